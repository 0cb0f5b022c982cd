#pragma once
// Chat posts as a client writes them, by the emulator's own writer (it shares no code with
// the client): the name "chat" + 32 upper-case hex marker, the escaped first 256 units of the
// text, the marker again and the escaped attachment path; the body, an XML "chatcontent" with
// CR LF line ends. The demo puts three posts of a member in the first shared folder's room for
// the current month (local time): one naming the folder's handbook, one of 400 characters.

#include "server/ObjectStore.h"
#include "server/ServerConfig.h"

#include <cstdint>
#include <string>

namespace qvserver {

class DemoChatPosts {
public:
    DemoChatPosts() = delete;

    // "%" and two upper-case digits for "!#$%&'()*+,/:;=?@[] " and every byte outside ASCII.
    [[nodiscard]] static std::string escapedNamePart(const std::string& text);
    [[nodiscard]] static std::string postName(const std::string& marker, const std::string& text,
                                              const std::string& attachmentPath);
    [[nodiscard]] static std::string postBody(const std::string& text, const std::string& attachmentPath);
    // A "chat" + 32 upper-case hex digits marker, from a text that differs for every post.
    [[nodiscard]] static std::string markerFrom(const std::string& seed);
    // Writes one post of `author` into the room's folder of the month of `writtenMs` (local
    // time), made when missing; the post as stored.
    static StoredObject write(ObjectStore& store, const Company& company, const StoredObject& room,
                              const std::string& author, const std::string& marker, const std::string& text,
                              const std::string& attachmentPath, int64_t writtenMs);
    // The posts of the demo room, written at `nowMs`.
    static void add(ObjectStore& store, const Company& company, const StoredObject& room, const std::string& author,
                    int64_t nowMs);
};

}  // namespace qvserver
