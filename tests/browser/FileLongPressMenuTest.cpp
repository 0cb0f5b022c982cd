/*
 * Checks which entries the long-press menu offers for a file, and in which order, by calling
 * longTouchMenuItems() directly without opening a screen. The fixture sets up a configuration, a
 * user record and a tiny string table, and pdf() makes a baseline file that each case alters. One
 * test runs a table of places, locks and rights against full lists of titles. The other flips
 * switches on the record and configuration one after another, so its later checks run with the
 * earlier changes still in force.
 */
#include "config/AppConfig.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "browser/BrowserConnections.h"
#include "config/Settings.h"
#include "storage/facade/StorageServiceLogic.h"
#include "support/SessionTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Titles = std::vector<std::string>;
using Change = std::function<void(qv::fileInformation&)>;

class LongPressMenu : public qv::test::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        qv::BrowserConnections::install();
        // Two strings get real text so that a composed title can be told apart; the expected
        // titles are otherwise the localization keys themselves.
        pf::Localization::setTable({{"custom_locking", "Locking: %@"}, {"menu_file_locking", "Locking:"}});
        auto settings = qv::Settings::create();
        settings->disableWebDownload = 0;
        qv::commonAppDelegate::setSettings(settings);
        // The list of versions matters to the slide-list entry, which is gone once 2.7 is missing
        // from it.
        config->currentServerVersion.set("2.1,2.7");
        config->enableNetPrint = true;
        // Lock owners are compared with this name: "me" in lockUserId is the user's own lock,
        // "you" somebody else's.
        record->userName.set("me");
    }

    // A PDF in My Folder that the user may edit.
    static qv::fileInformation pdf(const Change& change) {
        // The change runs between two calls of setFileType(): the first gives it a file that is
        // already typed, the second makes the type follow a new name such as clip.mp4. A type set
        // by hand inside the change would therefore be overwritten.
        qv::fileInformation file;
        file.uk = "/FILE/Docs/a.pdf";
        file.fullPath = "/Docs/a.pdf";
        file.displayName = "a.pdf";
        file.canEdit = 1;
        qv::StorageServiceLogic::setFileType(file);
        if (change) change(file);
        qv::StorageServiceLogic::setFileType(file);
        return file;
    }
};

// Builds both paths from the display name, so a case that renames the file has to do so before
// calling this, as the folder favourite does. The display name must be set.
void inShareFolder(qv::fileInformation& file) {
    file.uk = "/SHAREFILE/7/Team/" + *file.displayName;
    file.fullPath = "/Team/" + *file.displayName;
}

TEST_F(LongPressMenu, CandidatesAndRemovalsByPlaceLockAndRights) {
    // lockOpen is the "Locking: %@" string filled with the show title, and the web link title is
    // asked of the configuration instead of being written out.
    const std::string show = "menu_file_show", slide = "pdfpicker_menu_create_slidelist", rename = "menu_file_rename",
                      del = "menu_file_delete", copy = "menu_file_copy", lock = "menu_file_lock",
                      lockOpen = "Locking: menu_file_show", unlock = "menu_file_unlock", allow = "menu_file_edit_allow",
                      mail = "menu_file_mail_send", web = config->webLinkCreating(), other = "menu_file_open_other_app",
                      print = "menu_file_netprint";
    // The defaults describe a plain listing in the folder tab: nothing disabled, not in a share,
    // not editable. Rows give their values by position, so the order of the fields must not
    // change.
    struct Case {
        const char* what;
        Change change;
        Titles expected;
        bool disabled = false;
        bool inShared = false;
        const char* tab = "TABID_FOLDER";
        bool editable = false;
    };
    // Each row is best read against a neighbour. In a share, the user's own lock swaps the two
    // lock entries for unlock, whereas another user's lock takes away rename, delete, the lock
    // entries and the edit permission. A briefcase file keeps rename and delete even under
    // another's lock and without edit rights.
    const Case cases[] = {
        {"own pdf", nullptr, {show, slide, rename, del, copy, mail, web, other, print}},
        {"editable in the chat tab", nullptr, {"menu_file_edit", slide, rename, del, copy, mail, web, other},
         false, false, "TABID_CHAT", true},
        {"movie", [](auto& f) { f.displayName = "clip.mp4"; }, {"menu_file_play", rename, del, copy, mail, web, other},
         false, false, "TABID_CHAT"},
        {"trash", [](auto& f) { f.fullPath = "/.Trash./a.pdf"; }, {slide}},
        {"share, unlocked", inShareFolder,
         {show, slide, rename, del, copy, lock, lockOpen, allow, mail, web, other, print}, false, true},
        {"share, editing allowed", [](auto& f) { inShareFolder(f), f.editpermission = 1; },
         {show, slide, rename, del, copy, lock, lockOpen, "menu_file_edit_forbidden", mail, web, other, print}, false,
         true},
        {"share, locked by me", [](auto& f) { inShareFolder(f), f.lockUserId = "me"; },
         {show, slide, rename, del, copy, unlock, allow, mail, web, other, print}, false, true},
        {"share, locked by another", [](auto& f) { inShareFolder(f), f.lockUserId = "you"; },
         {show, slide, copy, mail, web, other, print}, false, true},
        {"share briefcase, read-only rights, locked by another",
         [](auto& f) { inShareFolder(f), f.canEdit = 0, f.isBriefCaseFile = true, f.lockUserId = "you"; },
         {show, slide, rename, del, copy, mail, web, other, print}, false, true},
        {"share folder favourite",
         [](auto& f) { f.displayName = "Team.folder.fvrt", inShareFolder(f); },
         {show, rename, del, copy, lock}},
        {"copied entry in a share", [](auto& f) { inShareFolder(f), f.actionType = "COPY", f.actionFileType = "0"; },
         {show, slide, copy, mail, web, other, print}, false, true},
        {"disabled list", nullptr, {show, slide, other, print}, true},
        {"no edit right", [](auto& f) { f.canEdit = 0; }, {show, slide, copy, mail, web, other, print}},
        {"offline favourite",
         [](auto& f) { f.isOffLineMode = true, f.fullPath = "/var/Documents/OffLineData/.Favorite./a.pdf"; },
         {show, slide, rename, del, other}},
        {"offline copy", [](auto& f) { f.isOffLineMode = true; }, {show, slide, other}},
        {"read-only briefcase", [](auto& f) { f.isReadOnly = true, f.isBriefCaseFile = true; },
         {show, rename, del, copy, mail, web, other}},
        {"read-only briefcase in the backup folder",
         [](auto& f) {
             // The flags equal those of the row before and just the place differs: inside the
             // backup folder rename and delete disappear.
             f.isReadOnly = true, f.isBriefCaseFile = true, f.uk = "/FILE/BackupFolder/a.pdf",
             f.fullPath = "/BackupFolder/a.pdf";
         },
         {show, copy, mail, web, other}},
        {"unknown kind", [](auto& f) { f.displayName = "a.zip"; }, {rename, del, copy, mail, web, other}, false, false,
         "TABID_CHAT"},
    };
    // Whole lists are compared, so a wrong order fails like a missing title. pdf() makes a new
    // file for each row, so no change leaks into the next.
    for (const Case& c : cases) {
        EXPECT_EQ(config->longTouchMenuItems(c.disabled, c.inShared, c.tab, pdf(c.change), c.editable), c.expected)
            << c.what;
    }
}

TEST_F(LongPressMenu, PolicyAndEditionSwitches) {
    const qv::fileInformation file = pdf(nullptr);
    auto typeZero = pdf([](auto& f) { f.displayName = "a.m4a"; });
    // Set after pdf() has returned, because its closing setFileType() would work the type out
    // again.
    typeZero.fileExt = 0;  // an audio extension keeps its show item
    EXPECT_EQ(config->longTouchMenuItems(false, false, "TABID_CHAT", typeZero, false).front(), "menu_file_show");

    // Asks for the menu anew at each call, so it reflects the switches as they stand at that
    // moment.
    const auto has = [&](const std::string& title, const std::string& tab = "TABID_FOLDER") {
        const Titles items = config->longTouchMenuItems(false, false, tab, file, false);
        return std::find(items.begin(), items.end(), title) != items.end();
    };
    EXPECT_TRUE(has("menu_file_netprint", "TABID_ALBUM"));
    EXPECT_FALSE(has("menu_file_netprint", "TABID_MEMO"));
    record->enableMail = false;
    EXPECT_FALSE(has("menu_file_mail_send"));
    record->disableSendFileToOtherApp = true;
    EXPECT_FALSE(has("menu_file_open_other_app"));
    // disableSendFileToOtherApp is still on from above, so the entry coming back for this file
    // shows that the forcing switch outranks it.
    config->isForceCanSendFileToOtherApp = true;
    auto xdw = pdf([](auto& f) { f.displayName = "a.xdw"; });
    const Titles items = config->longTouchMenuItems(false, false, "TABID_FOLDER", xdw, false);
    EXPECT_NE(std::find(items.begin(), items.end(), "menu_file_open_other_app"), items.end());
    config->currentServerVersion.set("2.1");
    EXPECT_FALSE(has("pdfpicker_menu_create_slidelist"));
}

}  // namespace
