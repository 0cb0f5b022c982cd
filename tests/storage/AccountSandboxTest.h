#pragma once
// A sandbox test with the edition's configuration and an account record installed in the
// facade, as a running application has them; both are taken out again at the end. Tests fill
// the record's fields as they need.

#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/ConfigInfo.h"
#include "support/SandboxTest.h"

#include <memory>

namespace qv::test {

class AccountSandboxTest : public qvtest::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        config = AppConfig::create();
        commonAppDelegate::setConfig(config);
        record = std::make_shared<ConfigInfo>(*config);
        commonAppDelegate::setConfigDefine(record);
    }
    void TearDown() override {
        commonAppDelegate::setConfigDefine(nullptr);
        commonAppDelegate::setConfig(nullptr);
        SandboxTest::TearDown();
    }

    std::shared_ptr<AppConfig> config;
    std::shared_ptr<ConfigInfo> record;
};

}  // namespace qv::test
