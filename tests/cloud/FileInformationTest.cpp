/*
 * Checks the file record, from its archive form, copies and comparison to the access type, folder
 * tests and shown names it derives from its fields, and then the maps that tie share folders to
 * ids and owners. The archive tests send a fully filled record through encoding and decoding and
 * compare the results. The share folder maps are reached through static functions, so their
 * entries are shared by the whole process, and the confidential folder test fills them before it
 * asks a record about itself.
 */
#include "CloudServiceSDK/CloudService/CloudAppHooks.h"
#include "CloudServiceSDK/CloudService/CloudArchive.h"
#include "CloudServiceSDK/CloudService/ShareFolderMaps.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "CloudTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace qv {
namespace {

using test::fileRecord;
using test::folderRecord;

class FileInformationTest : public test::CloudSandboxTest {
protected:
    // Every archived field set to a value that differs from its initial one.
    static std::shared_ptr<fileInformation> fullRecord() {
        auto r = std::make_shared<fileInformation>();
        r->fileId = "id";
        r->fileType = 1;
        // 1 TiB, which does not fit in 32 bits, so a size cut short on its way through the archive
        // would show.
        r->fileSize = 1ull << 40;
        r->displayName = "名前.txt";
        r->lastModifiedTime = "Sun, 06 Nov 1994 08:49:37 GMT";
        r->accessiBility = "acc";
        r->fullPath = "/a/名前.txt";
        r->isEmpty = true;
        r->fileExt = 5;
        r->uk = "/FOLDER/a";
        r->folderid = "fid";
        r->fatherid = "pid";
        r->author = "au";
        r->deviceid = "dev";
        r->cryptoFileName = "crypt";
        r->canEdit = 1;
        r->editpermission = 1;
        r->timestamp = "1700000000000";
        r->ownername = "on";
        r->creationdate = "cd";
        r->owner = "ow";
        r->authorname = "an";
        r->offlineflg = 2;
        r->expiretime = 48;
        r->isOffLineMode = true;
        r->lockUserId = "lu";
        r->lockUserName = "ln";
        r->lockStartTime = "ls";
        r->actionType = "COPY";
        r->actionFileType = "1";
        r->actionProgress = "50%";
        r->actionSrc = "src";
        r->actionDest = "dst";
        r->originalPath = "/orig";
        r->preAuthorname = "pan";
        r->preAuthor = "pa";
        r->preModified = "pm";
        r->isBinder = true;
        r->isBriefCaseFile = true;
        r->isBriefCaseFileDownloaded = true;
        return r;
    }

    // Encodes the record to bytes and builds a new one from them, letting the decoder accept only
    // the classes the archive allows. The result is null both when the bytes are refused and when
    // initWithCoder() refuses the decoded value, so callers assert it before use.
    static std::shared_ptr<fileInformation> throughArchive(const fileInformation& record) {
        const auto bytes = pf::KeyedArchive::encode(record.archived());
        const auto decoded = pf::KeyedArchive::decode(bytes, CloudArchive::allowedClasses());
        return decoded ? fileInformation::initWithCoder(*decoded) : nullptr;
    }
};

TEST_F(FileInformationTest, InitialValues) {
    fileInformation record;
    EXPECT_EQ(record.offlineflg, -1);
    EXPECT_EQ(record.expiretime, -1);
    EXPECT_TRUE(record.imgThumnails().empty());
    EXPECT_FALSE(record.option);
    EXPECT_TRUE(record.isFile());
    EXPECT_TRUE(record.isNullFileInfo());
}

// The read-only flag, the search flag and the options are set on purpose before encoding: they
// must neither add to the archived fields nor come back after decoding.
TEST_F(FileInformationTest, ArchiveKeepsEveryArchivedField) {
    const auto original = fullRecord();
    original->isReadOnly = true;
    original->isSearchResult = true;
    original->addOptionValue("1", "isUploadFile");
    pf::Value::Dictionary fields;
    original->encodeFields(fields);
    // fullRecord() assigns exactly 40 fields. A newly archived field has to be given a value there
    // and counted here, or the round trip does not prove that it survives.
    EXPECT_EQ(fields.size(), 40u);

    const auto decoded = throughArchive(*original);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->compareFileInformation(*original));
    // Encoding the decoded record again compares every archived field, including those that
    // compareFileInformation() might pass over.
    pf::Value::Dictionary again;
    decoded->encodeFields(again);
    EXPECT_EQ(again, fields);
    EXPECT_FALSE(decoded->isReadOnly);
    EXPECT_FALSE(decoded->isSearchResult);
    EXPECT_FALSE(decoded->option);
}

// A record built from an archive that lacks a number gets 0, while a newly constructed one has -1
// in offlineflg and expiretime. Missing text stays without a value instead of becoming an empty
// string. An archived object of another class, or a plain value, gives no record at all.
TEST_F(FileInformationTest, DecodingStartsFromZeroValuesAndRefusesOtherClasses) {
    const auto decoded =
        fileInformation::initWithCoder(pf::KeyedArchive::object(CloudArchive::kFileInformation, {{"uk", "/FOLDER"}}));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->offlineflg, 0);
    EXPECT_EQ(decoded->expiretime, 0);
    EXPECT_EQ(decoded->fileId, std::nullopt);
    EXPECT_TRUE(decoded->imgThumnails().empty());
    EXPECT_FALSE(fileInformation::initWithCoder(pf::KeyedArchive::object("TaskInfo", {})));
    EXPECT_FALSE(fileInformation::initWithCoder(pf::Value("text")));
}

// The two ways of copying differ. copy() keeps the read-only flag but drops the options and the
// url; copyObjectDeep() takes the url over and shares the options dictionary with its source, yet
// leaves indexThumnail at 0.
TEST_F(FileInformationTest, CopiesAndComparisons) {
    const auto original = fullRecord();
    original->isReadOnly = true;
    original->url = "file:///x";
    original->addOptionValue("1", "isMenuCut");
    original->indexThumnail = 9;

    const auto copied = original->copy();
    EXPECT_TRUE(copied->compareFileInformation(*original));
    EXPECT_TRUE(copied->isReadOnly);
    EXPECT_FALSE(copied->option);
    EXPECT_FALSE(copied->url);

    fileInformation deep;
    deep.copyObjectDeep(*original);
    EXPECT_EQ(deep.url, "file:///x");
    EXPECT_EQ(deep.indexThumnail, 0);
    deep.addOptionValue("1", "isFvrtFolderOpen");  // one shared dictionary
    EXPECT_EQ(original->optionText("isFvrtFolderOpen"), "1");
    // Setting an option to no value through the copy also clears it in the original, where it then
    // reads as empty text.
    deep.addOptionValue(std::nullopt, "isMenuCut");
    EXPECT_EQ(original->optionText("isMenuCut"), "");

    // A field without a value and one holding empty text count as different, so code that fills in
    // "" for a missing id changes the outcome of a comparison.
    fileInformation nilId, emptyId;
    emptyId.fileId = "";
    EXPECT_FALSE(nilId.compareFileInformation(emptyId));
    nilId.isReadOnly = true;  // not compared
    EXPECT_TRUE(nilId.compareFileInformation(fileInformation()));
}

TEST_F(FileInformationTest, AccessTypeAndTests) {
    struct Case {
        bool readOnly, offline;
        int64_t canEdit, editpermission, expected;
    };
    // A read-only or offline record gives 3 whatever its rights say: the first case has canEdit 1
    // and still gives 3. Otherwise canEdit gives 1, even with editpermission set as in the third
    // case; editpermission alone gives 2, and neither gives 3.
    for (const auto& c : {Case{false, true, 1, 0, 3}, Case{true, false, 1, 1, 3}, Case{false, false, 1, 1, 1},
                          Case{false, false, 0, 1, 2}, Case{false, false, 0, 0, 3}}) {
        fileInformation record;
        record.isReadOnly = c.readOnly;
        record.isOffLineMode = c.offline;
        record.canEdit = c.canEdit;
        record.editpermission = c.editpermission;
        EXPECT_EQ(record.accessType(), c.expected);
    }
    auto shortcut = fileRecord("/FILE/x", "/x", "x.folder.fvrt");
    EXPECT_TRUE(shortcut->isShortCutOfFolder());
    EXPECT_FALSE(shortcut->isShortCutOfFile());
    // The shortcut ending counts only at the end of the name, so a .fvrt in the middle makes
    // neither kind of shortcut.
    shortcut->displayName = "x.fvrt.txt";
    EXPECT_FALSE(shortcut->isShortCutOfFolder() || shortcut->isShortCutOfFile());

    EXPECT_TRUE(folderRecord("/FOLDER/.Trash.")->isTrashFolder());
    // Only the trash folder itself passes the test; a folder inside it does not.
    EXPECT_FALSE(folderRecord("/FOLDER/.Trash./a")->isTrashFolder());
    EXPECT_TRUE(folderRecord("/SHAREFOLDER/team/.Trash.")->isTrashFolder());
    EXPECT_TRUE(folderRecord("/SHAREFOLDER/x")->isShareFileOrFolder());
    // The path alone is not enough: a file record with a /SHAREFOLDER path is not taken for a
    // shared item.
    EXPECT_FALSE(fileRecord("/SHAREFOLDER/x", "/x")->isShareFileOrFolder());
    EXPECT_TRUE(fullRecord()->isCopyingStatus());
}

TEST_F(FileInformationTest, ShownNames) {
    auto favourite = folderRecord("/FOLDER/.Favorite.");
    // The map offers "mine" for the favourites folder, but the built-in name wins over it. An
    // ordinary folder such as /FOLDER/x does take its name from the map.
    const std::map<std::string, std::string> names = {{"/FOLDER/.Favorite.", "mine"}, {"/FOLDER/x", "X"}};
    EXPECT_EQ(favourite->displayNameShow(&names), "folder_name_favoritefolder2");
    EXPECT_EQ(folderRecord("/FOLDER/x")->displayNameShow(&names), "X");
    auto trash = folderRecord("/FOLDER/.Trash.");
    trash->displayName = ".Trash.";
    EXPECT_EQ(trash->displayNameShow(), "folder_name_trash");
    // With the trash switched off, the folder falls back to its own displayName. The hook is
    // static and would outlive this test, so it is reset right after the check.
    CloudAppHooks::setCanUseTrash([] { return false; });
    EXPECT_EQ(trash->displayNameShow(), ".Trash.");
    CloudAppHooks::setCanUseTrash(nullptr);
    // Both endings go: "a.pdf.fvrt" is shown as "a", without the .pdf of the file it points to.
    auto shortcut = fileRecord("/FILE/a.pdf.fvrt", "/a.pdf.fvrt", "a.pdf.fvrt");
    shortcut->fileExt = fileInformation::kFileExtShortCut;
    EXPECT_EQ(shortcut->displayNameShow(), "a");
    auto confidential = folderRecord("/SHAREFOLDER/c");
    confidential->folderid = "x_sharefolder_confidential_distribution";
    EXPECT_EQ(confidential->displayNameShow(), "confidential_distro_folder");
}

// The key is registered as plain text, "/A B", while the records carry percent-encoded paths, so
// the path is decoded before it is matched. A match must end at a folder boundary: "/A B/sub" lies
// below the key, but "/A BC" merely begins with the same letters. The same path under /FOLDER, or
// on a file record, does not count.
TEST_F(FileInformationTest, ConfidentialFoldersMatchAKeyOrBelowIt) {
    ShareFolderMaps::setID("f1_confidential_distribution", "/A B");
    EXPECT_TRUE(folderRecord("/SHAREFOLDER/A%20B")->isACLFolder());
    EXPECT_TRUE(folderRecord("/SHAREFOLDER/A%20B/sub")->isACLFolder());
    EXPECT_FALSE(folderRecord("/SHAREFOLDER/A%20BC")->isACLFolder());
    EXPECT_FALSE(folderRecord("/FOLDER/A B")->isACLFolder());
    EXPECT_FALSE(fileRecord("/SHAREFILE/A%20B/x", "/A B/x")->isACLFolder());
    // A registered folder id is enough even when the path matches no key. The f2 id has the same
    // ending but was not registered, so the ending alone does not qualify.
    auto byId = folderRecord("/SHAREFOLDER/other");
    byId->folderid = "f1_confidential_distribution";
    EXPECT_TRUE(byId->isACLFolder());
    byId->folderid = "f2_confidential_distribution";
    EXPECT_FALSE(byId->isACLFolder());
}

TEST_F(FileInformationTest, ShareFolderMapsLookUpDecodedPaths) {
    ShareFolderMaps::setID("id1", "/A B");
    ShareFolderMaps::setID("id2", "/C");
    EXPECT_EQ(ShareFolderMaps::idWithACLPath("/SHAREFOLDER/A%20B"), "id1");
    EXPECT_EQ(ShareFolderMaps::idWithACLPath("/FOLDER/A%20B"), std::nullopt);
    // A second id set for the same folder wins the lookup from then on, and the entry of the other
    // folder stays as it was.
    ShareFolderMaps::setID("id3", "/A B");
    EXPECT_EQ(ShareFolderMaps::idWithACLPath("/SHAREFOLDER/A%20B"), "id3");
    EXPECT_EQ(ShareFolderMaps::idWithACLPath("/SHAREFOLDER/C"), "id2");

    const pf::Value::Dictionary owner = {{"owner", "u1"}, {"ownername", "User"}};
    ShareFolderMaps::setUserID(owner, "/dept");
    // A file path finds the owner of the folder that holds it: "/SHAREFILE/dept/doc.txt" leads to
    // the entry for "/dept". The same path under /FILE finds nothing.
    EXPECT_EQ(ShareFolderMaps::userIDWithVirtualPath("/SHAREFILE/dept/doc.txt"), owner);
    EXPECT_EQ(ShareFolderMaps::userIDWithVirtualPath("/SHAREFOLDER/dept"), owner);
    EXPECT_EQ(ShareFolderMaps::userIDWithVirtualPath("/FILE/dept/doc.txt"), std::nullopt);
}

// Four threads each set 20 folders with names of their own, so an update lost between threads
// leaves fewer than 80 entries. The exact count also requires the map to be empty when the test
// starts.
TEST_F(FileInformationTest, ShareFolderMapEntriesSetOnSeveralThreadsAreAllKept) {
    std::vector<std::thread> listings;
    for (int t = 0; t < 4; ++t) {
        listings.emplace_back([t] {
            for (int i = 0; i < 20; ++i) {
                const std::string folder = "/T" + std::to_string(t) + "-" + std::to_string(i);
                ShareFolderMaps::setID("id" + folder, folder);
            }
        });
    }
    for (auto& listing : listings) listing.join();
    const auto ids = ShareFolderMaps::aclFolderMap();
    EXPECT_EQ(ids.size(), 80U);
    EXPECT_EQ(ShareFolderMaps::idWithACLPath("/SHAREFOLDER/T3-19"), "id/T3-19");
}

// Noting the same account again keeps the entries, while a different user under the same "C1"
// empties both the id map and the owner map, so one user's folders are not looked up for the next.
TEST_F(FileInformationTest, ShareFolderMapsAreClearedForAnotherAccount) {
    ShareFolderMaps::noteAccount("C1", "alice");
    ShareFolderMaps::setID("id1", "/A");
    ShareFolderMaps::setUserID({{"owner", "u"}}, "/V");
    ShareFolderMaps::noteAccount("C1", "alice");
    EXPECT_EQ(ShareFolderMaps::idWithACLPath("/SHAREFOLDER/A"), "id1");
    ShareFolderMaps::noteAccount("C1", "bob");
    EXPECT_EQ(ShareFolderMaps::idWithACLPath("/SHAREFOLDER/A"), std::nullopt);
    EXPECT_EQ(ShareFolderMaps::userIDWithVirtualPath("/SHAREFOLDER/V"), std::nullopt);
    ShareFolderMaps::setID("id1", "/A");
    ShareFolderMaps::clearACLInfo();
    EXPECT_TRUE(ShareFolderMaps::aclFolderMap().empty());
}

}  // namespace
}  // namespace qv
