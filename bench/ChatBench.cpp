// Chat posts: 20,000 post bodies (texts of 1 to 4,000 characters, a third holding "]]>", half
// with an attachment) written as they are sent and read back as the viewer reads them, beside
// libxml2 building the same tree (CDATA nodes, xmlDocDumpMemoryEnc), the same LF → CR LF pass,
// then xmlReadMemory and a walk of the root's children (goal <= 1.3). Both sides' bytes are
// checked identical first.
// A month of 2,000 posts listed by loadChatListEntries (the listing request, the records, the name
// split, the display text and the sort), beside curl sending the same request, libxml2 reading
// the same six fields, curl_easy_unescape on the same name pieces and std::sort on the same keys
// (goal <= 1.5).

#include "bench/CurlClient.h"
#include "bench/Libxml2Visit.h"
#include "bench/FacadeSession.h"
#include "bench/RecordedRequests.h"
#include "bench/SideBySide.h"
#include "bench/WorkSize.h"

#include "chat/ChatListLoaders.h"
#include "common/TextHelpers.h"
#include "config/CalendarDataManager.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "server/ObjectStore.h"
#include "server/RequestRecorder.h"
#include "server/WirePaths.h"
#include "storage/schedule/CalendarLogMemoInfo.h"

#include "platform/foundation/Date.h"
#include "storage/chat/ChatPostFormat.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using qvbench::report;
using qvbench::timeBoth;

struct Post {
    std::string text;
    std::optional<std::string> attachment;
};

std::vector<Post> posts(int64_t count) {
    std::vector<Post> made;
    made.reserve(static_cast<size_t>(count));
    uint32_t seed = 12345;
    const std::string words = "Lunch at noon? See the plan, 会議は十時から。 ";
    for (int64_t n = 0; n < count; ++n) {
        seed = seed * 1103515245u + 12345u;
        const size_t length = 1 + (seed >> 8) % 4000;
        Post post;
        while (post.text.size() < length) post.text += words;
        // Cut at the start of a character: the texts are whole UTF-8.
        size_t cut = length;
        while (cut > 0 && (static_cast<unsigned char>(post.text[cut]) & 0xC0) == 0x80) --cut;
        post.text.resize(cut);
        if (post.text.empty()) post.text = "x";
        size_t middle = post.text.size() / 2;
        while (middle > 0 && (static_cast<unsigned char>(post.text[middle]) & 0xC0) == 0x80) --middle;
        if (n % 3 == 0) post.text.insert(middle, "]]>\n");
        if (n % 2 == 0) post.attachment = "/SHAREFILE/Team/Plans/doc " + std::to_string(n) + ".pdf";
        made.push_back(std::move(post));
    }
    return made;
}

// The client: the bytes sent, then the viewer's reading of them.
bool clientRoundTrip(const Post& post, std::string* written) {
    const pf::Bytes bytes = qv::ChatPostFormat::postBody(post.text, post.attachment);
    if (written) written->assign(bytes.begin(), bytes.end());
    const auto text = qv::decodeTextFileData(bytes);
    const auto values = text ? qv::ChatPostFormat::parseBody(*text) : std::nullopt;
    return values && values->size() == (post.attachment ? 3u : 1u) && values->front().size() >= post.text.size() - 1;
}

void addCdataChild(xmlNodePtr parent, const char* name, const std::string& text) {
    xmlNodePtr child = xmlNewChild(parent, nullptr, reinterpret_cast<const xmlChar*>(name), nullptr);
    xmlAddChild(child, xmlNewCDataBlock(parent->doc, reinterpret_cast<const xmlChar*>(text.data()), static_cast<int>(text.size())));
}

// The anchor: libxml2 builds and serialises the same tree, the line ends are widened the same
// way, and the bytes are parsed back and the root's children walked.
bool libxml2RoundTrip(const Post& post, std::string* written) {
    xmlDocPtr doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    xmlNodePtr root = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("chatcontent"));
    xmlDocSetRootElement(doc, root);
    addCdataChild(root, "chatdetail", post.text);
    if (post.attachment) {
        addCdataChild(root, "filename", qv::ChatPostFormat::lastPathComponent(*post.attachment));
        addCdataChild(root, "attach", *post.attachment);
    }
    xmlChar* dumped = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc, &dumped, &size, "UTF-8");
    xmlFreeDoc(doc);
    std::string bytes;
    bytes.reserve(static_cast<size_t>(size) + 64);
    for (int i = 0; i < size; ++i) {
        if (dumped[i] == '\n') bytes += '\r';
        bytes += static_cast<char>(dumped[i]);
    }
    xmlFree(dumped);
    xmlDocPtr read = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, "UTF-8", XML_PARSE_NONET);
    if (!read) return false;
    size_t children = 0;
    for (xmlNodePtr child = xmlDocGetRootElement(read)->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        xmlChar* content = xmlNodeGetContent(child);
        children += content ? 1 : 0;
        xmlFree(content);
    }
    xmlFreeDoc(read);
    if (written) *written = std::move(bytes);
    return children == (post.attachment ? 3u : 1u);
}

void BM_ChatPostBodiesAgainstLibxml2(benchmark::State& state) {
    const std::vector<Post> all = posts(qvbench::workSize(20'000, 300));
    for (const Post& post : all) {
        std::string ours;
        std::string theirs;
        if (!clientRoundTrip(post, &ours) || !libxml2RoundTrip(post, &theirs) || ours != theirs) {
            state.SkipWithError("a body was not written byte for byte as libxml2 writes it, or did not read back");
            return;
        }
    }
    qvbench::RoundFigures figures;
    const auto client = [&] {
        bool done = true;
        for (const Post& post : all) done = clientRoundTrip(post, nullptr) && done;
        return done;
    };
    const auto anchor = [&] {
        bool done = true;
        for (const Post& post : all) done = libxml2RoundTrip(post, nullptr) && done;
        return done;
    };
    const bool done = timeBoth(state, client, anchor, figures);
    reportOrSkip(state, done, "a body did not read back",
                 "chat post bodies written and read back", "libxml2 tree, dump and parse", figures, 1.3);
}
BENCHMARK(BM_ChatPostBodiesAgainstLibxml2)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();


// ---- a month of posts

constexpr int64_t kMonthPosts = 2000;
const std::string kBenchMarker = "chat0123456789ABCDEF0123456789ABCDEF";

// The month folder of the demo room "Team" for now, holding the posts (a text and, for every
// other post, an attachment; a few seconds apart, some in the same second).
bool seedMonth(qvbench::FacadeSession& facade, int64_t posts, std::string& monthPath) {
    auto& server = facade.server();
    const auto& company = server.config().companies.front();
    const auto team = qvserver::WirePaths::shareRootOf(server.store(), company.id, company.shareFolders.front());
    const std::string month = qv::ChatPostFormat::monthListingFolder("/Team", pf::Date::now());
    monthPath = month;
    qvserver::StoredObject folder = team;
    for (const std::string& name : {std::string(".CHAT."), month.substr(month.size() - 7, 4), month.substr(month.size() - 2)}) {
        const auto existing = server.store().child(folder.id, name);
        qvserver::StoredObject meta;
        meta.owner = meta.author = "bob";
        folder = existing ? *existing : server.store().makeFolder(folder.id, name, meta);
    }
    if (server.store().children(folder.id).size() >= static_cast<size_t>(posts)) return true;
    const auto source = server.store().stagingDir() / "bench-chat-post";
    for (int64_t n = 0; n < posts; ++n) {
        std::ofstream(source, std::ios::binary) << std::string(static_cast<size_t>(100 + n % 9000), 'x');
        qvserver::StoredObject meta;
        meta.owner = meta.author = meta.ownername = meta.authorname = "bob";
        meta.createdMs = meta.modifiedMs = 1'780'000'000'000 + (n / 3) * 1000;
        const std::string text = "Post " + std::to_string(n) + " about the plan, 会議";
        const std::string name = qv::ChatPostFormat::postName(
            kBenchMarker, text, n % 2 == 0 ? std::optional<std::string>("/SHAREFILE/Team/Plans/doc " + std::to_string(n) + ".pdf")
                                           : std::nullopt);
        (void)server.store().putFile(folder.id, name, source, meta);
    }
    return server.store().children(folder.id).size() >= static_cast<size_t>(posts);
}

struct PlainPost {
    std::string name, key, modified, size, author, permission, text, attachment, sortKey;
};

// The anchor's reading of a listing: six fields of each entry, the name's pieces unescaped, and
// the entries sorted by modification time then size text.
size_t readMonth(CURL* curl, const std::string& body) {
    xmlDocPtr document = xmlReadMemory(body.data(), static_cast<int>(body.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!document) return 0;
    std::vector<PlainPost> posts;
    for (xmlNodePtr entry = xmlDocGetRootElement(document)->children; entry; entry = entry->next) {
        if (entry->type != XML_ELEMENT_NODE || xmlStrcmp(entry->name, reinterpret_cast<const xmlChar*>("Contents")) != 0) continue;
        PlainPost post;
        for (xmlNodePtr field = entry->children; field; field = field->next) {
            if (field->type != XML_ELEMENT_NODE) continue;
            const std::string name = reinterpret_cast<const char*>(field->name);
            if (name == "Name") post.name = qvbench::elementText(field);
            if (name == "resourcename") post.key = qvbench::elementText(field);
            if (name == "LastModified") post.modified = qvbench::elementText(field);
            if (name == "Size") post.size = qvbench::elementText(field);
            if (name == "author") post.author = qvbench::elementText(field);
            if (name == "editpermission") post.permission = qvbench::elementText(field);
        }
        const size_t second = post.name.find(kBenchMarker, kBenchMarker.size());
        if (second != std::string::npos) {
            post.text = qvbench::curlUnescaped(curl, post.name.substr(kBenchMarker.size(), second - kBenchMarker.size()));
            post.attachment = qvbench::curlUnescaped(curl, post.name.substr(second + kBenchMarker.size()));
        }
        post.sortKey = post.modified + "    " + post.size;
        posts.push_back(std::move(post));
    }
    xmlFreeDoc(document);
    std::sort(posts.begin(), posts.end(), [](const PlainPost& a, const PlainPost& b) { return b.sortKey < a.sortKey; });
    return posts.size();
}

void BM_ChatMonthLoaderAgainstCurlLibxml2(benchmark::State& state) {
    auto& facade = qvbench::facadeSession();
    facade.makeCurrent();
    const int64_t posts = qvbench::workSize(kMonthPosts, 50);
    std::string month;
    bool done = facade.signedIn && seedMonth(facade, posts, month);
    facade.server().recorder().clear();
    const auto loaded = [&] {
        const auto messages = qv::ChatListLoaders::loadChatListEntries(month, false);
        return static_cast<int64_t>(messages.size()) >= posts && messages.front()->fileName.has_value();
    };
    done = done && loaded();
    const auto requests = qvbench::recordedRequests(facade.server());
    const std::string base = facade.hub->storageConfig->connectUrl.get();
    qvbench::CurlClient curl({});
    CURL* unescaper = curl_easy_init();
    // The client reads the listing in pieces (ranges): the anchor joins the same pieces.
    const auto anchor = [&] {
        std::string listing;
        for (const auto& request : requests) {
            std::string body;
            const long status = curl.request(base + request.target, request.method, request.headers, nullptr, 0, body);
            if (status < 200 || status > 299) return false;
            listing += body;
        }
        return static_cast<int64_t>(readMonth(unescaper, listing)) >= posts;
    };
    qvbench::RoundFigures figures;
    done = done && timeBoth(state, loaded, anchor, figures);
    curl_easy_cleanup(unescaper);
    reportOrSkip(state, done, "the month of posts was not loaded whole",
                 "a month of 2,000 chat posts loaded", "curl, libxml2, curl_easy_unescape and std::sort", figures, 1.5);
}
BENCHMARK(BM_ChatMonthLoaderAgainstCurlLibxml2)->Unit(benchmark::kMillisecond)->Iterations(qvbench::workSize(10, 2))->UseRealTime();

}  // namespace
