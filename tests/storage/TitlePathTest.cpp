// The title above a folder list, with keys shown as themselves.
#include "storage/facade/StorageServiceLogic.h"

#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "AccountSandboxTest.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace qv {
namespace {

class TitlePathTest : public test::AccountSandboxTest {
protected:
    void SetUp() override {
        AccountSandboxTest::SetUp();
        // Settings are made after the base set-up and handed to the application delegate; TearDown
        // takes them out again before the base cleans up.
        settings = Settings::create();
        commonAppDelegate::setSettings(settings);
    }
    void TearDown() override {
        commonAppDelegate::setSettings(nullptr);
        AccountSandboxTest::TearDown();
    }
    // Builds the smallest file info a title needs, the key and the off-line switch as "1" or "0".
    // Null prefixes stand for an edition without any.
    static std::optional<std::string> title(const std::string& uk, const std::string& tab, bool offline = false,
                                            const std::map<std::string, std::string>* prefixes = nullptr) {
        return StorageServiceLogic::titlePathFromFileInfo({{"uk", uk}, {"isOffLineMode", offline ? "1" : "0"}}, tab,
                                                          prefixes);
    }

    std::shared_ptr<Settings> settings;
};

constexpr const char* kFolderTab = "TABID_FOLDER";
constexpr const char* kAlbumTab = "TABID_ALBUM";

TEST_F(TitlePathTest, FolderAndPhotoTabsOffLineAndTrash) {
    const std::string my = "folder_name_myfolder2";
    const std::string off = "folder_name_offlinefolder2";
    struct Case {
        std::string uk;
        std::string tab;
        bool offline;
        std::optional<std::string> title;
    };
    // The root of the key and the known store names are replaced by label keys, and other
    // components stay as they are. /FOLDER/.Favorite./x becomes the folder label, the favorites
    // label and x. The tab matters: /FOLDER/Photos/2024/05 starts from the album label in the
    // album tab, but keeps Photos as an ordinary folder in the folder tab. /FOLDER itself has no
    // title in the album tab, off line or not. Off line, the off-line label goes in front, and a
    // key that already starts with /OFFLINEFOLDER gets it only once.
    const Case cases[] = {
        {"UK_MYFOLDER", kFolderTab, false, my},
        {"/FOLDER/Projects/2024", kFolderTab, false, my + "/Projects/2024"},
        {"/FOLDER/.Favorite./x", kFolderTab, false, my + "/folder_name_favoritefolder2/x"},
        {"/FOLDER/.MySlide./deck", kFolderTab, false, my + "/pdfpicker_root_myslide/deck"},
        {"UK_SLIDEFOLDER", kFolderTab, false, my + "/pdfpicker_root_myslide"},
        {"/FOLDER/Photos/2024/05", kAlbumTab, false, "folder_name_myalbum2/2024/05"},
        {"/FOLDER/Photos/2024/05", kFolderTab, false, my + "/Photos/2024/05"},
        {"/FOLDER/Memo/", "TABID_MEMO", false, "folder_name_mymemo2"},
        {"/SHAREFOLDER/Team/a", kFolderTab, false, "folder_name_sharefolder2/Team/a"},
        {"/FOLDER", kFolderTab, false, my},
        {"/FOLDER", kAlbumTab, false, std::nullopt},
        {"", kFolderTab, false, std::nullopt},
        {"/FOLDER/x", kFolderTab, true, off + "/" + my + "/x"},
        {"/OFFLINEFOLDER/FOLDER/x", kFolderTab, true, off + "/" + my + "/x"},
        {"UK_OFFLINE_BRIEFCASEFOLDER", kFolderTab, true, off + "/folder_name_briefcase"},
        {"/FOLDER", kAlbumTab, true, std::nullopt},
        {"/FOLDER/.Trash./a", kFolderTab, false, my + "/folder_name_trash/a"},
        {"/SHAREFOLDER/Team/.Trash.", kFolderTab, true, off + "/folder_name_sharefolder2/Team/folder_name_trash"},
    };
    for (const Case& c : cases) EXPECT_EQ(title(c.uk, c.tab, c.offline), c.title) << c.uk << " " << c.tab;

    // Without the trash feature, .Trash. is treated as an ordinary name and shown unchanged.
    config->canUseTrash = false;
    EXPECT_EQ(title("/FOLDER/.Trash./a", kFolderTab), my + "/.Trash./a");
    // A file info without a key has no title, just like the empty key in the table.
    EXPECT_EQ(StorageServiceLogic::titlePathFromFileInfo({}, kFolderTab, nullptr), std::nullopt);
}

TEST_F(TitlePathTest, ChosenFoldersAndTheEditionsPrefixes) {
    // The chosen folders are written to the account record and read back through the settings. The
    // special keys then take the title of the folder they point to, so UK_TODAYALBUM shows a
    // shared folder even in the album tab.
    record->uploadFolderOfAlbum.set("/SHAREFOLDER/Team/Trip");
    record->uploadFolderOfFvrt.set("/FOLDER/Links");
    EXPECT_EQ(settings->uploadFolderOfAlbum(), "/SHAREFOLDER/Team/Trip");
    EXPECT_EQ(title("UK_TODAYALBUM", kAlbumTab), "folder_name_sharefolder2/Team/Trip");
    EXPECT_EQ(title("UK_FVRTFOLDER", kFolderTab), "folder_name_myfolder2/Links");

    // In the folder tab the edition's prefixes replace table rows and then the title's prefix.
    const std::map<std::string, std::string> prefixes{{"/SHAREFOLDER", "Shared"}, {"folder_name_myfolder2/Co", "Company"}};
    EXPECT_EQ(title("/SHAREFOLDER/Team/a", kFolderTab, false, &prefixes), "Shared/Team/a");
    // Here the replacement works on the finished title: /FOLDER/Co/x first becomes
    // folder_name_myfolder2/Co/x, and then its beginning folder_name_myfolder2/Co is exchanged for
    // Company.
    EXPECT_EQ(title("/FOLDER/Co/x", kFolderTab, false, &prefixes), "Company/x");
    EXPECT_EQ(title("/SHAREFOLDER/Team/a", kAlbumTab, false, &prefixes), "folder_name_sharefolder2/Team/a");
}

}  // namespace
}  // namespace qv
