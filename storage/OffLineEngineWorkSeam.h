#pragma once
// How the offline engine's state (storage floor) gets its work from the offline room above:
// the room installs a maker at start-up (OfflineConnections). With nothing installed an
// engine has no work.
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
};

}  // namespace qv
