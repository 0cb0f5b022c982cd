// The phone-book screens' own work, each beside its anchor in the same run:
//   - the card photo of a 4,000 × 3,000 JPEG: decoded, scaled so its shorter side is 640,
//     turned a quarter, encoded as JPEG at quality 0.0 and as Base64 with CR LF every 76
//     characters (CardPhoto), beside libjpeg-turbo decoding the same file whole, Cairo scaling
//     to the same size with the same filter and turning it, libjpeg-turbo encoding at the same
//     quality and a plain Base64 loop (goal <= 1.25);
//   - the rows of 5,000 contacts for tab 6, a group and the search "田" (PhoneBookRows, what
//     refreshData runs), beside a loop over the same records doing the same display-name
//     join, tab division, group-key comparison and two std::string::find (goal <= 2); each
//     side does its work 100 times a round, as one pass takes some 20-50 us, too short a time
//     for one reading of the clock to measure.
#include "bench/SideBySide.h"
#include "bench/WholeJpeg.h"
#include "bench/WorkSize.h"
#include "config/KanaIndex.h"
#include "phonebook/CardPhoto.h"
#include "phonebook/PhoneBookRows.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using qvbench::report;
using qvbench::timeBoth;

// A 4,000 × 3,000 photo-like JPEG (gradients and stripes, so that it compresses as photos do).
pf::Bytes landscapeJpeg() {
    pf::BitmapContext context(pf::Size{4000, 3000}, 1, true);
    context.drawLinearGradient({pf::Color(0.9, 0.3, 0.1), pf::Color(0.1, 0.4, 0.9)}, {0, 1}, {0, 0}, {4000, 3000});
    for (int stripe = 0; stripe < 60; ++stripe) {
        context.setFillColor(pf::Color(stripe % 3 / 2.0, stripe % 5 / 4.0, stripe % 7 / 6.0, 0.4));
        context.fillRect(pf::Rect(stripe * 67.0, stripe * 31.0, 120, 1800));
    }
    return context.image().jpegData(0.9);
}

using qvbench::Bgrx;
using qvbench::decodeWhole;

// Cairo scales the picture to `width` × `height` with the client's filter, then turns it a
// quarter clockwise into a new surface.
Bgrx scaledAndTurned(Bgrx& source, int width, int height) {
    cairo_surface_t* from = cairo_image_surface_create_for_data(source.pixels.data(), CAIRO_FORMAT_RGB24, source.width,
                                                                source.height, source.width * 4);
    cairo_surface_t* scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(scaled);
    cairo_scale(cr, static_cast<double>(width) / source.width, static_cast<double>(height) / source.height);
    cairo_set_source_surface(cr, from, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_t* turned = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, height, width);
    cr = cairo_create(turned);
    cairo_translate(cr, height, 0);
    cairo_rotate(cr, 3.14159265358979323846 / 2);
    cairo_set_source_surface(cr, scaled, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(turned);
    Bgrx out{height, width, {}};
    const int stride = cairo_image_surface_get_stride(turned);
    const uint8_t* data = cairo_image_surface_get_data(turned);
    out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    for (int y = 0; y < out.height; ++y) {
        std::copy_n(data + static_cast<size_t>(y) * static_cast<size_t>(stride), static_cast<size_t>(out.width) * 4,
                    out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(out.width) * 4);
    }
    cairo_surface_destroy(turned);
    cairo_surface_destroy(scaled);
    cairo_surface_destroy(from);
    return out;
}

pf::Bytes encodeLowest(const Bgrx& image) {
    // quality 0.0 as the platform maps it
    return qvbench::encodeWhole({image.pixels.data(), static_cast<size_t>(image.width) * 4, image.width, image.height}, 1);
}

// Standard Base64 with "=" padding and CR LF after every 76 characters but the last.
std::string plainBase64(const pf::Bytes& data) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve(data.size() * 4 / 3 + data.size() / 38 + 8);
    size_t column = 0;
    const auto put = [&](char c) {
        if (column == 76) {
            out += "\r\n";
            column = 0;
        }
        out += c;
        ++column;
    };
    size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        const uint32_t n = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
        put(alphabet[n >> 18]);
        put(alphabet[(n >> 12) & 63]);
        put(alphabet[(n >> 6) & 63]);
        put(alphabet[n & 63]);
    }
    if (i < data.size()) {
        const uint32_t n = (uint32_t{data[i]} << 16) | (i + 1 < data.size() ? uint32_t{data[i + 1]} << 8 : 0);
        put(alphabet[n >> 18]);
        put(alphabet[(n >> 12) & 63]);
        put(i + 1 < data.size() ? alphabet[(n >> 6) & 63] : '=');
        put('=');
    }
    return out;
}

void BM_CardPhotoAgainstJpegCairoBase64(benchmark::State& state) {
    const pf::Bytes jpeg = landscapeJpeg();
    size_t clientLength = 0;
    size_t anchorLength = 0;
    const auto client = [&] {
        const pf::Image picture = pf::Image::decode(jpeg);
        if (picture.isNull()) return false;
        const pf::Image card =
            qv::CardPhoto::rotateImage(qv::CardPhoto::exeCorrectSize(picture), pf::ImageOrientation::Right);
        clientLength = qv::CardPhoto::encode(card).size();
        return card.pixelWidth() == 640 && card.pixelHeight() == 853 && clientLength > 0;
    };
    const auto anchor = [&] {
        Bgrx whole = decodeWhole(jpeg);
        if (whole.width != 4000) return false;
        const Bgrx card = scaledAndTurned(whole, 853, 640);
        anchorLength = plainBase64(encodeLowest(card)).size();
        return anchorLength > 0;
    };
    qvbench::RoundFigures figures;
    const bool done = timeBoth(state, client, anchor, figures);
    reportOrSkip(state, done, "the card photo was not made",
                 "card photo of a 4,000 x 3,000 JPEG", "libjpeg-turbo, Cairo and a Base64 loop", figures, 1.25);
}
BENCHMARK(BM_CardPhotoAgainstJpegCairoBase64)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

void BM_PhoneBookRows5000AgainstPlainLoop(benchmark::State& state) {
    const int64_t count = qvbench::workSize(5000, 200);
    const char* readings[] = {"はやし", "ばば", "やまだ", "たなか", "さとう", "ひらた", "tanaka"};
    qv::PhoneBookRows::Contacts contacts;
    for (int64_t i = 0; i < count; ++i) {
        auto item = std::make_shared<qv::PhoneBookItem>();
        item->name_sei = (i % 4 == 0 ? "田中" : "林") + std::to_string(i);
        item->name_mei = "太郎";
        item->name_kana = readings[i % 7];
        item->groupIndex = i % 3 == 0 ? "G1" : "G2";
        item->setKanaIndex(qv::KanaIndex::ofKana(*item->name_kana));
        contacts.push_back(std::move(item));
    }
    auto group = std::make_shared<qv::PhoneGroupItem>();
    group->keyid = "G1";
    const qv::PhoneBookRows::Groups groups{group};
    qv::PhoneBookRows::Filter filter;
    filter.tab = 6;
    filter.currentGroupIndex = 1;
    filter.searchedText = "田";
    constexpr int kPassesARound = 100;
    size_t clientRows = 0;
    size_t anchorRows = 0;
    const auto client = [&] {
        for (int pass = 0; pass < kPassesARound; ++pass) {
            clientRows = qv::PhoneBookRows::rows(contacts, groups, filter).size();
        }
        return true;
    };
    const auto anchorPass = [&] {
        std::vector<std::shared_ptr<qv::PhoneBookItem>> rows;
        const std::string& key = *group->keyid;
        for (const auto& contact : contacts) {
            if (contact->kanaIndex / 100 != 6 || *contact->groupIndex != key) continue;
            const std::string name = *contact->name_sei + " " + *contact->name_mei;
            if (name.find("田") == std::string::npos && contact->name_kana->find("田") == std::string::npos) continue;
            rows.push_back(contact);
        }
        return rows.size();
    };
    const auto anchor = [&] {
        for (int pass = 0; pass < kPassesARound; ++pass) anchorRows = anchorPass();
        return true;
    };
    qvbench::RoundFigures figures;
    const bool done = timeBoth(state, client, anchor, figures) && clientRows == anchorRows && clientRows != 0;
    reportOrSkip(state, done, "the rows differ", "rows of 5,000 contacts for a tab, a group and a search",
                 "a plain loop over the same records", figures, 2.0);
}
BENCHMARK(BM_PhoneBookRows5000AgainstPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace
