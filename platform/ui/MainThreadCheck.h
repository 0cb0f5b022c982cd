#pragma once
// Screens belong to the main thread. In debug and test builds (QV_MAIN_THREAD_CHECKS, on unless
// the build type is Release or MinSizeRel) the main-thread-only operations of pf::ui (view and
// controller mutators, presentation, the driver) stop the process at once when called from
// another thread, naming the operation: a screen updated from a background completion fails
// in its test instead of racing. Release builds check nothing and pay nothing.

namespace pf {

class MainThreadCheck {
public:
    MainThreadCheck() = delete;

    // Stops the process with a message naming `operation` unless on the main thread.
    static void require(const char* operation);
};

}  // namespace pf

#if defined(QV_MAIN_THREAD_CHECKS) && QV_MAIN_THREAD_CHECKS
#define PF_REQUIRE_MAIN_THREAD() ::pf::MainThreadCheck::require(__PRETTY_FUNCTION__)
#else
#define PF_REQUIRE_MAIN_THREAD() ((void)0)
#endif
