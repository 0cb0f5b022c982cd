#pragma once
// The file menu of a folder screen against the emulator: the folder-screen fixture with the
// server reporting API versions 2.6 and 2.7 and web links allowed, My Folder's "Docs" with
// "report.pdf" and a folder "Old", Team's files, and helpers that long-press a row, read the
// sheet, choose an item and answer alerts the way a person does.

#include "FolderScreenTestSupport.h"

#include "config/CalendarDataManager.h"
#include "server/WirePaths.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/TextField.h"

#include <string>
#include <vector>

namespace qv::test {

using Titles = std::vector<std::string>;

class FileMenuTest : public FolderScreenTest {
protected:
    void SetUp() override {
        FolderScreenTest::SetUp();
        config->currentServerVersion.set("2.0,2.1,2.2,2.6,2.7");
        settings->disableWebDownload = 0;
        docs = folder("", "Docs");
        old = folder(docs.id, "Old");
        report = file(docs.id, "report.pdf", "%PDF-1.4\n");
        team = qvserver::WirePaths::shareRootOf(server->store(), "K100", server->config().companies[0].shareFolders[0]);
        screen = push();
    }

    void open(const std::vector<std::string>& rows) {
        for (const auto& row : rows) tapRow(row);
        server->recorder().clear();
    }
    void openDocs() { open({"folder_name_myfolder2", "Docs"}); }

    // The titles of the sheet a long press on the row shows, or {} when none shows; the
    // sheet stays open when `keepOpen`.
    Titles menuOf(const std::string& row, bool keepOpen = false) {
        if (!driver.longPress(driver.find(row))) return {"(no row " + row + ": " + driver.lastError() + ")"};
        driver.settle();
        const auto sheet = driver.visibleAlert();
        if (!sheet) return {};
        Titles titles;
        for (const auto& action : sheet->actions()) {
            if (action->title() != "button_cancel_japanese") titles.push_back(action->title());
        }
        if (!keepOpen) {
            EXPECT_TRUE(driver.tapAlertAction("button_cancel_japanese"));
            driver.settle();
        }
        return titles;
    }
    // Long-presses the row and chooses the item.
    void choose(const std::string& row, const std::string& item) {
        const Titles titles = menuOf(row, true);
        ASSERT_NE(std::find(titles.begin(), titles.end(), item), titles.end()) << item << " not offered on " << row;
        ASSERT_TRUE(driver.tapAlertAction(item)) << driver.lastError();
        driver.settle();
    }
    void answer(const std::string& button) {
        ASSERT_TRUE(driver.tapAlertAction(button)) << driver.lastError();
        driver.settle();
    }
    // Types the name into the dialog's field and taps OK.
    void enterName(const std::string& name) {
        const auto dialog = driver.visibleAlert();
        ASSERT_TRUE(dialog && dialog->textFields().size() == 1);
        dialog->textFields().front()->setText(name);
        answer("alert_ok");
    }
    Titles buttons() const {
        Titles titles;
        if (const auto alert = driver.visibleAlert()) {
            for (const auto& action : alert->actions()) titles.push_back(action->title());
        }
        return titles;
    }
    std::string titleAndMessage() {
        const auto alert = driver.visibleAlert();
        return alert ? alert->title() + " / " + alert->message() : "(none)";
    }
    // The request lines of the method.
    std::vector<std::string> requestsOf(const std::string& method) const {
        std::vector<std::string> lines;
        for (const auto& line : targets()) {
            if (line.rfind(method + " ", 0) == 0) lines.push_back(line);
        }
        return lines;
    }
    // A header of the last request with this method and exact target.
    std::string headerOf(const std::string& method, const std::string& target, const std::string& name) const {
        std::string value = "<none>";
        for (const auto& request : server->recorder().requests()) {
            if (request.method != method || request.target != target) continue;
            value = "<none>";
            for (const auto& [key, text] : request.headers) {
                if (pf::compareCaseInsensitive(key, name) == 0) value = text;
            }
        }
        return value;
    }
    static std::shared_ptr<fileInformation> rowOf(const DirectoryBaseViewController& shown, const std::string& name) {
        for (const auto& row : shown.dataArray) {
            if (row->displayName == name) return row;
        }
        return nullptr;
    }
    std::shared_ptr<fileInformation> held() const { return hub->copyingSourceFileInfo.get(); }

    qvserver::StoredObject docs, old, report, team;
    std::shared_ptr<ShareViewController> screen;
};

}  // namespace qv::test
