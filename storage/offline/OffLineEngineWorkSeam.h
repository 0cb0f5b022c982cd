#pragma once
// How the offline engine's state (storage floor) gets its work from the offline room above:
// the room installs a maker at start-up (OfflineConnections). With nothing installed an
// engine has no work.
//
// Tests of rooms that sign in without looking at offline folders make their engines without
// work (withoutWorkForTesting): no thread, request or overlay of the engine's meets them.
//
// Threads: installed once on the main thread before any engine is made; make from any thread.

#include "common/SeamSlot.h"

#include <functional>
#include <memory>

namespace qv {

class OffLineBatchThread;
class OffLineEngineWork;

class OffLineEngineWorkSeam {
public:
    // `engine` outlives the work it is given.
    using Maker = std::function<std::unique_ptr<OffLineEngineWork>(OffLineBatchThread& engine)>;

    OffLineEngineWorkSeam() = delete;

    static void install(Maker maker);
    static std::unique_ptr<OffLineEngineWork> make(OffLineBatchThread& engine);
    // While on, engines are made without work, whatever is installed (installs made meanwhile,
    // as an application's launch makes them, are kept for when it goes off).
    static void withoutWorkForTesting(bool on);
};

}  // namespace qv
