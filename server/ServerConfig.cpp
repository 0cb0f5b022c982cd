/*
 * Turns JSON text into a ServerConfig, and builds the fixed demo configuration without JSON.
 * loadFile reads a file's text and hands it to parse, which starts from the struct's defaults and
 * overwrites the values the text names. Both parse and demo finish with fillDerivedKeys, which
 * needs the companies and users to be in place already. Readers below parse report bad input by
 * throwing, and parse turns that into an error text and nullopt. demoSecret stands apart: the
 * defaults of ServerConfig call it whenever a configuration is constructed.
 */
#include "server/ServerConfig.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace qvserver {

using nlohmann::json;

namespace {

// Blanks inside the text stay: " a b \r" gives "a b". The '\r' matters for files with CRLF line
// ends, since getline strips just the '\n'.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    // A blank text would otherwise reach substr with npos and throw out_of_range.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// An absent key leaves the target's default in place. A key that is present with an unfitting
// type, such as text for a number, throws, and parse then rejects the whole configuration.
template <typename T>
void readIf(const json& object, const char* key, T& target) {
    if (object.contains(key)) target = object.at(key).get<T>();
}

UserAccount readUser(const json& object) {
    UserAccount user;
    // The id is the one required key of a user: at() throws when it is missing. The display name
    // falls back to it in the next line.
    user.id = object.at("id").get<std::string>();
    user.name = object.value("name", user.id);
    user.password = object.value("password", "");
    user.userKey = object.value("userKey", "");
    user.varId = object.value("varId", "");
    readIf(object, "devices", user.devices);
    readIf(object, "status", user.status);
    readIf(object, "quotaBytes", user.quotaBytes);
    readIf(object, "previousPasswords", user.previousPasswords);
    readIf(object, "ipPbx", user.ipPbx);
    return user;
}

ShareFolderConfig readShareFolder(const json& object) {
    ShareFolderConfig folder;
    // Required like a user's id; the other keys fall back to an empty owner or to the defaults of
    // ShareFolderConfig.
    folder.name = object.at("name").get<std::string>();
    folder.owner = object.value("owner", "");
    readIf(object, "members", folder.members);
    readIf(object, "editors", folder.editors);
    readIf(object, "confidential", folder.confidential);
    readIf(object, "offlineflg", folder.offlineflg);
    readIf(object, "expiretime", folder.expiretime);
    readIf(object, "chatRooms", folder.chatRooms);
    return folder;
}

Company readCompany(const json& object) {
    Company company;
    company.code = object.at("code").get<std::string>();
    // A company without its own id is known by its sign-in code, so companyByCode and companyById
    // then find it by the same text.
    company.id = object.value("id", company.code);
    for (const auto& user : object.value("users", json::array())) company.users.push_back(readUser(user));
    for (const auto& folder : object.value("shareFolders", json::array())) {
        company.shareFolders.push_back(readShareFolder(folder));
    }
    return company;
}

// Every user needs the parts of its Authorization value; missing ones are made from the id
// so that a hand-written configuration stays short.
// The company id, VarID and UserKey are parts of the "Authorization" value, joined by ':'.
void requireAuthorizationPart(const std::string& text, const std::string& what) {
    if (text.find(':') != std::string::npos) throw std::runtime_error(what + " \"" + text + "\" may not hold ':'");
}

// Completes the users in place. In company "K000001" a user "alice" without keys gets
// "UK-K000001-alice" and "V-alice"; configured values are kept.
void fillDerivedKeys(ServerConfig& config) {
    for (auto& company : config.companies) {
        requireAuthorizationPart(company.id, "company id");
        for (auto& user : company.users) {
            if (user.userKey.empty()) user.userKey = "UK-" + company.id + "-" + user.id;
            if (user.varId.empty()) user.varId = "V-" + user.id;
            // Checked after the filling, so a ':' that a derived key took over from the user id is
            // caught as well.
            requireAuthorizationPart(user.userKey, "userKey");
            requireAuthorizationPart(user.varId, "varId");
        }
    }
}

// The JSON library has no conversion for chrono durations, so the count is read as an integer and
// wrapped here.
void readMilliseconds(const json& object, const char* key, std::chrono::milliseconds& target) {
    if (object.contains(key)) target = std::chrono::milliseconds(object.at(key).get<int64_t>());
}

ConnectionLimits readConnectionLimits(const json& object) {
    ConnectionLimits limits;
    readIf(object, "max", limits.maxConnections);
    readIf(object, "keptForSignedIn", limits.signedInConnections);
    readIf(object, "minBodyBytesPerSecond", limits.minBodyBytesPerSecond);
    readIf(object, "memoryBytesPerBody", limits.memoryBytesPerBody);
    readIf(object, "bodyMemoryBytes", limits.bodyMemoryBytes);
    readMilliseconds(object, "headTimeoutMs", limits.headTimeout);
    readMilliseconds(object, "bodyGraceMs", limits.bodyGrace);
    // Compared after both values are read, so defaults take part: a file with just "max": 32 is
    // refused, because 64 connections stay kept for signed-in requests.
    if (limits.signedInConnections > limits.maxConnections) {
        throw std::runtime_error("connections: keptForSignedIn is larger than max");
    }
    return limits;
}

}  // namespace

// The configuration is local until it is complete, so a caller gets either all of it or nullopt,
// never a half-read one. On success the error text is left untouched.
std::optional<ServerConfig> ServerConfig::parse(const std::string& jsonText, std::string& error) {
    try {
        const json root = json::parse(jsonText);
        ServerConfig config;
        readIf(root, "namespace", config.xmlNamespace);
        readIf(root, "applicationCredential", config.applicationCredential);
        readIf(root, "passwordChangeIV", config.passwordChangeIV);
        readIf(root, "departmentListCredential", config.departmentListCredential);
        readIf(root, "serverVersion", config.serverVersion);
        readIf(root, "versionText", config.versionText);
        readIf(root, "minPasswordLength", config.minPasswordLength);
        readIf(root, "maxUploadBytes", config.maxUploadBytes);
        readIf(root, "maxPieceBytes", config.maxPieceBytes);
        // The root is const, and operator[] on a const object requires the key to exist; this test
        // guarantees that.
        if (root.contains("notice")) {
            config.noticeSeq = root["notice"].value("seq", "");
            config.noticeText = root["notice"].value("text", "");
        }
        readIf(root, "policy", config.policyHeaders);
        if (root.contains("connections")) config.connections = readConnectionLimits(root.at("connections"));
        for (const auto& company : root.value("companies", json::array())) {
            config.companies.push_back(readCompany(company));
        }
        // Must follow the loop over the companies, because the derived keys are made from their
        // ids.
        fillDerivedKeys(config);
        return config;
    } catch (const std::exception& e) {
        // Covers syntax errors, missing required keys, wrong types and the rule violations thrown
        // by the helpers above.
        error = e.what();
        return std::nullopt;
    }
}

std::optional<ServerConfig> ServerConfig::loadFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // An empty file is not an empty configuration: the parser rejects empty text, and the caller
    // gets its message.
    return parse(text.str(), error);
}

std::string demoSecret(const std::string& name) {
    const char* configured = std::getenv("QUORVANE_RESOURCES");
    // A variable that is set but empty counts as unset, so the compiled-in folder is used.
    const std::string folder = configured && *configured ? configured : QV_SERVER_RESOURCES_DIR;
    std::ifstream file(folder + "/settings/protocol-secrets.conf");
    std::string line;
    // When the file could not be opened, the first getline fails and the function ends with an
    // empty text.
    while (std::getline(file, line)) {
        // The first '=' splits the line, so a value may itself contain '='. Lines without one are
        // skipped like comments.
        const auto equals = line.find('=');
        if (line.starts_with("#") || equals == std::string::npos) continue;
        // The first line with the name wins; later ones are not read.
        if (trimmed(line.substr(0, equals)) == name) return trimmed(line.substr(equals + 1));
    }
    return {};
}

ServerConfig ServerConfig::demo() {
    ServerConfig config;
    config.noticeSeq = "1";
    config.noticeText = "Welcome to the demo company. Maintenance on Sunday 02:00-04:00.";
    config.demoNetPrints = true;
    // Every API version the client asks about (slide lists and the trash's restore too), with chat and binders on: the
    // main menu offers all its functions. The company has the page viewer, so a PDF opens in it.
    config.policyHeaders = {{"x-xqs-accept-api-version", "2.0,2.1,2.2,2.6,2.7"},
                            {"x-xqs-use-change-password", "1"},
                            {"x-xqs-enable-pdf-viewer", "1"},
                            {"x-xqs-disableChat", "0"},
                            {"x-xqs-disableBinder", "0"}};
    Company company;
    company.code = "demo";
    company.id = "K000001";
    // Leaves userKey and varId empty on purpose of fillDerivedKeys below, which gives bob
    // "UK-K000001-bob" and "V-bob".
    const auto addUser = [&](std::string id, std::string name, std::string password) {
        UserAccount user;
        user.id = std::move(id);
        user.name = std::move(name);
        user.password = std::move(password);
        company.users.push_back(std::move(user));
    };
    addUser("alice", "Alice Adams", "alice123");
    addUser("bob", "Bob Brown", "bob123");
    addUser("carol", "Carol Clark", "carol123");
    // The values follow the field order of ShareFolderConfig. Carol is a member but no editor
    // here, offlineflg is 1, expiretime 72, and the one chat room "" is the folder itself.
    company.shareFolders.push_back({"Team", "alice", {"alice", "bob", "carol"}, {"alice", "bob"}, false, 1, 72, {""}});
    // A confidential folder without carol and without chat rooms, whose two offline values stay at
    // -1.
    company.shareFolders.push_back({"Board", "alice", {"alice", "bob"}, {"alice"}, true, -1, -1, {}});
    // Moves the company away, so users and folders have to be added before this line.
    config.companies.push_back(std::move(company));
    fillDerivedKeys(config);
    return config;
}

// The pointer leads into the companies vector and holds as long as that vector is not changed.
// Codes compare exactly, case included, and the first match wins.
const Company* ServerConfig::companyByCode(const std::string& code) const {
    for (const auto& company : companies) {
        if (company.code == code) return &company;
    }
    return nullptr;
}

// Same lifetime and matching rules as companyByCode.
const Company* ServerConfig::companyById(const std::string& id) const {
    for (const auto& company : companies) {
        if (company.id == id) return &company;
    }
    return nullptr;
}

}  // namespace qvserver
