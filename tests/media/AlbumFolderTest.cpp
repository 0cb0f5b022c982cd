// The album as a folder screen: the calendar's date jump, the root rows, the long-press filter.

#include "support/NavigationEmulatorTest.h"

#include "browser/ReservedFolderRows.h"
#include "media/AlbumViewController.h"
#include "screens/ScreenRegistry.h"
#include "storage/facade/FileKindIcons.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

// The registry is static, so a maker installed by another test outlives it; passing nullptr
// replaces that maker. The jump must then be empty and its open callback unset, so a caller can
// tell from empty() that there is no screen to push.
TEST(DateFolderJump, NothingInstalledMakesAnEmptyJump) {
    ScreenRegistry::installDateFolder(DateFolderKind::album, nullptr);  // what an earlier test's start-up installed
    const auto jump = ScreenRegistry::makeDateFolder(DateFolderKind::album, std::make_shared<fileInformation>());
    EXPECT_TRUE(jump.empty());
    EXPECT_FALSE(jump.open);
}

class AlbumFolderTest : public NavigationEmulatorTest {};

TEST_F(AlbumFolderTest, TheDateJumpPushesTheAlbumAndOpensTheDaysFolder) {
    const auto photos = folder("", "Photos");
    // The calls nest from the inside out, each taking its parent's id, so this builds
    // Photos/2026/12/13 and keeps the innermost folder. The target below names the same place by
    // path, and the jump has to find it there.
    const auto day = folder(folder(folder(photos.id, "2026").id, "12").id, "13");
    file(day.id, "20261213090507_009.jpg", "jpeg");
    auto target = std::make_shared<fileInformation>();
    target->uk = "/FOLDER/Photos/2026/12/13";
    target->fileType = 1;

    const auto jump = ScreenRegistry::makeDateFolder(DateFolderKind::album, target);
    ASSERT_FALSE(jump.empty());
    auto album = std::dynamic_pointer_cast<AlbumViewController>(jump.screen);
    ASSERT_TRUE(album);
    // Order matters: the jump hands over a screen and a separate open step. The screen is pushed
    // and settled first, then open() moves it into the target folder.
    navigation->pushViewController(jump.screen, false);
    driver.settle();
    jump.open();
    driver.settle();
    EXPECT_EQ(fileInformation::textOf(album->currentDirInfo->uk), "/FOLDER/Photos/2026/12/13");
    ASSERT_EQ(album->dataArray.size(), 2u);  // the parent row and the photo
    EXPECT_EQ(fileInformation::textOf(album->dataArray[1]->displayName), "20261213090507_009.jpg");
    EXPECT_EQ(album->title(), "button_album");
}

TEST_F(AlbumFolderTest, TheRootListAndADateIndex) {
    AlbumViewController atRoot;
    ASSERT_EQ(atRoot.dataArray.size(), 3u);
    EXPECT_EQ(fileInformation::textOf(atRoot.dataArray[0]->uk), AlbumViewController::kTodayAlbum);
    EXPECT_EQ(fileInformation::textOf(atRoot.dataArray[1]->uk), "UK_MYALBUM");
    EXPECT_EQ(fileInformation::textOf(atRoot.dataArray[2]->uk), ReservedFolderRows::kUploadFolder);
    EXPECT_EQ(atRoot.tabID, "TABID_ALBUM");

    // No value, an empty string and "-1" all mean that no date was chosen, so neither path is set.
    for (const std::optional<std::string>& none : {std::optional<std::string>(), std::optional<std::string>(""),
                                                   std::optional<std::string>("-1")}) {
        AlbumViewController undated(none);
        EXPECT_TRUE(undated.jumpPath.empty());
        EXPECT_TRUE(undated.requestFolderPath().empty());
    }
    // Underscores become slashes, so 2024_05_01 gives 2024/05/01, and the request puts
    // /FOLDER/Photos/ in front of it.
    AlbumViewController dated(std::optional<std::string>("2024_05_01"));
    EXPECT_EQ(dated.jumpPath, "2024/05/01");
    EXPECT_EQ(dated.requestFolderPath(), "/FOLDER/Photos/2024/05/01");
}

TEST_F(AlbumFolderTest, ALongPressMenuOnlyForPicturesAndMovies) {
    AlbumViewController album;
    struct Case {
        int64_t kind;
        bool menu;
    };
    for (const Case c : {Case{FileKindIcons::kKindPicture, true}, Case{FileKindIcons::kKindMovie, true},
                         Case{FileKindIcons::kKindPdf, false}, Case{FileKindIcons::kKindMemo, false},
                         Case{FileKindIcons::kKindUploadEntry, false}}) {
        fileInformation row;
        row.fileExt = c.kind;
        EXPECT_EQ(album.filterLongTouch(row), c.menu) << c.kind;
    }
}

TEST_F(AlbumFolderTest, TheTodayRowJumpsToAChosenUploadFolderOnly) {
    AlbumViewController album;
    fileInformation today;
    today.uk = std::string(AlbumViewController::kTodayAlbum);
    EXPECT_FALSE(album.isJumpToUploadSetFolder(today));
    // The album was made before this setting changed, so the check has to read the record at each
    // call.
    record->uploadFolderOfAlbum.set("/SHAREFOLDER/Team");
    EXPECT_TRUE(album.isJumpToUploadSetFolder(today));
    // The upload folder is still set here, which shows that the row's own key decides as well.
    fileInformation other;
    other.uk = "UK_MYALBUM";
    EXPECT_FALSE(album.isJumpToUploadSetFolder(other));
}

}  // namespace
}  // namespace qv::test
