#pragma once
// Initialises libcurl once per process, safely from any thread, before first use.

namespace pf {

class CurlGlobal {
public:
    static void ensureInitialised();
};

}  // namespace pf
