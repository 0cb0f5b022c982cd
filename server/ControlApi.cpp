/*
 * Carries out the requests a test sends to steer the running server: fault rules, policy headers,
 * generated pages, share folder flags, chat rooms and recorded traffic. handle picks a branch by
 * the rest of the path and the method, and passes what it does not know to handleChat. Branches
 * with a result of their own write it and return; the others fall through to a shared "{}".
 * Anything thrown on the way, from bad JSON to an unknown room, becomes a 400 with its message.
 */
#include "server/ControlApi.h"

#include "server/ChatRooms.h"
#include "server/PageDocuments.h"
#include "server/WireText.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace qvserver {

using nlohmann::json;

// Header names and values a test asks for go on the wire as they stand: no line breaks in them.
static void addHeaders(const json& headers, FaultRule& rule) {
    for (const auto& [name, value] : headers.items()) {
        const std::string text = value.get<std::string>();
        // The lengths 6 and 3 are given because the lists contain a NUL, which would otherwise end
        // them early. A name may also hold no colon or blank, while a value may, and may be empty.
        if (name.empty() || name.find_first_of(":\r\n\0 \t", 0, 6) != std::string::npos ||
            text.find_first_of("\r\n\0", 0, 3) != std::string::npos) {
            throw std::invalid_argument("header \"" + name + "\" cannot be sent as given");
        }
        rule.headers.emplace_back(name, text);
    }
}

static constexpr std::string_view kShareFolders = "share-folders/";

// Builds the whole rule before it reaches the injector, so a field of the wrong type or a refused
// header throws and no rule is added. An empty object is accepted and matches with "*" for both
// method and path.
static FaultRule ruleFrom(const json& object) {
    FaultRule rule;
    rule.method = object.value("method", "*");
    rule.pathPattern = object.value("path", "*");
    // Set only when given, so that an absent status stays apart from any number; cutAfterBytes is
    // treated the same way.
    if (object.contains("status")) rule.status = object.at("status").get<int>();
    rule.body = object.value("body", "");
    rule.delay = std::chrono::milliseconds(object.value("delayMs", 0));
    if (object.contains("cutAfterBytes")) rule.cutAfterBytes = object.at("cutAfterBytes").get<std::size_t>();
    rule.dropConnection = object.value("drop", false);
    rule.remaining = object.value("count", -1);
    if (object.contains("headers")) addHeaders(object.at("headers"), rule);
    return rule;
}

// Only "path" is required: at() throws without it, which handle answers with 400. Width, height
// and format fall back to the plan's own defaults.
static PageDocumentPlan pagesFrom(const json& object) {
    PageDocumentPlan plan;
    plan.user = object.value("user", "");
    plan.path = object.at("path").get<std::string>();
    plan.count = object.value("count", 1);
    plan.width = object.value("width", plan.width);
    plan.height = object.value("height", plan.height);
    plan.format = object.value("format", plan.format);
    if (object.contains("missing")) plan.missing = object.at("missing").get<std::vector<int>>();
    return plan;
}

void ControlApi::handle(const HttpRequest& request, HttpResponse& response) {
    // Expects a path under "/__control/". The cut happens before the try block, so a shorter path
    // would not be turned into a 400 here.
    const std::string what = request.path.substr(std::string_view("/__control/").size());
    // Rules and policies are small; a body of any size a test sends is read whole.
    const std::string body = request.body.text(request.body.size()).value_or("");
    try {
        if (what == "faults" && request.method == "POST") {
            faults_.add(ruleFrom(json::parse(body)));
        } else if (what == "faults" && request.method == "DELETE") {
            faults_.clear();
        } else if (what == "policy" && request.method == "PUT") {
            const json headers = json::parse(body);
            // Touches only the headers named in the body; the rest of the policy stays as it was.
            for (const auto& [name, value] : headers.items()) {
                if (value.is_null()) {
                    policy_.remove(name);
                } else {
                    policy_.set(name, value.get<std::string>());
                }
            }
        } else if (what == "policy" && request.method == "DELETE") {
            policy_.reset();
        } else if (what == "pages" && request.method == "PUT") {
            const StoredObject made = PageDocuments::make(store_, config_, pagesFrom(json::parse(body)));
            response.setBody(json{{"id", made.id}, {"timestamp", std::to_string(made.modifiedMs)}}.dump(),
                             "application/json");
            return;
        } else if (what == "requests" && request.method == "GET") {
            response.setBody(recorder_.maskedJson(), "application/json");
            return;
        } else if (what == "offline-log" && request.method == "GET") {
            response.setBody(offlineLog_.entriesJson(), "application/json");
            return;
        } else if (what.starts_with(kShareFolders) && request.method == "PUT") {
            const json flags = json::parse(body);
            const auto number = [&](const char* key) {
                // An absent key gives nothing, while a key holding null or text makes get throw
                // and ends in a 400.
                return flags.contains(key) ? std::optional<int>(flags.at(key).get<int>()) : std::nullopt;
            };
            shareFlags_.set(what.substr(kShareFolders.size()), number("offlineflg"), number("expiretime"));
        } else if (what == "requests" && request.method == "DELETE") {
            // Must stay inside the try block: the chat requests report bad rooms, users and fields
            // by throwing. True means the answer is already written, so the shared "{}" must not
            // replace it.
            recorder_.clear();
        } else if (handleChat(what, request, body, response)) {
            return;
        } else {
            response.status = 404;
            response.setBody("{\"error\":\"unknown control request\"}", "application/json");
            return;
        }
    } catch (const std::exception& e) {
        response.status = 400;
        response.setBody(json{{"error", e.what()}}.dump(), "application/json");
        return;
    }
    response.setBody("{}", "application/json");
}

// Picks the first company that has the room's shared folder. Splitting "/Sales/R" gives "",
// "Sales", "R", so the folder's name is at index 1. With no match the first company is returned,
// and ChatRooms then refuses the path with its own message.
const Company& ControlApi::companyOfRoom(const std::string& roomPath) const {
    if (config_.companies.empty()) throw std::invalid_argument("no company is configured");
    const auto names = wire::split(roomPath, '/');
    for (const auto& company : config_.companies) {
        for (const auto& folder : company.shareFolders) {
            if (names.size() > 1 && folder.name == names[1]) return company;
        }
    }
    return config_.companies.front();
}

bool ControlApi::handleChat(const std::string& what, const HttpRequest& request, const std::string& body,
                            HttpResponse& response) {
    if (what == "chat-rooms" && request.method == "PUT") {
        const std::string path = json::parse(body).at("path").get<std::string>();
        const StoredObject room = ChatRooms::makeRoom(store_, companyOfRoom(path), path);
        response.setBody(json{{"id", room.id}}.dump(), "application/json");
        return true;
    }
    if (what == "chat-posts" && request.method == "POST") {
        const json post = json::parse(body);
        const std::string room = post.at("room").get<std::string>();
        const StoredObject made =
            ChatRooms::post(store_, companyOfRoom(room), room, post.at("user").get<std::string>(),
                            post.at("text").get<std::string>(), post.value("attach", ""), wire::nowMillis());
        // The key starts with the shared folder's name, and the names from pathOf follow it. at(1)
        // finds a name here because ChatRooms::post has already refused any path without one after
        // its slash.
        std::string key = "/CHATPLAIN/" + wire::split(room, '/').at(1);
        for (const auto& name : store_.pathOf(made.id)) key += "/" + name;
        response.setBody(json{{"key", key}, {"name", made.name}, {"timestamp", std::to_string(made.modifiedMs)}}.dump(),
                         "application/json");
        return true;
    }
    return false;
}

}  // namespace qvserver
