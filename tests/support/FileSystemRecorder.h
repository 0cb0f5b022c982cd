#pragma once
// A file-system observer for tests: installed into pf::FileUtil for its lifetime, it records
// every write of the write policy, every file handed to a batch as data and every sync, in
// order, and answers the questions the write policy's tests ask: how many syncs, and was any
// record written while data it may name was not yet on disk.

#include "platform/foundation/FileSystemObserver.h"
#include "platform/foundation/FileUtil.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qvtest {

class FileSystemRecorder {
public:
    struct Event {
        enum class Kind { wrote, batched, syncedFile, syncedFolder, syncedFileSystem };
        Kind kind;
        std::string path;
        pf::FileUtil::Durability durability = pf::FileUtil::Durability::crashSafe;
        bool isSync() const { return kind != Kind::wrote && kind != Kind::batched; }
    };

    FileSystemRecorder() : observer_(std::make_shared<Observer>()) { pf::FileUtil::setObserver(observer_); }
    ~FileSystemRecorder() { pf::FileUtil::setObserver(nullptr); }
    FileSystemRecorder(const FileSystemRecorder&) = delete;
    FileSystemRecorder& operator=(const FileSystemRecorder&) = delete;

    std::vector<Event> events() const {
        std::lock_guard guard(observer_->lock);
        return observer_->events;
    }
    void clear() {
        std::lock_guard guard(observer_->lock);
        observer_->events.clear();
    }
    int syncs() const {
        const auto all = events();
        return static_cast<int>(std::count_if(all.begin(), all.end(), [](const Event& event) { return event.isSync(); }));
    }
    // "synced <path>" lines, for a failure message.
    std::string describeSyncs() const {
        std::string text;
        for (const Event& event : events()) {
            if (event.isSync()) text += "  synced " + event.path + "\n";
        }
        return text;
    }
    std::vector<std::string> written() const {
        std::vector<std::string> paths;
        for (const Event& event : events()) {
            if (event.kind == Event::Kind::wrote) paths.push_back(event.path);
        }
        return paths;
    }

    // The writes of records (as `isRecord` tells them) made while a file handed to a batch as
    // data had not been synced since: each would claim data a power cut could take.
    std::vector<std::string> recordsAheadOfTheirData(const std::function<bool(const std::string&)>& isRecord) const {
        std::vector<std::string> early;
        std::vector<std::string> unsynced;
        for (const Event& event : events()) {
            switch (event.kind) {
                case Event::Kind::batched:
                    unsynced.push_back(event.path);
                    break;
                case Event::Kind::syncedFileSystem:
                    unsynced.clear();
                    break;
                case Event::Kind::syncedFile:
                    std::erase(unsynced, event.path);
                    break;
                case Event::Kind::syncedFolder:
                    break;
                case Event::Kind::wrote:
                    if (isRecord(event.path) && !unsynced.empty()) early.push_back(event.path);
                    break;
            }
        }
        return early;
    }

private:
    struct Observer : pf::FileSystemObserver {
        void wrote(const std::string& path, pf::FileUtil::Durability durability) override {
            add({Event::Kind::wrote, path, durability});
        }
        void batched(const std::string& path) override { add({Event::Kind::batched, path}); }
        void syncedFile(const std::string& path) override { add({Event::Kind::syncedFile, path}); }
        void syncedFolder(const std::string& folder) override { add({Event::Kind::syncedFolder, folder}); }
        void syncedFileSystem(const std::string& path) override { add({Event::Kind::syncedFileSystem, path}); }
        void add(Event event) {
            std::lock_guard guard(lock);
            events.push_back(std::move(event));
        }
        mutable std::mutex lock;
        std::vector<Event> events;
    };
    std::shared_ptr<Observer> observer_;
};

}  // namespace qvtest
