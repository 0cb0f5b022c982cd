#include "server/DemoChatPosts.h"

#include "server/ServerCrypto.h"
#include "server/WireText.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace qvserver {

namespace {

constexpr std::string_view kEscapedAscii = "!#$%&'()*+,/:;=?@[] ";

std::string cdata(const std::string& text) {
    std::string out = "<![CDATA[";
    for (std::size_t at = 0; at < text.size(); ++at) {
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
    char text[32];
    std::strftime(text, sizeof text, pattern, &local);
    return text;
}

}  // namespace

std::string DemoChatPosts::escapedNamePart(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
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
    // The demo's texts are ASCII, so 256 bytes are 256 units.
    std::string name = marker + escapedNamePart(text.substr(0, 256)) + marker;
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
    return withCrLf(body + "</chatcontent>\n");
}

void DemoChatPosts::add(ObjectStore& store, const Company& company, const StoredObject& room,
                        const std::string& author, int64_t nowMs) {
    StoredObject meta;
    meta.owner = meta.author = author;
    meta.ownername = meta.authorname = author;
    for (const auto& user : company.users) {
        if (user.id == author) meta.ownername = meta.authorname = user.name;
    }
    meta.deviceid = "demo";
    StoredObject folder = room;
    for (const std::string& name : {std::string(".CHAT."), localText(nowMs, "%Y"), localText(nowMs, "%m")}) {
        const auto existing = store.child(folder.id, name);
        folder = existing ? *existing : store.makeFolder(folder.id, name, meta);
    }
    struct Post {
        std::string text;
        std::string attachment;
        int64_t minutesAgo;
    };
    const Post posts[] = {{"Welcome to the " + room.name + " room!\nPlans go in the Plans folder.", "", 90},
                          {"Please read the handbook before Friday.", "/SHAREFILE/" + room.name + "/Handbook.pdf", 30}};
    for (const Post& post : posts) {
        const int64_t writtenMs = nowMs - post.minutesAgo * 60'000;
        const std::string marker =
            "chat" + upperCase(ServerCrypto::md5Hex("demo " + localText(writtenMs, "%Y%m%d%H%M%S") + " QuorvaneClient"));
        meta.createdMs = meta.modifiedMs = writtenMs;
        const std::filesystem::path source = store.stagingDir() / ("demo-chat-" + std::to_string(post.minutesAgo));
        std::ofstream(source, std::ios::binary) << postBody(post.text, post.attachment);
        (void)store.putFile(folder.id, postName(marker, post.text, post.attachment), source, meta);
    }
}

}  // namespace qvserver
