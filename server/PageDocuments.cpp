/*
 * Generates numbered test pages and stores them as a document in a user's folder. make() validates
 * the plan, creates the folders, puts a small PDF text as the content and then writes one drawn
 * picture per page beside it. pagePicture() draws into an RGB buffer with filled boxes alone,
 * digits included, and hands it to the encoder.
 */
#include "server/PageDocuments.h"

#include "server/PictureEncoder.h"
#include "server/WirePaths.h"
#include "server/WireText.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <stdexcept>

namespace qvserver {

namespace fs = std::filesystem;

namespace {

// Segments a–g of each digit, bit 0 = a (top), then clockwise, g the middle.
constexpr std::array<unsigned, 10> kDigitSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Three bytes per pixel, rows from the top without padding; rgb must hold width × height × 3
// bytes, since fill() writes straight into it.
struct Raster {
    int width;
    int height;
    std::string rgb;

    // The right and bottom edges are exclusive. Clamping drops what lies outside the picture, so
    // callers may pass boxes that stick out, and an empty or reversed box draws nothing.
    void fill(int x0, int y0, int x1, int y1, unsigned colour) {
        x0 = std::clamp(x0, 0, width), x1 = std::clamp(x1, 0, width);
        y0 = std::clamp(y0, 0, height), y1 = std::clamp(y1, 0, height);
        for (int y = y0; y < y1; ++y) {
            char* row = rgb.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x0)) * 3;
            for (int x = x0; x < x1; ++x, row += 3) {
                row[0] = static_cast<char>((colour >> 16) & 0xFF);
                row[1] = static_cast<char>((colour >> 8) & 0xFF);
                row[2] = static_cast<char>(colour & 0xFF);
            }
        }
    }

    // One digit in a box of w × 2w at (x, y), strokes t thick.
    void digit(int value, int x, int y, int w, unsigned colour) {
        // Strokes stay at least one pixel thick in tiny pictures. With w = 12, t is 2 and h is 24,
        // and the middle bar runs from y + 11 to y + 13.
        const int t = std::max(1, w / 6), h = 2 * w;
        // The value must be 0 to 9, as it indexes the table unchecked. A 1 has 0x06, bits 1 and 2,
        // so boxes b and c are filled.
        const unsigned segments = kDigitSegments[static_cast<std::size_t>(value)];
        const std::array<std::array<int, 4>, 7> boxes = {{
            {x, y, x + w, y + t},                          // a
            {x + w - t, y, x + w, y + h / 2},              // b
            {x + w - t, y + h / 2, x + w, y + h},          // c
            {x, y + h - t, x + w, y + h},                  // d
            {x, y + h / 2, x + t, y + h},                  // e
            {x, y, x + t, y + h / 2},                      // f
            {x, y + h / 2 - t / 2, x + w, y + h / 2 + t - t / 2},  // g
        }};
        for (std::size_t s = 0; s < boxes.size(); ++s) {
            if (segments & (1U << s)) fill(boxes[s][0], boxes[s][1], boxes[s][2], boxes[s][3], colour);
        }
    }
};

// An empty id picks the first user found; otherwise the first match in configuration order wins.
// company is set only together with a result, and both pointers refer into config, which must
// outlive them.
const UserAccount* ownerOf(const ServerConfig& config, const std::string& userId, const Company*& company) {
    for (const auto& candidate : config.companies) {
        for (const auto& user : candidate.users) {
            if (userId.empty() || user.id == userId) {
                company = &candidate;
                return &user;
            }
        }
    }
    return nullptr;
}

void writeFile(const fs::path& path, const std::string& data) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
}

// Runs before anything is stored; pagePicture() sizes its buffer from these numbers without a
// check of its own.
void check(const PageDocumentPlan& plan) {
    if (plan.count < 1 || plan.count > PageDocuments::kMaxPages) throw std::invalid_argument("count out of range");
    if (plan.width < 1 || plan.height < 1 || plan.width > PageDocuments::kMaxSide ||
        plan.height > PageDocuments::kMaxSide) {
        throw std::invalid_argument("page size out of range");
    }
    if (plan.format != "jpeg" && plan.format != "png") throw std::invalid_argument("format is jpeg or png");
}

}  // namespace

std::string PageDocuments::pagePicture(int width, int height, int page, const std::string& format) {
    Raster raster{width, height, std::string(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, '\0')};
    raster.fill(0, 0, width, height, 0xFCFCFCU);
    // Gives neighbouring pages different band colours: page 1 gets 0x4090A0. Higher pages run past
    // 24 bits, as page 7 does with 0x101B0A0, and the mask below brings that back to 0x01B0A0.
    const unsigned band = 0x2060A0U + static_cast<unsigned>(page) * 0x203000U;
    raster.fill(0, height / 12, width, height / 6, band & 0xFFFFFFU);
    const int lineHeight = std::max(2, height / 90);
    for (int y = height / 4; y < height * 9 / 10; y += 3 * lineHeight) {
        raster.fill(width / 10, y, width * 9 / 10, y + lineHeight, 0xC8C8C8U);
    }
    const std::string number = std::to_string(page);
    const int digitWidth = std::max(4, width / 6);
    const int gap = digitWidth / 3;
    // The last digit has no gap after it. For width 600 and page 12, digits are 100 wide with gaps
    // of 33, so the total is 233 and drawing starts at x = 183.
    const int total = static_cast<int>(number.size()) * (digitWidth + gap) - gap;
    int x = (width - total) / 2;
    for (const char c : number) {
        // A digit is twice as tall as wide, so starting one digit width above the middle centres
        // it.
        raster.digit(c - '0', x, height / 2 - digitWidth, digitWidth, 0x303030U);
        x += digitWidth + gap;
    }
    return format == "png" ? PictureEncoder::png(width, height, raster.rgb)
                           : PictureEncoder::jpeg(width, height, raster.rgb);
}

StoredObject PageDocuments::make(ObjectStore& store, const ServerConfig& config, const PageDocumentPlan& plan) {
    check(plan);
    const Company* company = nullptr;
    const UserAccount* user = ownerOf(config, plan.user, company);
    if (!user) throw std::invalid_argument("no such user");
    std::vector<std::string> names;
    // The path is checked in full before the store is touched. Empty parts are skipped, so
    // "/a//b.pdf" means "a" and "b.pdf".
    for (auto& name : wire::split(plan.path, '/')) {
        if (name.empty()) continue;
        if (name == "." || name == "..") throw std::invalid_argument("path leaves the folder");
        names.push_back(name);
    }
    if (names.empty()) throw std::invalid_argument("path names no document");
    StoredObject meta;
    meta.owner = meta.author = user->id;
    meta.ownername = meta.authorname = user->name;
    meta.createdMs = meta.modifiedMs = wire::nowMillis();
    meta.deviceid = "generated";
    StoredObject parent = WirePaths::myRootOf(store, company->id, user->id);
    // Stops before the last name, which is the document itself; folders that already exist are
    // reused.
    for (std::size_t i = 0; i + 1 < names.size(); ++i) parent = store.makeFolder(parent.id, names[i], meta);
    const fs::path source = store.stagingDir() / ("pages-" + std::to_string(meta.modifiedMs) + "-" + names.back());
    writeFile(source, "%PDF-1.4\n% generated pages\n%%EOF\n");
    StoredObject stored = store.putFile(parent.id, names.back(), source, meta);
    std::error_code error;
    fs::remove_all(store.pagePath(stored.id, 1).parent_path(), error);
    for (int page = 1; page <= plan.count; ++page) {
        // Leaves a gap on purpose: with a count of 5 and page 3 missing, files 1, 2, 4 and 5 exist
        // while pageCount is still 5.
        if (std::find(plan.missing.begin(), plan.missing.end(), page) != plan.missing.end()) continue;
        writeFile(store.pagePath(stored.id, page), pagePicture(plan.width, plan.height, page, plan.format));
    }
    writeFile(store.thumbnailPath(stored.id), pagePicture(50, 70, 1, "png"));
    stored.pageCount = plan.count;
    // putFile() saved the object before its pages existed, so the page count needs this second
    // save.
    store.update(stored);
    return stored;
}

}  // namespace qvserver
