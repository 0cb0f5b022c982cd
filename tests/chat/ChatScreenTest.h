#pragma once
// The chat screens against the emulator: the navigation fixture signed in as "ann" in the
// room "/Team" (Team: Handbook.pdf, Plans/Roadmap.xlsx), in Tokyo, with the editor and the
// viewer opened as the room's screens open them and the pieces their tests hand them.

#include "support/NavigationEmulatorTest.h"

#include "CloudServiceSDK/CloudService/BatchThread.h"
#include "CloudServiceSDK/CloudService/CloudAppHooks.h"
#include "common/AlertView.h"
#include "chat/ChatEditViewController.h"
#include "chat/ChatListViewController.h"
#include "config/CommonAppConfig.h"
#include "screens/FilePickNotification.h"
#include "server/DemoChatPosts.h"
#include "storage/chat/ChatPostFormat.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextView.h"

#include <memory>
#include <optional>
#include <string>

namespace qv::test {

inline const std::string kMarker = "chat0123456789ABCDEF0123456789ABCDEF";
inline const std::string kBobMarker = "chatABCDEF0123456789ABCDEF0123456789";

class ChatScreenTest : public NavigationEmulatorTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(pf::TimeZone::setDefault("Asia/Tokyo"));
        NavigationEmulatorTest::SetUp();
        team = qvserver::WirePaths::shareRootOf(server->store(), "K100", server->config().companies.front().shareFolders.front());
        handbook = file(team.id, "Handbook.pdf", "%PDF-1.4\n", "ben");
        plans = folder(team.id, "Plans");
        file(plans.id, "Roadmap.xlsx", "rrrr", "ben");
        hub->currentChatRoomFullPath = "/Team";
        pf::UserDefaults::standard().removeObjectForKey(std::string(ChatEditViewController::kAuthorNameKey));
        // As the application's launch installs it: the upload's own alerts.
        CloudAppHooks::setAlertPresenter(
            [](const std::string& title, const std::string& message) { AlertView::alertWithTitle(title, message); });
        server->recorder().clear();
    }
    void TearDown() override {
        CloudAppHooks::setAlertPresenter({});
        NavigationEmulatorTest::TearDown();
    }

    // The editor, pushed over home as the room's list pushes it, the text view first responder.
    std::shared_ptr<ChatEditViewController> openEditor() {
        auto editor = ChatEditViewController::create();
        navigation->pushViewController(editor, false);
        driver.settle();
        return editor;
    }
    // The viewer of a post of that name and text, as the file opener opens it.
    std::shared_ptr<ChatEditViewController> openViewer(const std::string& name, const std::string& text,
                                                       const std::string& key = "/CHATPLAIN/Team/.CHAT./2026/12/p") {
        settings->initialContentOfCurrentFile.set(std::string(
            bodyText(ChatPostFormat::postBody(text, std::nullopt))));
        auto viewer = ChatEditViewController::create();
        viewer->initViewData(key, name, std::string("1"));
        navigation->pushViewController(viewer, false);
        driver.settle();
        return viewer;
    }
    static std::string bodyText(const pf::Bytes& bytes) {
        std::string text(bytes.begin(), bytes.end());
        for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
        return text;
    }

    // What the file picker hands over for a row of Share Folder ("Team/…") or My Folder.
    pf::Value pick(const std::string& shownPath, const std::string& name, bool isFolder, const std::string& uk) {
        auto row = std::make_shared<fileInformation>();
        row->displayName = name;
        row->uk = uk;
        row->fileType = isFolder ? 1 : 0;
        pf::Value::Dictionary values{{std::string(FilePickNotification::kPathKey), pf::Value(shownPath)},
                                     {std::string(FilePickNotification::kFileKey), row->archived()},
                                     {std::string(FilePickNotification::kIsFolderKey),
                                      pf::Value(static_cast<int64_t>(isFolder ? 1 : 0))}};
        return pf::Value(std::move(values));
    }
    pf::Value sharePick(const std::string& below, const std::string& name, bool isFolder) {
        return pick("/folder_name_sharefolder2/" + below, name, isFolder,
                    (isFolder ? "/SHAREFOLDER/" : "/SHAREFILE/") + below);
    }

    void postBatchCompleted(const std::string& path) {
        pf::NotificationCenter::defaultCenter().post(
            std::string(BatchThread::kBatchCommandCompleted), nullptr,
            pf::Value::dictionary({{std::string(BatchThread::kCompletedPathsKey), pf::Value(pf::Value::Array{pf::Value(path)})}}));
        driver.settle();
    }

    pf::ScopedObserver refreshCounter(int& count) {
        auto& center = pf::NotificationCenter::defaultCenter();
        return pf::ScopedObserver(center, center.addObserver(std::string(ChatEditViewController::kChatListRefreshNotification),
                                                             [&count](const pf::Notification&) { ++count; }));
    }

    std::string visibleAlertTitle() {
        driver.settle();
        const auto alert = driver.visibleAlert();
        return alert ? alert->title() : "(none)";
    }

    // The month folder a list shows ("Team/.CHAT./yyyy/MM"), made when missing.
    std::string monthFolderOf(const ChatListViewController& screen) {
        const std::string& path = screen.homeDirPath();
        const std::string month = path.substr(path.size() - 7);
        auto store = folder(team.id, ".CHAT.");
        store = folder(store.id, month.substr(0, 4));
        return folder(store.id, month.substr(5, 2)).id;
    }
    // A post as the emulator's writer makes it (ann's or bob's marker), written
    // `secondsLater` after postBaseMs; its name carries the text and the attachment.
    void post(const std::string& month, const std::string& owner, const std::string& text,
              const std::string& attachment = "", int64_t secondsLater = 0) {
        auto stored = meta(owner);
        stored.createdMs = stored.modifiedMs = postBaseMs + secondsLater * 1000;
        const auto source = server->store().stagingDir() / ("post-" + std::to_string(++posts_));
        std::ofstream(source, std::ios::binary) << qvserver::DemoChatPosts::postBody(text, attachment);
        const std::string marker = owner == "ann" ? kMarker : kBobMarker;
        server->store().putFile(month, qvserver::DemoChatPosts::postName(marker, text, attachment), source, stored);
    }

    // Whether the emulator received that request line ("GET /…").
    bool requested(const std::string& line) const {
        const auto lines = targets();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    int64_t postBaseMs = 1'780'000'000'000;
    qvserver::StoredObject team;
    qvserver::StoredObject handbook;
    qvserver::StoredObject plans;

private:
    int posts_ = 0;
};

}  // namespace qv::test
