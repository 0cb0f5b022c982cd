#pragma once
// Shared fixture of the configuration tests: a temporary sandbox with the fixed string table
// (keys shown as themselves), the default device and screen, and no edition installed in the
// shell afterwards.

#include "common/commonAppDelegate.h"
#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"
#include "support/SandboxTest.h"

#include <string>

namespace qv::test {

class ConfigSandboxTest : public qvtest::SandboxTest {
protected:
    void SetUp() override {
        qvtest::SandboxTest::SetUp();
        pf::Device::current().reset();
        pf::Screen::main().reset();
    }
    void TearDown() override {
        commonAppDelegate::setConfig(nullptr);
        pf::Device::current().reset();
        pf::Screen::main().reset();
        qvtest::SandboxTest::TearDown();
    }

    static std::string keptConfigFolder() { return pf::Sandbox::documents() + "/tmp/do_not_delete_config"; }
};

}  // namespace qv::test
