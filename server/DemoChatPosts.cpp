/*
 * Writes chat posts as stored files: the name carries a marker, the start of the text and the
 * attachment path, and the body is a small XML document with the whole text. write puts one post
 * into the room's year and month folders, making those that are missing, and serves both ChatRooms
 * and add, which fills a room with three sample posts. Folder names and sample times use the
 * server's local time zone.
 */
#include "server/DemoChatPosts.h"

#include "server/ServerCrypto.h"
#include "server/WireText.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace qvserver {

namespace {

// The ASCII characters that are escaped in a name. The slash is among them, so neither a text nor
// an attachment path can bring a path separator into a file name; the percent sign is too, so
// escapes can be undone without doubt.
constexpr std::string_view kEscapedAscii = "!#$%&'()*+,/:;=?@[] ";

std::string cdata(const std::string& text) {
    std::string out = "<![CDATA[";
    for (std::size_t at = 0; at < text.size(); ++at) {
        // A CDATA section cannot contain its own end mark, so the mark is split over two sections:
        // of "a]]>b" the first holds "a]]" and the second ">b". The loop's own step adds the third
        // character to the two skipped here.
        if (text.compare(at, 3, "]]>") == 0) {
            out += "]]]]><![CDATA[>";
            at += 2;
        } else {
            out += text[at];
        }
    }
    return out + "]]>";
}

std::string withCrLf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Raises only a to f, which is enough for the hex digits markerFrom passes in.
std::string upperCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::string lastComponent(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "yyyy/MM" and "yyyyMMddHHmmss" of a time in the server's zone.
std::string localText(int64_t ms, const char* pattern) {
    const auto seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Room for 31 characters and the terminator; the longest pattern used here gives 14.
    char text[32];
    std::strftime(text, sizeof text, pattern, &local);
    return text;
}

// The longest start of a UTF-8 text of at most `units` UTF-16 units, cut between characters.
std::string firstUnits(const std::string& text, std::size_t units) {
    std::size_t counted = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The first byte tells how many bytes the character takes; a stray continuation byte
        // counts as one.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        const std::size_t charUnits = length == 4 ? 2 : 1;
        // A four-byte character needs two UTF-16 units, so with 255 of 256 used it is left out
        // whole and the text ends at 255.
        if (counted + charUnits > units) break;
        counted += charUnits;
        at = std::min(text.size(), at + length);
    }
    return text.substr(0, at);
}

// Counted before escaping, so the name itself can be much longer: 256 characters of three bytes
// each become 2304 characters.
constexpr std::size_t kNameTextUnits = 256;

// The first millisecond of the month of `ms` in the server's zone.
int64_t monthStartMs(int64_t ms) {
    const auto seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    local.tm_mday = 1;
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    // Lets mktime work out daylight saving for the first of the month, which may differ from that
    // of the given time.
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local)) * 1000;
}

}  // namespace

std::string DemoChatPosts::escapedNamePart(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Made unsigned first, since a negative char would give a wrong index in the shift below.
        // The two bytes of "é" become "%C3%A9".
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80 && kEscapedAscii.find(c) == std::string_view::npos) {
            out += c;
            continue;
        }
        out += '%';
        out += kHex[byte >> 4];
        out += kHex[byte & 0x0F];
    }
    return out;
}

std::string DemoChatPosts::postName(const std::string& marker, const std::string& text,
                                    const std::string& attachmentPath) {
    // The marker on both sides shows where the text ends, so whatever follows the second one is
    // the attachment path.
    std::string name = marker + escapedNamePart(firstUnits(text, kNameTextUnits)) + marker;
    if (!attachmentPath.empty()) name += escapedNamePart(attachmentPath);
    return name;
}

std::string DemoChatPosts::postBody(const std::string& text, const std::string& attachmentPath) {
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<chatcontent><chatdetail>" + cdata(text) +
                       "</chatdetail>";
    if (!attachmentPath.empty()) {
        body += "<filename>" + cdata(lastComponent(attachmentPath)) + "</filename><attach>" + cdata(attachmentPath) +
                "</attach>";
    }
    // Runs over the finished document, so line breaks within the post's text become CR LF as well.
    return withCrLf(body + "</chatcontent>\n");
}

std::string DemoChatPosts::markerFrom(const std::string& seed) {
    return "chat" + upperCase(ServerCrypto::md5Hex(seed));
}

StoredObject DemoChatPosts::write(ObjectStore& store, const Company& company, const StoredObject& room,
                                  const std::string& author, const std::string& marker, const std::string& text,
                                  const std::string& attachmentPath, int64_t writtenMs) {
    StoredObject meta;
    meta.owner = meta.author = author;
    meta.ownername = meta.authorname = author;
    for (const auto& user : company.users) {
        if (user.id == author) meta.ownername = meta.authorname = user.name;
    }
    meta.deviceid = "demo";
    meta.createdMs = meta.modifiedMs = writtenMs;
    StoredObject folder = room;
    // The folders follow the post's own time, not the present: a post of May 2024 goes to
    // ".CHAT./2024/05". Existing folders are reused and keep their details.
    for (const std::string& name : {std::string(".CHAT."), localText(writtenMs, "%Y"), localText(writtenMs, "%m")}) {
        const auto existing = store.child(folder.id, name);
        folder = existing ? *existing : store.makeFolder(folder.id, name, meta);
    }
    const std::filesystem::path source = store.stagingDir() / ("chat-post-" + marker);
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // putFile takes it. The marker in its name keeps posts with different markers apart in the
    // staging folder.
    std::ofstream(source, std::ios::binary) << postBody(text, attachmentPath);
    return store.putFile(folder.id, postName(marker, text, attachmentPath), source, meta);
}

void DemoChatPosts::add(ObjectStore& store, const Company& company, const StoredObject& room,
                        const std::string& author, int64_t nowMs) {
    struct Post {
        std::string text;
        std::string attachment;
        int64_t minutesAgo;
    };
    // The long post is cut in its name: its whole text is in its body.
    std::string longText = "Notes from the planning day, for those who could not come. ";
    while (longText.size() < 400) longText += "We went through the roadmap, the budget and the hiring plan, item by item. ";
    // The text is plain ASCII, so cutting by bytes splits no character; 400 is well over the 256
    // units a name takes.
    longText.resize(400);
    const Post posts[] = {{"Welcome to the " + room.name + " room!\nPlans go in the Plans folder.", "", 90},
                          {"Please read the handbook before Friday.", "/SHAREFILE/" + room.name + "/Handbook.pdf", 30},
                          {longText, "", 10}};
    // Early on the first of a month the posts stay in that month, a minute apart.
    const int64_t earliestMs = monthStartMs(nowMs);
    // At 00:05 on the first, all three times would fall in the previous month, so they move to 10,
    // 70 and 90 seconds after midnight, still in order. The inner min keeps a post from being
    // dated later than now.
    for (const Post& post : posts) {
        const int64_t writtenMs =
            std::max(nowMs - post.minutesAgo * 60'000, std::min(nowMs, earliestMs + (100 - post.minutesAgo) * 1000));
        // Built from the time to the second, so a post with the same time gets the same marker
        // again.
        const std::string marker = markerFrom("demo " + localText(writtenMs, "%Y%m%d%H%M%S") + " QuorvaneClient");
        (void)write(store, company, room, author, marker, post.text, post.attachment, writtenMs);
    }
}

}  // namespace qvserver
