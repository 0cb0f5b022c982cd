#pragma once
// The demo emulator in process and the facade's session hub signed in to it as alice: the
// setting of the benchmarks that run the storage facade and the subsystems above it. One
// session serves the whole run (facadeSession()), since the hub is the process's own.

#include "server/RequestRecorder.h"
#include "server/Server.h"

#include "platform/foundation/Sandbox.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv {
class CalendarDataManager;
class QuorvaneCloudService;
class RestStorageServiceAdaptor;
class Settings;
}  // namespace qv

namespace qvbench {

// Writes a file of `size` bytes after a head of `head` bytes, in pieces of 1 MiB.
bool writePattern(const std::string& path, int64_t size, size_t head);

class FacadeSession {
public:
    FacadeSession();
    ~FacadeSession();
    FacadeSession(const FacadeSession&) = delete;
    FacadeSession& operator=(const FacadeSession&) = delete;

    // A document of generated JPEG pages in alice's My Folder; its key.
    std::string putPages(const std::string& path, int count, int width, int height);
    // Puts a file of `size` bytes into alice's My Folder.
    bool putFile(const std::string& name, int64_t size) { return !putFileIn(myFolderId(), name, size).empty(); }
    // The object id of alice's My Folder, of a new folder in a folder, of a new file of `size`
    // bytes in a folder (empty when it could not be written).
    std::string myFolderId();
    std::string makeFolderIn(const std::string& parentId, const std::string& name);
    std::string putFileIn(const std::string& parentId, const std::string& name, int64_t size);
    // A new file holding `bytes` in a folder; its object id (empty when it could not be written).
    std::string putBytesIn(const std::string& parentId, const std::string& name, const std::string& bytes);
    std::vector<std::string> headers() const;
    // The session the process's own again (its sandbox as the home, its hub, settings and
    // service): a benchmark run earlier in the process may have set up a session of its own.
    void makeCurrent();
    qvserver::Server& server() { return server_; }
    // The requests the emulator recorded: `count` of them once the last is recorded (the record
    // is made after the answer is sent), at most 5 s later.
    std::vector<qvserver::RecordedRequest> awaitRecordedRequests(size_t count);

    pf::TemporarySandbox sandbox;
    int port = 0;
    std::shared_ptr<qv::Settings> settings;
    std::shared_ptr<qv::CalendarDataManager> hub;
    std::shared_ptr<qv::RestStorageServiceAdaptor> adaptor;
    std::shared_ptr<qv::QuorvaneCloudService> service;
    bool signedIn = false;

private:
    qvserver::Server server_;
};

FacadeSession& facadeSession();

}  // namespace qvbench
