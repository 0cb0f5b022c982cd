/*
 * Searches the posts of one chat folder by name and answers CSV. The path is cut at the chat store
 * to learn the room, then looked up as the shared folder path it stands for. When that lookup
 * fails, the room is looked up alone, to tell a room without posts from a missing one. The path
 * passed in must begin with kRoot.
 */
#include "server/ChatSearch.h"

#include "server/ChatAreas.h"
#include "server/ErrorAnswers.h"
#include "server/WireText.h"

namespace qvserver {

namespace {

constexpr std::string_view kSearchedFolderRoot = "/SHAREFOLDER";

// "/SHAREFOLDER{room}" of a chat folder path "{room}/.CHAT.[/…]", or "" for another path.
std::string roomFolderOf(std::string_view below) {
    // In "/Team/.CHAT./2024" the store is found at 5, which gives "/SHAREFOLDER/Team". Position 0
    // means no room stands before it, and "/.CHAT.x" is a different name, hence the check of the
    // next character.
    const size_t at = below.find(ChatSearch::kChatStore);
    if (at == std::string_view::npos || at == 0) return {};
    const std::string_view after = below.substr(at + ChatSearch::kChatStore.size());
    if (!after.empty() && after.front() != '/') return {};
    return std::string(kSearchedFolderRoot) + std::string(below.substr(0, at));
}

void refuseMissing(const WireTarget& target, HttpResponse& response) {
    if (target.gone) return ErrorAnswers::shareFolderGone(response);
    ErrorAnswers::notFound(response);
}

}  // namespace

void ChatSearch::answer(const HttpRequest& request, const std::string& path, const WirePaths& paths,
                        const ObjectStore& store, HttpResponse& response) {
    const std::string below = path.substr(kRoot.size());
    const std::string room = roomFolderOf(below);
    if (room.empty()) return ErrorAnswers::notFound(response);
    const WireTarget target = paths.resolve(std::string(kSearchedFolderRoot) + below);
    if (!target.object) {
        const WireTarget roomTarget = paths.resolve(room);
        // If the chat folder's own lookup says gone, that decides the refusal; otherwise the
        // room's lookup does.
        if (!roomTarget.object || !roomTarget.object->folder) return refuseMissing(target.gone ? target : roomTarget, response);
        return response.setBody("", "text/csv; charset=UTF-8");
    }
    if (!target.object->folder) return ErrorAnswers::notFound(response);
    const std::string keyword = wire::toLower(request.queryValue("filename"));
    std::string csv;
    for (const auto& object : store.descendants(target.object->id)) {
        if (object.folder) continue;
        // Both sides are lowered before comparing. An empty keyword is found in every name, so it
        // lists all the posts.
        if (wire::toLower(object.name).find(keyword) != std::string::npos) {
            csv += paths.csvLineOf(object, ChatAreas::postKeyOf(paths.pathFormOf(object)));
        }
    }
    response.setBody(csv, "text/csv; charset=UTF-8");
}

}  // namespace qvserver
