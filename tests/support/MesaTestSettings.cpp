// Mesa's software rasteriser as every test runs it, set before anything loads Mesa: no
// rasteriser threads (the same pixels every run, and no threads inside Mesa for
// ThreadSanitizer to watch) and no shader cache written to the home folder. A value already in
// the environment stays.
#include <cstdlib>

namespace {

const bool kMesaSettingsApplied = [] {
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    return true;
}();

}  // namespace
