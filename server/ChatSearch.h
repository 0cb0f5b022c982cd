#pragma once
// The chat search: "GET /CHATSEARCH{room}/.CHAT.[/{yyyy}[/{MM}]]?filename=k" answers, as the
// folder searches do (CSV, one line per hit), the posts below that chat folder whose stored
// name contains k (the query value decoded once, so a text the client escaped twice meets the
// escaped text in the name), ignoring letter case. Folders are never hits. A room without
// posts yet (no such chat folder below an existing room) answers no lines; a missing room is
// answered as its listing is (404, or 410 for a shared folder the user is not in). Any other
// path under the root word is 404. Stateless.

#include "server/HttpRequest.h"
#include "server/HttpResponse.h"
#include "server/ObjectStore.h"
#include "server/WirePaths.h"

#include <string>
#include <string_view>

namespace qvserver {

class ChatSearch {
public:
    ChatSearch() = delete;

    static constexpr std::string_view kRoot = "/CHATSEARCH";
    static constexpr std::string_view kChatStore = "/.CHAT.";

    // `path` is the request's decoded path.
    static void answer(const HttpRequest& request, const std::string& path, const WirePaths& paths,
                       const ObjectStore& store, HttpResponse& response);
};

}  // namespace qvserver
