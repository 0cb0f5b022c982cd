#pragma once
// What the emulator serves: companies, users, devices, share folders, policy and the
// shared secrets of the protocol. Loaded from one JSON file (format in server/README.md).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qvserver {

struct UserAccount {
    std::string id;    // the name typed at sign-in
    std::string name;  // display name ("UserName")
    std::string password;
    std::string userKey;               // fourth part of the account's Authorization value
    std::string varId;                 // second part
    std::vector<std::string> devices;  // device IDs allowed; empty allows any device
    // "active", "forbidden" (PE006), "suspended" ("SuspendAccount"), "expired" (PE007)
    std::string status = "active";
    int64_t quotaBytes = 10LL * 1024 * 1024 * 1024;
    std::vector<std::string> previousPasswords;
    std::map<std::string, std::string> ipPbx;  // the fourteen telephony values, when the account has them
};

struct ShareFolderConfig {
    std::string name;
    std::string owner;                 // user id
    std::vector<std::string> members;  // user ids; the owner is always a member
    std::vector<std::string> editors;  // members who may write ("flg" 1 in the access list)
    bool confidential = false;
    int offlineflg = -1;  // sent when not -1
    int expiretime = -1;
    // Chat rooms: folders below the shared folder ("R", "Sub/R"); "" is the folder itself.
    std::vector<std::string> chatRooms;
};

struct Company {
    std::string code;  // "KigyoCode" typed at sign-in
    std::string id;    // "KigyoID"
    std::vector<UserAccount> users;
    std::vector<ShareFolderConfig> shareFolders;
};

// What connections may hold of the server ("connections" in the file): how many, how long a
// request head and a body may take, how much memory bodies may hold.
struct ConnectionLimits {
    std::size_t maxConnections = 256;
    std::size_t signedInConnections = 64;  // of them, kept for requests that carry an open session
    std::chrono::milliseconds headTimeout{30000};
    // After this grace a body must come at minBodyBytesPerSecond at least (0: no minimum).
    std::chrono::milliseconds bodyGrace{10000};
    uint64_t minBodyBytesPerSecond = 16 * 1024;
    std::size_t memoryBytesPerBody = 64 * 1024;      // a larger body goes to a file
    std::size_t bodyMemoryBytes = 16 * 1024 * 1024;  // of all bodies in memory together
};

// A value of the demo secrets file in $QUORVANE_RESOURCES/settings (else the source tree's
// resources folder); empty when the file or the name is missing.
std::string demoSecret(const std::string& name);

struct ServerConfig {
    std::string xmlNamespace = "http://s3.quorvane.local/doc/2006-03-01/";
    // The protocol's shared secrets; by default the demo values of
    // resources/settings/protocol-secrets.conf, which the client reads too.
    std::string applicationCredential = demoSecret("applicationCredential");  // 21 lower-case hex digits
    std::string passwordChangeIV = demoSecret("passwordChangeIV");            // 16 ASCII characters
    // "Authorization" of the organisation service's department users: 40 lower-case hex digits.
    std::string departmentListCredential = demoSecret("departmentListCredential");
    std::string serverVersion = "2.2.1";                          // "QuorvaneVersion" of the account answer
    std::string versionText = "2.2.1";                            // body of "/Version"
    std::size_t minPasswordLength = 4;
    int64_t maxUploadBytes = 2LL * 1024 * 1024 * 1024;
    std::size_t maxPieceBytes = 8 * 1024 * 1024;
    std::string noticeSeq;  // "X-Xqs-Informationseq"; empty sends none
    std::string noticeText;
    std::map<std::string, std::string> policyHeaders;  // name as sent → value
    std::vector<Company> companies;
    ConnectionLimits connections;
    bool demoNetPrints = false;  // one net-print registration per user from the start

    // Reads a configuration; an error text when the file cannot be read or is not valid.
    static std::optional<ServerConfig> loadFile(const std::string& path, std::string& error);
    static std::optional<ServerConfig> parse(const std::string& jsonText, std::string& error);
    // The built-in demo company.
    static ServerConfig demo();

    [[nodiscard]] const Company* companyByCode(const std::string& code) const;
    [[nodiscard]] const Company* companyById(const std::string& id) const;
};

}  // namespace qvserver
