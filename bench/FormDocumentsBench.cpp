// The form documents' work, each beside its anchor in the same run:
//   - ZipCodec packing a folder of 500 files (20 MiB) into an archive and unpacking it again,
//     beside a plain minizip loop doing the same (deflate at the default level, 4,096-byte
//     reads) (goal <= 1.2);
//   - a 10 MiB Shift_JIS CSV turned into UTF-8 text as the document viewer does it, beside ICU's
//     converter alone (goal <= 1.3); the file's reading and writing are left out of both.
#include "bench/SideBySide.h"
#include "bench/WorkSize.h"
#include "platform/foundation/FileUtil.h"
#include "viewer/CsvFileText.h"
#include "viewer/ZipCodec.h"

#include <benchmark/benchmark.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <unicode/ucnv.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qvbench::report;
using qvbench::timeBoth;

// The size of one read when minizipUnpack takes an entry out; minizipPack reads its files in
// pieces of 64 KiB.
constexpr size_t kPieceBytes = 4096;

// Owns a fresh folder for one benchmark and removes it with everything in it at the end of the
// scope. If the folder cannot be made the program aborts, so no benchmark runs without one.
struct WorkFolder {
    WorkFolder() {
        std::string pattern = (fs::temp_directory_path() / "qv-bench-forms-XXXXXX").string();
        // mkdtemp writes the final letters over the six X's in place, so it is given the string's
        // own buffer and root is taken from it afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        root = pattern;
    }
    ~WorkFolder() {
        std::error_code ignored;
        // The overload with an error code keeps a failed removal from throwing filesystem_error
        // out of the destructor.
        fs::remove_all(root, ignored);
    }
    fs::path root;
};

// Text of words from a small vocabulary: it deflates as documents and pages do.
std::string documentText(size_t bytes, uint32_t seed) {
    static const char* const kWords[] = {"visit ", "report ", "customer ", "<td>", "</td>", "catalogue ", "2026 ",
                                         "price ", "stock ", "notes ", "\n", "harbour ", "form ", "photo "};
    std::string text;
    // The longest word has 10 bytes and the loop stops once bytes is reached, so the text
    // overshoots by at most 9 and never has to reallocate.
    text.reserve(bytes + 16);
    while (text.size() < bytes) {
        // The same seed gives the same text. The low bits of such a generator repeat after a few
        // steps, so the upper half picks the word: seed 0 becomes 12345, shifted to 0, "visit ";
        // seed 1 becomes 1103527590, shifted to 16838, and 16838 % 14 = 10, the line feed.
        seed = seed * 1103515245u + 12345u;
        text += kWords[(seed >> 16) % std::size(kWords)];
    }
    text.resize(bytes);
    return text;
}

// Counts regular files at every depth and passes over directories. A folder that does not exist
// sets error and gives 0, which the caller sees as a wrong count.
size_t filesBelow(const fs::path& folder) {
    size_t count = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file()) ++count;
    }
    return count;
}

bool minizipPack(const fs::path& source, const std::vector<std::string>& files, const std::string& archivePath) {
    zipFile archive = zipOpen64(archivePath.c_str(), APPEND_STATUS_CREATE);
    if (!archive) return false;
    bool whole = true;
    std::vector<char> piece(64 * 1024);
    for (const std::string& name : files) {
        std::ifstream in(source / name, std::ios::binary);
        zip_fileinfo info{};
        // The "form/" prefix puts the entries where the check after unpacking counts them, below
        // the folder's own name.
        if (zipOpenNewFileInZip64(archive, ("form/" + name).c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, 0) != ZIP_OK) {
            whole = false;
            break;
        }
        // The last read usually falls short and fails the stream, yet gcount still tells how much
        // arrived. A file of 41,943 bytes is written whole after one such read.
        while (in) {
            in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
            if (in.gcount() > 0) zipWriteInFileInZip(archive, piece.data(), static_cast<unsigned>(in.gcount()));
        }
        zipCloseFileInZip(archive);
    }
    // zipClose stands before whole so that it runs, and frees the handle, even after an entry
    // could not be opened.
    return zipClose(archive, nullptr) == ZIP_OK && whole;
}

bool minizipUnpack(const std::string& archivePath, const fs::path& folder) {
    unzFile archive = unzOpen64(archivePath.c_str());
    if (!archive) return false;
    std::array<char, kPieceBytes> piece;
    bool whole = true;
    // The end of the list is a status other than UNZ_OK, so it ends the loop and leaves whole
    // true. Whether every file arrived is settled by the caller's count.
    for (int step = unzGoToFirstFile(archive); step == UNZ_OK && whole; step = unzGoToNextFile(archive)) {
        char name[512] = {};
        unz_file_info64 info{};
        whole = unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK &&
                unzOpenCurrentFile(archive) == UNZ_OK;
        if (!whole) break;
        const fs::path target = folder / name;
        // An entry such as "form/data/part0.html" needs its folders first, as fopen makes none;
        // folders already there are no error.
        fs::create_directories(target.parent_path());
        std::FILE* out = std::fopen(target.c_str(), "wb");
        // A read gives the bytes delivered, 0 at the entry's end and a negative number on an
        // error, so both of the latter stop the copying.
        for (int got = 0; out && (got = unzReadCurrentFile(archive, piece.data(), kPieceBytes)) > 0;) {
            std::fwrite(piece.data(), 1, static_cast<size_t>(got), out);
        }
        if (out) std::fclose(out);
        unzCloseCurrentFile(archive);
    }
    unzClose(archive);
    return whole;
}

void BM_ZipCodec500EntriesAgainstMinizip(benchmark::State& state) {
    const int64_t entries = qvbench::workSize(500, 20);
    // The total is shared out evenly and rounded down: 20,971,520 bytes over 500 entries make
    // 41,943 each.
    const size_t entryBytes = static_cast<size_t>(qvbench::workSize(20 * 1024 * 1024, 80 * 1024) / entries);
    WorkFolder work;
    const fs::path source = work.root / "form";
    std::vector<std::string> files;
    for (int64_t i = 0; i < entries; ++i) {
        // Every fifth file goes into a subfolder (data/part0.html, part1.html, ...,
        // data/part5.html), so both sides handle nested paths as well as flat ones.
        const std::string name = (i % 5 == 0 ? "data/" : "") + std::string("part") + std::to_string(i) + ".html";
        fs::create_directories((source / name).parent_path());
        // The temporary stream closes at the end of the statement, so each file is fully written
        // before packing starts. The index as seed gives the entries different texts.
        std::ofstream(source / name, std::ios::binary) << documentText(entryBytes, static_cast<uint32_t>(i));
        files.push_back(name);
    }
    const auto unpacked = [&](const fs::path& folder) {
        return filesBelow(folder / "form") == static_cast<size_t>(entries);
    };
    const auto client = [&] {
        const fs::path out = work.root / "client";
        // Without this, files left by an earlier round could make up the count and hide an
        // unpacking that wrote too few. The anchor clears its folder likewise.
        fs::remove_all(out);
        const std::string archive = (work.root / "client.zip").string();
        return qv::ZipCodec::encodezipFromPath(source.string(), archive, true) &&
               qv::ZipCodec::decodezipFromPath(archive, out.string()) == qv::ZipCodec::UnpackResult::complete &&
               unpacked(out);
    };
    const auto anchor = [&] {
        const fs::path out = work.root / "anchor";
        fs::remove_all(out);
        const std::string archive = (work.root / "anchor.zip").string();
        return minizipPack(source, files, archive) && minizipUnpack(archive, out) && unpacked(out);
    };
    qvbench::RoundFigures figures;
    const bool done = timeBoth(state, client, anchor, figures);
    // reportOrSkip has no using declaration here; it is found through the namespace of figures.
    reportOrSkip(state, done, "the archive was not packed and unpacked whole",
                 "a 20 MiB folder of 500 files packed and unpacked", "plain minizip loop", figures, 1.2);
}
BENCHMARK(BM_ZipCodec500EntriesAgainstMinizip)->Unit(benchmark::kMillisecond)->Iterations(qvbench::kRounds)->UseRealTime();

// ICU's converter alone: Shift_JIS bytes to UTF-8 in one call, failing on the first invalid byte.
bool icuConvert(const pf::Bytes& bytes, std::string& utf8) {
    UErrorCode status = U_ZERO_ERROR;
    // A two-byte character becomes at most three bytes of UTF-8 and an ASCII byte stays one, so
    // half as much again holds the benchmark's rows. A text needing more makes ICU report an
    // overflow, which counts as a failure.
    utf8.resize(bytes.size() * 3 / 2 + 16);
    const int32_t length = ucnv_convert("UTF-8", "Shift_JIS", utf8.data(), static_cast<int32_t>(utf8.size()),
                                        reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()),
                                        &status);
    if (U_FAILURE(status)) return false;
    utf8.resize(static_cast<size_t>(length));
    return true;
}

void BM_ShiftJisCsv10MiBAgainstIcu(benchmark::State& state) {
    // One row has 41 bytes, eight of its characters taking two each; in UTF-8 those take three,
    // which makes 49.
    const std::string row =
        "\x83m\x81[\x83g A5,320,120,\x95i\x96\xbc\x82\xcc\x90\xe0\x96\xbe,2026-12-15\r\n";  // ノート A5,…,品名の説明,…
    // A lower bound: only whole rows are added, so no character is cut at the end. For 10,485,760
    // bytes that takes 255,751 rows, or 10,485,791 bytes.
    const auto bytes = static_cast<size_t>(qvbench::workSize(10 * 1024 * 1024, 256 * 1024));
    pf::Bytes csv;
    csv.reserve(bytes + row.size());
    while (csv.size() < bytes) csv.insert(csv.end(), row.begin(), row.end());
    // Converted once before the rounds; both sides are then held to its length, a check that costs
    // next to nothing beside a conversion.
    std::string expected;
    if (!icuConvert(csv, expected)) {
        state.SkipWithError("ICU did not read the CSV as Shift_JIS");
        return;
    }
    const auto client = [&] {
        const auto text = qv::CsvFileText::shiftJisAsUtf8(csv);
        return text && text->size() == expected.size();
    };
    // Each side makes a new string of its own, as a conversion's result is.
    const auto anchor = [&] {
        std::string converted;
        return icuConvert(csv, converted) && converted.size() == expected.size();
    };
    qvbench::RoundFigures figures;
    const bool done = timeBoth(state, client, anchor, figures);
    reportOrSkip(state, done, "the CSV was not turned into UTF-8",
                 "a 10 MiB Shift_JIS CSV turned into UTF-8", "ICU's converter alone", figures, 1.3);
}
// The number of rounds is fixed here, not chosen by the library from the time a round takes.
BENCHMARK(BM_ShiftJisCsv10MiBAgainstIcu)->Unit(benchmark::kMillisecond)->Iterations(qvbench::kRounds)->UseRealTime();

}  // namespace
