#pragma once
// A test in a temporary sandbox (documents, library, caches and defaults of its own) with a
// fixed string table in which every key shows as itself.

#include "platform/foundation/Localization.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <string>

namespace qvtest {

class SandboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::Localization::setTable({});
        pf::UserDefaults::standard().reload();
    }
    void TearDown() override { pf::Localization::clearTable(); }

    std::string documents() const { return pf::Sandbox::documents(); }
    std::string tmp() const { return pf::Sandbox::documents() + "/tmp"; }

    pf::TemporarySandbox sandbox_;
};

}  // namespace qvtest
