// In the test programs whose screens make GL contexts in the background (the main menu's cube):
// after the last test, the program waits for a making still running before it exits, as the
// application's own end does by finishing its dispatch queues. A test that ends right after
// showing the cube would else exit while Mesa's driver is being loaded.
#include "platform/gl/PendingGLContext.h"

#include <gtest/gtest.h>

namespace {

constexpr double kMakingsEndSeconds = 60;

class GLMakingsEnd : public ::testing::Environment {
public:
    void TearDown() override {
        EXPECT_TRUE(pf::PendingGLContext::waitForAll(kMakingsEndSeconds))
            << "a GL context was still being made " << kMakingsEndSeconds << " s after the last test";
    }
};

[[maybe_unused]] auto* const kGLMakingsEnd = ::testing::AddGlobalTestEnvironment(new GLMakingsEnd);

}  // namespace
