#pragma once
// The memo room against quorvane-server in process: Tokyo time on the virtual clock
// (2026-01-01 09:00, so this month's folder is "2026/01"), keys shown as themselves, "ann"
// signed in with a device UUID, the key window's navigation over a plain "home" screen.

#include "support/NavigationEmulatorTest.h"

#include "CloudServiceSDK/CloudService/CloudAppHooks.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "common/AlertView.h"
#include "config/CommonAppConfig.h"
#include "memo/BinderMemoFile.h"
#include "screens/ActivityOverlay.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/Renderer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv::test {

class MemoTest : public NavigationEmulatorTest {
protected:
    static constexpr const char* kMonth = "2026/01";
    static constexpr const char* kUuid = "5A1B2C3D-0000-4000-8000-00000000ABCD";

    void SetUp() override {
        pf::TimeZone::setDefault("Asia/Tokyo");
        pf::Locale::setCurrentIdentifier("en_US");
        NavigationEmulatorTest::SetUp();
        if (HasFatalFailure()) return;
        config->baseUUID.set(kUuid);
        hub->currentBinderName.reset();
        // The storage client's own alerts, as the application presents them.
        CloudAppHooks::setAlertPresenter(
            [](const std::string& title, const std::string& message) { AlertView::alertWithTitle(title, message); });
    }
    void TearDown() override {
        CloudAppHooks::setAlertPresenter({});
        NavigationEmulatorTest::TearDown();
        pf::Locale::setCurrentIdentifier("");
        pf::TimeZone::resetDefault();
    }

    // ---- the memo area in the emulator's store
    qvserver::StoredObject memoFolder(const std::string& relative) {
        qvserver::StoredObject at = folder("", ".MEMO.");
        for (const auto& name : pf::split(relative, "/")) {
            if (!name.empty()) at = folder(at.id, name);
        }
        return at;
    }
    // A memo as another client stores it: the name with its single escapes.
    qvserver::StoredObject memo(const std::string& binder, const std::string& month, const std::string& text,
                                const std::string& marker = "mem0123456789ABCDEF0123456789ABCDEF") {
        const auto parent = memoFolder(binder + "/" + month);
        const auto body = BinderMemoFile::body(text);
        return file(parent.id, BinderMemoFile::nameFor(marker, text), std::string(body.begin(), body.end()));
    }
    // The names below a memo-area folder ("" for none).
    std::vector<std::string> namesIn(const std::string& relative) {
        std::vector<std::string> names;
        auto at = server->store().child(myRoot().id, ".MEMO.");
        for (const auto& name : pf::split(relative, "/")) {
            if (!at || name.empty()) continue;
            at = server->store().child(at->id, name);
        }
        if (!at) return names;
        for (const auto& child : server->store().children(at->id)) names.push_back(child.name);
        return names;
    }
    std::string contentOf(const std::string& relative, const std::string& name) {
        auto at = server->store().child(myRoot().id, ".MEMO.");
        for (const auto& part : pf::split(relative, "/")) {
            if (at && !part.empty()) at = server->store().child(at->id, part);
        }
        return at ? storedText(at->id, name) : "<missing>";
    }

    // A binder folder last modified at `modifiedMs`.
    qvserver::StoredObject binderAt(const std::string& name, int64_t modifiedMs) {
        auto stamped = meta();
        stamped.createdMs = stamped.modifiedMs = modifiedMs;
        return server->store().makeFolder(memoFolder("").id, name, stamped);
    }

    // "METHOD target" of the requests to the memo area since the recorder was cleared.
    std::vector<std::string> memoRequests() const {
        std::vector<std::string> lines;
        for (const auto& line : targets()) {
            if (line.find("MEMO") != std::string::npos) lines.push_back(line);
        }
        return lines;
    }
    int64_t overlayCount() { return application->overlay().activityCount(); }
    // "title / message" of the alert on screen, left open; "(none)".
    std::string shownAlert() const {
        if (!driver.visibleAlert()) return "(none)";
        return qvtest::visibleAlertTitle(driver) + " / " + qvtest::visibleAlertMessage(driver);
    }

    // Turns the main loop, the virtual clock held, until `done`: requests of the global queues
    // time out on pf::Clock, so a jump to the next timer would age them.
    [[nodiscard]] bool waitFor(const std::function<bool()>& done) {
        const bool reached = pf::RunLoop::main()->runUntil(done, 10, pf::RunLoop::VirtualTime::hold);
        driver.settle();
        return reached;
    }

    // The window drawn into the test output folder, to be looked at.
    void snapshot(const std::string& name) {
        driver.settle();
        const std::string folderPath(QV_SCREENSHOT_DIR);
        ASSERT_TRUE(pf::FileUtil::createDirectories(folderPath));
        pf::Error error;
        ASSERT_TRUE(pf::Renderer::writePNG(*window, folderPath + "/" + name + ".png", 2, &error)) << error.message;
    }
};

}  // namespace qv::test
