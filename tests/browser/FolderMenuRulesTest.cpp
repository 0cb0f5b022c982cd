/*
 * Checks the rules behind the folder menu directly on records, without opening a screen. The first
 * two tests go through tables of folders and ask whether a new folder may be made there and
 * whether the folder may be deleted. The last one combines those answers with the screen's flags
 * into the list of items and the state of the button. The rules also depend on process-wide state,
 * the network status and the current settings, which the fixture installs before each test and
 * removes afterwards.
 */
#include "browser/FolderMenuRules.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "config/Settings.h"
#include "platform/net/Reachability.h"
#include "support/SessionTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace qv::test {
namespace {

using Change = std::function<void(fileInformation&)>;

// Forces a network status and installs a Settings object for the rules to read. Both are global,
// so TearDown withdraws them before the base fixture ends the session.
class FolderMenuRulesTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // Without a forced status the answers would depend on the network of the machine running
        // the tests.
        pf::Reachability::forceStatus(pf::Reachability::Status::reachableViaWiFi);
        settings = Settings::create();
        commonAppDelegate::setSettings(settings);
    }
    void TearDown() override {
        commonAppDelegate::setSettings(nullptr);
        pf::Reachability::clearForcedStatus();
        SessionTest::TearDown();
    }

    // A listed server folder at the key.
    static fileInformation folderAt(const std::string& key, const Change& change = {}) {
        // The defaults describe a folder that passes the rules as far as its key allows. Each
        // refusal in the tables then comes from the key or from the one field a case changes.
        fileInformation folder;
        folder.uk = key;
        folder.fileType = 1;
        folder.fileExt = 15;
        folder.folderid = "id-" + key;
        folder.fullPath = key;
        // Runs last so that a case can take away what was set above, such as the id. The default
        // argument is an empty function, hence the check.
        if (change) change(folder);
        return folder;
    }

    // What a folder screen lists for an empty folder: just the row leading back up. The delete
    // rule must not count that row as content.
    static FileInfoList parentRowOnly() {
        auto parent = std::make_shared<fileInformation>();
        parent->uk = "UK_FRONTFOLDER";
        return {parent};
    }

    // Kept so that a test can change the read-only paths after the settings are installed.
    std::shared_ptr<Settings> settings;
};

TEST_F(FolderMenuRulesTest, ANewFolderIsOfferedOnlyInListedWritableFoldersOnline) {
    const struct {
        const char* what;
        fileInformation folder;
        bool canMake;
    } cases[] = {
        {"root list", fileInformation(), false},
        {"My Folder root", folderAt("UK_MYFOLDER", [](auto& f) { f.folderid.reset(); }), true},
        {"Share Folder root", folderAt("UK_SHAREFOLDER"), false},
        {"a share folder", folderAt("/SHAREFOLDER/Team"), true},
        {"a writable sub-folder", folderAt("/FOLDER/Docs"), true},
        {"a read-only folder", folderAt("/SHAREFOLDER/Team/Old", [](auto& f) { f.isReadOnly = true; }), false},
        {"an offline copy", folderAt("/FOLDER/Docs", [](auto& f) { f.isOffLineMode = true; }), false},
        {"the backup folder", folderAt("/FOLDER/BackupFolder/x"), false},
        {"a confidential folder", folderAt("/SHAREFOLDER/C", [](auto& f) { f.folderid = "9_confidential_distribution"; }), false},
        {"the upload queue", folderAt("UK_UPLOADFOLDER"), false},
        {"the trash", folderAt("/FOLDER/.Trash."), false},
        {"below the trash", folderAt("/FOLDER/.Trash./old"), false},
        {"a folder without id", folderAt("/FOLDER/Docs", [](auto& f) { f.folderid.reset(); }), false},
        {"a shortcut's folder", folderAt("/FOLDER/Docs", [](auto& f) {
             // Differs from the case before it only by this option, which makes up for the missing
             // id.
             f.folderid.reset();
             f.addOptionValue(std::string("1"), "isFvrtFolderOpen");
         }), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FolderMenuRules::canMakeDir(&c.folder, false, false), c.canMake) << c.what;
    }
    // The same folder was accepted in the table, so each refusal below is due to the one condition
    // that changed.
    const fileInformation docs = folderAt("/FOLDER/Docs");
    EXPECT_FALSE(FolderMenuRules::canMakeDir(&docs, true, false)) << "the hits of a search";
    EXPECT_FALSE(FolderMenuRules::canMakeDir(&docs, false, true)) << "the file picker";
    // Stays in force until TearDown, so this check has to come last.
    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    EXPECT_FALSE(FolderMenuRules::canMakeDir(&docs, false, false)) << "no network";
}

TEST_F(FolderMenuRulesTest, OnlyAnEmptyOrdinaryFolderMayBeDeleted) {
    // The depth of a share key matters: "/SHAREFOLDER/Team" is refused and "/SHAREFOLDER/Team/Old"
    // is accepted. Making a folder inside Team is allowed all the same, so the two rules must not
    // be merged.
    const struct {
        const char* what;
        fileInformation folder;
        bool canDelete;
    } cases[] = {
        {"an empty sub-folder", folderAt("/FOLDER/Docs/Old"), true},
        {"an empty share sub-folder", folderAt("/SHAREFOLDER/Team/Old"), true},
        {"a share folder itself", folderAt("/SHAREFOLDER/Team"), false},
        {"a root key", folderAt("UK_MYFOLDER"), false},
        {"the slide folder", folderAt("/FOLDER/.MySlide."), false},
        {"the favourites", folderAt("/FOLDER/.Favorite./x"), false},
        {"below the trash", folderAt("/FOLDER/.Trash./x"), false},
        {"read-only", folderAt("/FOLDER/Docs/Old", [](auto& f) { f.isReadOnly = true; }), false},
        {"opened from a confidential folder", folderAt("/SHAREFOLDER/T/x", [](auto& f) {
             f.addOptionValue(std::string("1"), "isALCSubFolder2");
         }), false},
        {"without id", folderAt("/FOLDER/Docs/Old", [](auto& f) { f.folderid.reset(); }), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FolderMenuRules::canDeleteDir(&c.folder, parentRowOnly()), c.canDelete) << c.what;
    }
    const fileInformation old = folderAt("/FOLDER/Docs/Old");
    // A list without even the parent row counts as empty too.
    EXPECT_TRUE(FolderMenuRules::canDeleteDir(&old, {}));
    FileInfoList holding = parentRowOnly();
    // One more row is enough to refuse, even a blank record, because the rule looks at the
    // presence of rows and not at their content.
    holding.push_back(std::make_shared<fileInformation>());
    EXPECT_FALSE(FolderMenuRules::canDeleteDir(&old, holding)) << "a folder that holds a row";
    // The record's own isReadOnly is still false. The refusal comes from the path, since
    // "/FOLDER/Docs/Old" lies below "/FOLDER/Docs".
    settings->setReadOnlyPaths({"/FOLDER/Docs"});
    EXPECT_FALSE(FolderMenuRules::canDeleteDir(&old, parentRowOnly())) << "below a folder the server marked read-only";
}

TEST_F(FolderMenuRulesTest, TheItemsAndTheButtonFollowTheScreensState) {
    // This folder and list pass the delete rule, so whether the delete item appears depends only
    // on the trash switch.
    const fileInformation old = folderAt("/FOLDER/Docs/Old");
    const FileInfoList empty = parentRowOnly();
    using Action = FolderMenuRules::Action;
    auto keys = [](const FolderMenuRules::ScreenState& state) {
        std::vector<std::string> shown;
        for (const auto& item : FolderMenuRules::items(state)) shown.push_back(item.key);
        return shown;
    };
    // The state keeps pointers to the folder and the list, so both must outlive it. With trash
    // available there is no delete item, although the folder is empty.
    FolderMenuRules::ScreenState state{&old, &empty, true, true, true, true};
    EXPECT_EQ(keys(state), (std::vector<std::string>{"button_sort", "word_search", "word_folder_create"}));
    EXPECT_EQ(FolderMenuRules::items(state)[2].action, Action::createFolder);

    state.canUseTrash = false;
    EXPECT_EQ(keys(state).back(), "menu_delete_folder") << "an edition without trash";
    state.searchEnabled = state.isCanCreateFolder = state.sortBtnEnable = false;
    EXPECT_EQ(keys(state), (std::vector<std::string>{"menu_delete_folder"}));
    // The list still has one item here, so the button's state cannot be derived from whether the
    // list is empty.
    EXPECT_FALSE(FolderMenuRules::enableMenuButton(state)) << "deleting alone does not enable the button";

    // One flag is on at a time and is cleared at the end of the round, which shows that each is
    // enough by itself.
    for (bool* flag : {&state.searchEnabled, &state.isCanCreateFolder, &state.sortBtnEnable}) {
        *flag = true;
        EXPECT_TRUE(FolderMenuRules::enableMenuButton(state));
        *flag = false;
    }
}

}  // namespace
}  // namespace qv::test
