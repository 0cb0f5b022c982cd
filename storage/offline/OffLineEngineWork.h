#pragma once
// What the offline engine does, as the storage floor sees it: the offline room's engine work
// (the polling thread, the downloads, the update check) behind the engine's state. The
// offline room installs the maker at start-up (OffLineEngineWorkSeam); an engine made while
// none is installed only holds its state and counts the calls.
//
// Threads: as each operation says on OffLineBatchThread.

namespace qv {

class OffLineEngineWork {
public:
    virtual ~OffLineEngineWork() = default;
    virtual void initThread(bool isAutoLogin) = 0;
    // Stops the polling thread and waits for it (turning the main loop on the main thread).
    virtual void stopBatch() = 0;
    virtual void saveJobToDisk() = 0;
    virtual void isTurnOffFromTime() = 0;
    // Starts the update check on a thread stopBatch joins.
    virtual void updateALLData() = 0;
};

}  // namespace qv
