#pragma once
// The chat families: one storage under two more names. A room is a shared folder or a folder
// in it ("/Team", "/Sales/R"):
//   "/CHATPLAIN{room}/…"  ≡ "/SHAREFILE{room}/…"    posts: status query, pieces, download, DELETE
//   "/CHATROOM{room}/…"   ≡ "/SHAREFOLDER{room}/…"  listings; the files listed carry path-form keys
//                                                   "/CHATPLAIN{room}/…/{name}"
// Every "/CHATROOM" answer, a refusal included, carries "x-xqs-access-time": the server's
// time in milliseconds. Stateless.

#include "server/HttpRequest.h"
#include "server/HttpResponse.h"

#include <optional>
#include <string>
#include <string_view>

namespace qvserver {

class ChatAreas {
public:
    ChatAreas() = delete;

    static constexpr std::string_view kPostRoot = "/CHATPLAIN";
    static constexpr std::string_view kListingRoot = "/CHATROOM";

    [[nodiscard]] static bool isPostPath(std::string_view path);
    [[nodiscard]] static bool isListingPath(std::string_view path);
    // The same request under the shared folders' names (its body copied); nothing for a
    // request outside the chat families.
    [[nodiscard]] static std::optional<HttpRequest> aliasOf(const HttpRequest& request);
    // The key a post listed under "/CHATROOM" carries, from its "/SHAREFILE/…" path form.
    [[nodiscard]] static std::string postKeyOf(const std::string& shareFilePath);
    static void stampAccessTime(const HttpRequest& original, int64_t nowMs, HttpResponse& response);
};

}  // namespace qvserver
