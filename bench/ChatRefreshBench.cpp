// One tick of a room's chat refresh: a month of 2,000 listed messages, and a delta of 100 new
// posts and 20 deletion entries answered by the emulator (x-xqs-last-access-time 0 on a month
// holding only those). The tick is the request, the records and their name split, the merge
// and the row heights of the 100 new messages; beside it curl gets the same answer, libxml2
// reads the same fields, curl_easy_unescape decodes the same name pieces, a std::unordered_map
// of the 2,000 keys takes the same 120 changes and Pango lays out the same 100 texts in the same
// font at the same width (goal <= 1.5).

#include "bench/ChatPangoMeasure.h"
#include "bench/CurlClient.h"
#include "bench/Libxml2Visit.h"
#include "bench/FacadeSession.h"
#include "bench/RecordedRequests.h"
#include "bench/SideBySide.h"
#include "bench/WorkSize.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "chat/ChatListLoaders.h"
#include "chat/ChatRefreshMerge.h"
#include "chat/QVChatListCell.h"
#include "chat/ShowReadMoreModel.h"
#include "config/CalendarDataManager.h"
#include "server/ObjectStore.h"
#include "server/RequestRecorder.h"
#include "server/WirePaths.h"
#include "storage/schedule/CalendarLogMemoInfo.h"
#include "storage/facade/StorageServiceLogic.h"
#include "storage/chat/ChatPostFormat.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using qvbench::reportOrSkip;
using qvbench::timeBothAfter;

// The rows a tick starts from: 1,980 made in memory and the 20 posts that are about to go. The
// merge and the anchor's map must both end with exactly kNewPosts added and kDeletedPosts taken
// away, so these counts and the seeding change together.
constexpr int64_t kListedRows = 2000;
constexpr int64_t kNewPosts = 100;
constexpr int64_t kDeletedPosts = 20;
constexpr double kRowWidth = 375;
// Stands before and after the text in a post's name, which is how readDelta finds the text again.
const std::string kRefreshMarker = "chatFEDCBA9876543210FEDCBA9876543210";
// Must name the same folder that seedDelta walks to, since the listing is asked for by this path
// while the posts are put straight into the store.
const std::string kRefreshMonth = "/CHATROOM/Team/.CHAT./2025/11";

// The 100 texts: 1 to 256 characters, a third Japanese.
std::string postText(int64_t n) {
    const std::string words = n % 3 == 0 ? "会議は十時から、資料は共有フォルダに。" : "Meeting moved to 3pm, see the plan. ";
    // 37 shares no factor with 256, so the 100 texts all differ in length: n = 0 gives 1
    // character, n = 7 gives 259 % 256 + 1 = 4.
    const size_t units = 1 + static_cast<size_t>(n * 37 % 256);
    std::string text;
    size_t count = 0;
    for (size_t at = 0; count < units; ++count) {
        // Enough for these two strings, which hold only one-byte and three-byte characters.
        // Stepping by whole characters also makes `at` land exactly on the end of `words`, so the
        // modulo wraps it to 0 and never into the middle of a character.
        const size_t length = (static_cast<unsigned char>(words[at]) >= 0xE0) ? 3 : 1;
        text += words.substr(at, length);
        at = (at + length) % words.size();
    }
    return text;
}

struct Delta {
    qv::ChatListLoaders::Messages listed;  // the 2,000 rows, the 20 to go among them
    std::vector<std::string> texts;        // of the new posts
};

// The month on the emulator: the 20 posts written then deleted (as alice, their owner), the 100
// new ones; the rows the client lists before the tick.
bool seedDelta(qvbench::FacadeSession& facade, Delta& delta) {
    auto& server = facade.server();
    const auto& company = server.config().companies.front();
    const auto team = qvserver::WirePaths::shareRootOf(server.store(), company.id, company.shareFolders.front());
    qvserver::StoredObject folder = team;
    // Each folder found or made becomes the parent of the next name, so the order of the three
    // names is the path.
    for (const std::string& name : {std::string(".CHAT."), std::string("2025"), std::string("11")}) {
        const auto existing = server.store().child(folder.id, name);
        qvserver::StoredObject meta;
        meta.owner = meta.author = "alice";
        folder = existing ? *existing : server.store().makeFolder(folder.id, name, meta);
    }
    // Starts from an empty month: posts left by an earlier run would break the exact count of
    // `going` below and the tick's count of new posts.
    for (const auto& child : server.store().children(folder.id)) server.store().remove(child.id);
    const auto source = server.store().stagingDir() / "bench-refresh-post";
    // One staging file is rewritten for each post. The stream is a temporary, so it is closed and
    // its bytes are written before putFile reads the file. `n` sets both size and time: 100 + n
    // bytes, n seconds after the first post.
    const auto write = [&](const std::string& text, int64_t n) {
        std::ofstream(source, std::ios::binary) << std::string(static_cast<size_t>(100 + n), 'x');
        qvserver::StoredObject meta;
        meta.owner = meta.author = meta.ownername = meta.authorname = "alice";
        meta.createdMs = meta.modifiedMs = 1'780'000'000'000 + n * 1000;
        (void)server.store().putFile(folder.id, qv::ChatPostFormat::postName(kRefreshMarker, text, std::nullopt), source, meta);
    };
    for (int64_t n = 0; n < kDeletedPosts; ++n) write("going " + std::to_string(n), n);
    // Read back through the client's loader because the rows to delete need the keys the server
    // gave them. This has to come before the new posts are written, or they would be listed here
    // too.
    const auto going = qv::ChatListLoaders::loadChatListEntries(kRefreshMonth, false);
    if (static_cast<int64_t>(going.size()) != kDeletedPosts) return false;
    for (const auto& message : going) {
        // Deleted by the client's own request, not by the store's remove as above: the tick needs
        // each deletion to come back as an entry of the listing.
        const std::string key = qv::fileInformation::textOf(message->fileInfo->uk);
        const int64_t result = qv::StorageServiceLogic::deleteFile(qv::Path::urlPathFromPath(qv::Path::pathFromUk(key)),
                                                                   pf::StringMap{{"x-xqs-api-version", "2.1"}});
        if (result != qv::ResultCode::kSuccess) return false;
    }
    for (int64_t n = 0; n < kNewPosts; ++n) {
        delta.texts.push_back(postText(n));
        // Numbered on from the deleted posts, so the new ones are dated 20 to 119 seconds after
        // the first.
        write(delta.texts.back(), kDeletedPosts + n);
    }
    for (int64_t n = 0; n < kListedRows - kDeletedPosts; ++n) {
        auto entry = std::make_shared<qv::fileInformation>();
        entry->uk = "/CHATPLAIN/Team/.CHAT./2025/11/listed-" + std::to_string(n);
        entry->timestamp = std::to_string(1'770'000'000'000 + n);
        auto row = std::make_shared<qv::CalendarLogMemoInfo>();
        row->fileInfo = entry;
        row->fileName = "listed " + std::to_string(n);
        delta.listed.push_back(row);
        // Spreads the going rows through the list instead of leaving them together: n = 0, 99, ...
        // 1881 are 20 places, and 1,980 + 20 gives the 2,000 rows checked below.
        if (n % 99 == 0 && static_cast<size_t>(n / 99) < going.size()) delta.listed.push_back(going[static_cast<size_t>(n / 99)]);
    }
    return static_cast<int64_t>(delta.listed.size()) == kListedRows;
}

struct PlainEntry {
    std::string name, key, modified, size, author, timestamp, text;
};

// The anchor's reading: the same fields of each entry, the text piece of a post's name.
std::vector<PlainEntry> readDelta(CURL* curl, const std::string& body) {
    std::vector<PlainEntry> entries;
    xmlDocPtr document = xmlReadMemory(body.data(), static_cast<int>(body.size()), nullptr, nullptr, XML_PARSE_NONET);
    // An unreadable answer gives no entries, which the anchor then counts as no changes and fails.
    if (!document) return entries;
    for (xmlNodePtr entry = xmlDocGetRootElement(document)->children; entry; entry = entry->next) {
        if (entry->type != XML_ELEMENT_NODE || xmlStrcmp(entry->name, reinterpret_cast<const xmlChar*>("Contents")) != 0) continue;
        PlainEntry plain;
        for (xmlNodePtr field = entry->children; field; field = field->next) {
            if (field->type != XML_ELEMENT_NODE) continue;
            const std::string name = reinterpret_cast<const char*>(field->name);
            if (name == "Name") plain.name = qvbench::elementText(field);
            if (name == "resourcename") plain.key = qvbench::elementText(field);
            if (name == "LastModified") plain.modified = qvbench::elementText(field);
            if (name == "Size") plain.size = qvbench::elementText(field);
            if (name == "author") plain.author = qvbench::elementText(field);
            if (name == "timestamp") plain.timestamp = qvbench::elementText(field);
        }
        // The search begins after the leading marker, so it finds the closing one. With the
        // 36-character marker around "Hi", `second` is 38 and the text is the 2 characters from
        // 36. A deletion entry's text is never used.
        const size_t second = plain.name.find(kRefreshMarker, kRefreshMarker.size());
        if (second != std::string::npos) {
            plain.text = qvbench::curlUnescaped(curl, plain.name.substr(kRefreshMarker.size(), second - kRefreshMarker.size()));
        }
        entries.push_back(std::move(plain));
    }
    xmlFreeDoc(document);
    return entries;
}

void BM_ChatRefreshTickAgainstCurlLibxml2Pango(benchmark::State& state) {
    auto& facade = qvbench::facadeSession();
    facade.makeCurrent();
    Delta delta;
    bool done = facade.signedIn && seedDelta(facade, delta);
    qv::ChatListLoaders::Messages rows;
    // The merge changes `rows` in place, so every tick needs a new copy of the list. The request
    // time is put back to 0 as well, so that each tick asks for the whole delta again.
    const auto prepareClient = [&] {
        rows = delta.listed;
        facade.hub->chatContentLastRequestTime.set(std::string("0"));
    };
    const auto tick = [&] {
        const auto answer = qv::ChatListLoaders::loadAllChatListEntries(kRefreshMonth);
        if (!answer) return false;
        qv::ChatListLoaders::Messages removed;
        const auto outcome = qv::ChatRefreshMerge::merge(rows, *answer, qv::ChatRefreshMerge::Deletions::apply, removed);
        double heights = 0;
        // Takes the first `inserted` rows as the new messages, so it relies on the merge putting
        // them at the front.
        for (size_t row = 0; row < outcome.inserted; ++row) {
            heights += qv::QVChatListCell::folderListCellHeight(kRowWidth, rows[row]->fileName.value_or(""), rows[row].get());
        }
        return static_cast<int64_t>(outcome.inserted) == kNewPosts && static_cast<int64_t>(outcome.removed) == kDeletedPosts &&
               heights > 0;
    };
    prepareClient();
    // Cleared after the seeding and just before one trial tick, so that the recorded requests are
    // that tick's alone and the anchor can replay them.
    facade.server().recorder().clear();
    done = done && tick();
    const auto requests = qvbench::recordedRequests(facade.server());
    // With another time in the header the anchor would replay a different question from the one
    // the timed ticks ask.
    done = done && !requests.empty() && requests.front().header("x-xqs-last-access-time") == "0";
    const std::string base = facade.hub->storageConfig->connectUrl.get();
    qvbench::CurlClient curl({});
    CURL* unescaper = curl_easy_init();
    const qvbench::ChatPangoMeasure pango(kRowWidth);
    std::unordered_map<std::string, size_t> keys;
    // The anchor erases and adds keys, so the map is filled again from the untouched list before
    // each run.
    const auto prepareAnchor = [&] {
        keys.clear();
        for (size_t row = 0; row < delta.listed.size(); ++row) keys.emplace(qv::fileInformation::textOf(delta.listed[row]->fileInfo->uk), row);
    };
    const auto anchor = [&] {
        std::string answer;
        for (const auto& request : requests) {
            std::string body;
            const long status = curl.request(base + request.target, request.method, request.headers, nullptr, 0, body);
            if (status < 200 || status > 299) return false;
            answer += body;
        }
        const auto entries = readDelta(unescaper, answer);
        const std::string deletedPrefix(qv::ChatPostFormat::kDeletedPostPrefix);
        size_t changes = 0;
        int heights = 0;
        for (const auto& entry : entries) {
            if (entry.name.starts_with(deletedPrefix)) {
                // The rest of a deletion entry's name is the post's path without its root, so
                // "Team/.CHAT./2025/11/x" becomes the key "/CHATPLAIN/Team/.CHAT./2025/11/x".
                // erase returns 0 for a key that is not listed, which leaves the total short.
                changes += keys.erase("/CHATPLAIN/" + entry.name.substr(deletedPrefix.size()));
                continue;
            }
            // A key already in the map adds nothing, so 100 + 20 = 120 is reached only when every
            // new post is new and every deletion finds its row.
            changes += keys.emplace(entry.key, keys.size()).second ? 1 : 0;
            heights += pango.height(entry.text);
        }
        return static_cast<int64_t>(changes) == kNewPosts + kDeletedPosts && heights > 0;
    };
    qvbench::RoundFigures figures;
    // One untimed run shows that the anchor reaches the same result; if it or an earlier step
    // failed, `done` stops the timing from starting.
    prepareAnchor();
    done = done && anchor();
    done = done && timeBothAfter(state, prepareClient, tick, prepareAnchor, anchor, figures);
    curl_easy_cleanup(unescaper);
    reportOrSkip(state, done, "the refresh did not bring the 100 posts and 20 deletions, or an anchor failed",
                 "one chat refresh tick over 2,000 rows (100 new, 20 deleted)",
                 "curl, libxml2, curl_easy_unescape, std::unordered_map and Pango", figures, 1.5);
}
BENCHMARK(BM_ChatRefreshTickAgainstCurlLibxml2Pango)->Unit(benchmark::kMillisecond)->Iterations(qvbench::workSize(20, 3))->UseRealTime();

}  // namespace
