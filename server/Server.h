#pragma once
// quorvane-server in one object: the authentication and storage servers on a loopback
// port, usable in process (tests start one per test) and from main.cpp.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "server/ServerConfig.h"

namespace qvserver {

class ShareFolderFlags;

class AccountDirectory;
class ActivityLog;
class FaultInjector;
class ObjectStore;
class PolicyHeaders;
class RecordServices;
class RequestRecorder;

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 0;  // 0 picks a free port
    // A second port for the authentication server alone (0 picks a free one); then the
    // first port serves the storage server alone. -1: one port serves both.
    int authPort = -1;
    std::filesystem::path dataDir;  // empty: a temporary folder, removed by the destructor
    bool enableControl = false;     // the "/__control/" API for test harnesses
    bool tls = false;               // HTTPS, with the files below or a certificate made at start
    std::string certificateFile;
    std::string keyFile;
    // One line per request (method, path, status, bytes, milliseconds); never a secret.
    std::function<void(const std::string&)> log;
};

class Server {
public:
    static constexpr const char* kControlPrefix = "/__control/";

    Server(ServerConfig config, ServerOptions options);
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    ~Server();

    // Starts listening; returns the port, or 0 when the address cannot be bound or the
    // certificate cannot be made or read.
    int start();
    void stop();
    [[nodiscard]] int port() const;
    // The authentication server's own port, or port() when it has none.
    [[nodiscard]] int authPort() const;

    [[nodiscard]] const ServerConfig& config() const;
    [[nodiscard]] FaultInjector& faults();
    [[nodiscard]] PolicyHeaders& policy();
    [[nodiscard]] ObjectStore& store();
    [[nodiscard]] AccountDirectory& accounts();
    // The Share Folder offline flags changed while running (also PUT /__control/share-folders/<name>).
    [[nodiscard]] ShareFolderFlags& shareFlags();
    // What clients sent, for tests (the last RequestRecorder::kMaxRequests requests).
    [[nodiscard]] RequestRecorder& recorder();
    // The users' activity log ("/LOG/…"): its clock, and entries of families served elsewhere.
    [[nodiscard]] ActivityLog& activityLog();
    // The record families (schedule, phone book, calls, offline read log).
    [[nodiscard]] RecordServices& records();
    [[nodiscard]] const std::filesystem::path& dataDir() const;
    // The PEM certificate served over HTTPS; empty without TLS.
    [[nodiscard]] std::string certificatePem() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qvserver
