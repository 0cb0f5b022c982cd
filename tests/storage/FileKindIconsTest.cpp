/*
 * Checks how file and folder records are turned into kinds, icon names and access icons, online
 * and for copies kept on the device. The helpers build records and run setFileType on them, so the
 * stored kind follows from the name and from whether the record is a folder. The first fixture
 * covers rules that depend on names, paths, permissions and configuration. The second adds an
 * offline engine with two jobs and a briefcase, whose lists and timestamps decide whether an icon
 * gets an update or a delete mark.
 */
#include "storage/facade/StorageServiceLogic.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "config/Settings.h"
#include "storage/offline/JobObject.h"
#include "storage/offline/OffLineBatchThread.h"
#include "support/SessionTestSupport.h"

#include <gtest/gtest.h>

namespace {

using qv::StorageServiceLogic;
using Record = std::shared_ptr<qv::fileInformation>;

// setFileType runs last because it derives fileExt from the name and file type set above it.
// fullPath stays unset, so a test that matches by path has to fill it in.
Record file(const std::string& uk, const std::string& name, bool offline = false) {
    auto record = std::make_shared<qv::fileInformation>();
    record->uk = uk;
    record->displayName = name;
    record->fileType = 0;
    record->isOffLineMode = offline;
    StorageServiceLogic::setFileType(*record);
    return record;
}

// Starts as a file and is then turned into a folder. A key without a slash becomes the whole
// display name, since npos + 1 is 0.
Record folder(const std::string& uk, bool offline = false, const std::string& fullPath = "") {
    auto record = file(uk, uk.substr(uk.rfind('/') + 1), offline);
    record->fileType = 1;
    if (!fullPath.empty()) record->fullPath = fullPath;
    // The second call is needed: file() had already stored a file's kind, 8 for "scan.pdf", and
    // the folder type now makes it 15.
    StorageServiceLogic::setFileType(*record);
    return record;
}

class FileKinds : public qv::test::SessionTest {};

TEST_F(FileKinds, NamesGiveTheirKindAndIconWhateverTheCase) {
    struct Case {
        const char* name;
        int64_t kind;
        const char* icon;
    };
    // The last extension decides, in either case, so "archive.tar.gz" is unknown. A bare ".pdf"
    // counts as a name without extension. A shortcut is kind 21 throughout, while its icon follows
    // the inner extension: "report.pdf.fvrt" gives icon_pdf_fvrt.png.
    const Case cases[] = {
        {"scan.PDF", 8, "icon_pdf.png"},       {"photo.JPeg", 2, "icon_picture.png"},
        {"clip.m4a", 3, "icon_movie.png"},     {"voice.wav", 3, "icon_movie.png"},
        {"voice.caf", 6, "icon_audio.png"},    {"notes.txt", 5, "icon_memo.png"},
        {"letter.docx", 7, "icon_word.png"},   {"sheet.XLSX", 9, "icon_excel.png"},
        {"a.xbd", 12, "icon_xbd.png"},         {"a.xdw", 13, "icon_xdw.png"},
        {"deck.pptx", 14, "icon_powerpoint.png"}, {"page.htm", 22, "icon_html.png"},
        {"form.ehtml", 23, "icon_ehtml.png"},  {"table.csv", 24, "icon_csv.png"},
        {"show.slist", 25, "icon_slide.png"},  {"README", 0, "icon_other.png"},
        {"archive.tar.gz", 0, "icon_other.png"}, {".pdf", 0, "icon_other.png"},
        {"report.pdf.fvrt", 21, "icon_pdf_fvrt.png"}, {"team.folder.fvrt", 21, "icon_folder_fvrt.png"},
        {"odd.fvrt", 21, "icon_other_fvrt.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StorageServiceLogic::getFileTypeByFileName(c.name), c.kind) << c.name;
        EXPECT_EQ(StorageServiceLogic::getFileImageByFileName(c.name, false), c.icon) << c.name;
        EXPECT_EQ(StorageServiceLogic::getFileImageByFileInfoOnLine(*file("/FILE/x", c.name)), c.icon) << c.name;
        EXPECT_EQ(file("/FILE/x", c.name)->fileExt, c.kind) << c.name;
    }
    // The second argument replaces the icon by the null one, even for a name with a known kind.
    EXPECT_EQ(StorageServiceLogic::getFileImageByFileName("scan.pdf", true), "icon_null.png");

    // Without the shortcut feature, fvrt is an unknown extension: the kind drops from 21 to 0 and
    // the inner "pdf" no longer counts.
    config->hasShortCut = false;
    EXPECT_EQ(StorageServiceLogic::getFileTypeByFileName("report.pdf.fvrt"), 0);
    EXPECT_EQ(StorageServiceLogic::getFileImageByFileName("report.pdf.fvrt", false), "icon_other.png");
}

TEST_F(FileKinds, RecordsOfFoldersAndTheOfflineFavouritesHaveTheirOwnKind) {
    EXPECT_EQ(StorageServiceLogic::getFileTypeByFileInfo(*folder("/FOLDER/scan.pdf")), 15);
    EXPECT_EQ(folder("/FOLDER/scan.pdf")->fileExt, 15);
    // The key alone makes this record kind 21 when the whole record is asked; its name would make
    // it a PDF.
    const auto favourites = file("UK_OFFLINE_FVRTFOLDER_FILE", "report.pdf");
    EXPECT_EQ(StorageServiceLogic::getFileTypeByFileInfo(*favourites), 21);
    EXPECT_EQ(favourites->fileExt, 8);  // setFileType reads only the name
}

// Kind 12 is refused until the configuration forces it. The forced range is 11 to 13, and its
// neighbours 10 and 14 mark the edges.
TEST_F(FileKinds, OnlyFixedDocumentKindsAreForcedToOtherApplications) {
    EXPECT_FALSE(StorageServiceLogic::fileCanSendFileToOtherApp(12));
    config->isForceCanSendFileToOtherApp = true;
    for (const int64_t kind : {11, 12, 13}) EXPECT_TRUE(StorageServiceLogic::fileCanSendFileToOtherApp(kind)) << kind;
    for (const int64_t kind : {0, 8, 10, 14}) EXPECT_FALSE(StorageServiceLogic::fileCanSendFileToOtherApp(kind)) << kind;
}

TEST_F(FileKinds, FolderIconsFollowReadOnlyPathsTrashFavouritesAndShares) {
    auto settings = qv::Settings::create();
    // The list mixes an entry with a trailing slash and entries without one, and includes the
    // trash and the backup folder, whose icons do not simply follow the read-only rule.
    settings->setReadOnlyPaths({"/FOLDER/Team", "/FOLDER/.Trash.", "/FOLDER/BackupFolder", "/SHAREFOLDER/7/"});
    qv::commonAppDelegate::setSettings(settings);
    struct Case {
        Record record;
        const char* icon;
    };
    // "/FOLDER/Team" covers "Team/Sub" but not "TeamB". The offline flag outweighs read-only, and
    // the backup folder keeps the plain icon although it is listed. The two trash icons are
    // expected without a ".png" ending.
    const Case cases[] = {
        {folder("/FOLDER/Team"), "icon_folder_readonly.png"},
        {folder("/FOLDER/Team/Sub"), "icon_folder_readonly.png"},
        {folder("/FOLDER/TeamB"), "icon_folder.png"},
        {folder("/FOLDER/Team", true), "icon_folder_offline.png"},
        {folder("/FOLDER/BackupFolder"), "icon_folder.png"},
        {folder("/FOLDER/BackupFolder/2024"), "icon_folder.png"},
        {folder("/FOLDER/.Trash."), "icon_folder_readonly_trash"},
        {folder("/SHAREFOLDER/7/Docs"), "icon_folder_readonly.png"},
        {folder("/SHAREFOLDER/8/.Trash."), "icon_folder_trash"},
        {folder("/SHAREFOLDER/8/Docs"), "icon_folder_share.png"},
        {folder("/SHAREFOLDER"), "icon_folder_share.png"},
        {folder("UK_SHAREFOLDER"), "icon_folder_share.png"},
        {folder("UK_FVRTFOLDER"), "icon_folder_fvrt.png"},
        {folder("/FOLDER/.Favorite."), "icon_folder_fvrt.png"},
        {folder("UK_OFFLINE_FVRTFOLDER", true), "icon_folder_offline_fvrt.png"},
        {folder("/FOLDER/Plain"), "icon_folder.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StorageServiceLogic::getFolderImageByFileInfo(*c.record), c.icon) << *c.record->uk;
    }
    // With the trash disabled, a ".Trash." folder in a share is treated like any other shared
    // folder.
    config->canUseTrash = false;
    EXPECT_EQ(StorageServiceLogic::getFolderImageByFileInfo(*folder("/SHAREFOLDER/8/.Trash.")), "icon_folder_share.png");

    const auto favourites = folder("UK_FVRTFOLDER");
    EXPECT_EQ(StorageServiceLogic::getFolderImageByFileInfoIphoneInfoPath(*favourites), "icon_folder_fvrt.png");
    // Once an upload folder for favourites is set, the favourites root shows the plain folder icon
    // in this variant. An offline record gets the offline folder icon, not the offline favourites
    // one.
    record->uploadFolderOfFvrt.set("/FOLDER/Links");
    EXPECT_EQ(StorageServiceLogic::getFolderImageByFileInfoIphoneInfoPath(*favourites), "icon_folder.png");
    EXPECT_EQ(StorageServiceLogic::getFolderImageByFileInfoIphoneInfoPath(*folder("UK_FVRTFOLDER", true)),
              "icon_folder_offline.png");
}

// The match ends at a path separator, so "BackupFolder2" is outside. A file below the folder does
// not count either, because the question is asked about folders.
TEST_F(FileKinds, BackupFolderIsTheFolderAndWhatLiesBelowIt) {
    EXPECT_TRUE(StorageServiceLogic::isBackupFolder(*folder("/FOLDER/BackupFolder")));
    EXPECT_TRUE(StorageServiceLogic::isBackupFolder(*folder("/FOLDER/BackupFolder/2024")));
    EXPECT_FALSE(StorageServiceLogic::isBackupFolder(*folder("/FOLDER/BackupFolder2")));
    EXPECT_FALSE(StorageServiceLogic::isBackupFolder(*file("/FOLDER/BackupFolder/a.txt", "a.txt")));
}

TEST_F(FileKinds, ReadOnlyPrefixCoversBelowButNotSiblings) {
    struct Case {
        const char* path;
        const char* readonlyPath;
        bool covered;
    };
    // A match must end at a separator or at the end of the path: "/FOLDER/AB" starts with the
    // characters of "/FOLDER/A" and is still not covered. An empty string on either side covers
    // nothing.
    const Case cases[] = {{"/FOLDER/A", "/FOLDER/A", true},   {"/FOLDER/A/", "/FOLDER/A", true},
                          {"/FOLDER/A/b", "/FOLDER/A", true}, {"/FOLDER/AB", "/FOLDER/A", false},
                          {"/FOLDER/AB", "/FOLDER/A/", false}, {"/FOLDER/A/b", "/FOLDER/A/", true},
                          {"", "/FOLDER/A", false},           {"/FOLDER/A", "", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(qv::Settings::hasPrefixPath(c.path, c.readonlyPath), c.covered) << c.path << " in " << c.readonlyPath;
    }
}

TEST_F(FileKinds, AccessIconsOfRowsContactsAndGroups) {
    struct RowCase {
        int64_t canEdit;
        int64_t editpermission;
        bool readOnly;
        const char* unlocked;
        const char* locked;
    };
    // With canEdit 1, editpermission 0 selects the read-only pair and 1 or 2 the partial one. The
    // readOnly flag overrides both fields. The plain read-only icon has no locked form, so those
    // rows expect the same name twice.
    const RowCase rows[] = {
        {1, 0, false, "CanEdit_ReadOnly.png", "CanEdit_ReadOnly_Lock.png"},
        {1, 1, false, "CanEdit_CanEditPartially.png", "CanEdit_CanEditPartially_Lock.png"},
        {1, 2, false, "CanEdit_CanEditPartially.png", "CanEdit_CanEditPartially_Lock.png"},
        {0, 1, false, "CanEditPartially.png", "CanEditPartially_Lock.png"},
        {0, 0, false, "ReadOnly.png", "ReadOnly.png"},
        {1, 1, true, "ReadOnly.png", "ReadOnly.png"},
    };
    for (const RowCase& c : rows) {
        auto row = file("/FILE/a.pdf", "a.pdf");
        row->canEdit = c.canEdit;
        row->editpermission = c.editpermission;
        row->isReadOnly = c.readOnly;
        EXPECT_EQ(StorageServiceLogic::getAccessImageName(row.get()), c.unlocked) << c.canEdit << c.editpermission;
        // The same row is asked again with a lock holder, so the lock is the single difference
        // between the two expected names.
        row->lockUserId = "u1";
        EXPECT_EQ(StorageServiceLogic::getAccessImageName(row.get()), c.locked) << c.canEdit << c.editpermission;
    }
    EXPECT_EQ(StorageServiceLogic::getAccessImageName(nullptr), std::nullopt);

    struct PersonCase {
        int64_t access, shareRange, editpermission;
        std::optional<std::string> icon;
    };
    // editpermission matters for access 1 with shareRange 2: 1 gives the partial pair, 0 the
    // read-only pair, and 7 falls to CanEditPartially.png. With shareRange 0 the value 5 is
    // ignored and the result is CanEdit.png. Access 0 and 4 give no icon.
    const PersonCase people[] = {
        {3, 1, 1, "ReadOnly.png"},     {2, 0, 0, "CanEditPartially.png"},
        {1, 0, 5, "CanEdit.png"},      {1, 2, 1, "CanEdit_CanEditPartially.png"},
        {1, 2, 0, "CanEdit_ReadOnly.png"}, {1, 2, 7, "CanEditPartially.png"},
        {0, 0, 0, std::nullopt},       {4, 1, 1, std::nullopt},
    };
    for (const PersonCase& c : people) {
        EXPECT_EQ(StorageServiceLogic::getAccessImageAccess(c.access, c.shareRange, c.editpermission), c.icon)
            << c.access << c.shareRange << c.editpermission;
    }
}

// The offline engine with one My Folder job and one Share Folder job, and the briefcase kept
// on the device: "a.pdf" downloaded, "b.doc" not yet.
class OfflineIcons : public FileKinds {
protected:
    void SetUp() override {
        FileKinds::SetUp();
        hub_ = makeHub();
        // The engine is reached through the hub, which the fixture keeps in hub_ for the length of
        // the test. Area 0 is My Folder and area 1 the Share Folder.
        hub_->offlineThread.set(std::make_shared<qv::OffLineBatchThread>());
        engine = hub_->offlineThread.get();
        myFolder = addJob(0);
        shareFolder = addJob(1);
        auto downloaded = file("/FILE/bc/a.pdf", "a.pdf", true);
        downloaded->fullPath = "/bc/a.pdf";
        downloaded->timestamp = "1";
        downloaded->isBriefCaseFileDownloaded = true;
        auto pending = file("/FILE/bc/b.doc", "b.doc", true);
        pending->fullPath = "/bc/b.doc";
        pending->timestamp = "1";
        // Both kept entries have timestamp "1" and differ in the downloaded flag, so a server
        // entry with the same timestamp is news for "b.doc" but not for "a.pdf".
        engine->arrayBriefCase = {downloaded, pending};
    }

    // The returned job is the one in targetList, so a test can fill in its lists afterwards and
    // the icon lookup sees them.
    std::shared_ptr<qv::JobObject> addJob(int64_t area) {
        auto job = std::make_shared<qv::JobObject>();
        job->folderType = area;
        engine->targetList.push_back(job);
        return job;
    }

    // A server briefcase entry.
    void onServer(const std::string& fullPath, const std::string& timestamp) {
        auto entry = std::make_shared<qv::fileInformation>();
        entry->fullPath = fullPath;
        entry->timestamp = timestamp;
        engine->arrayBriefCaseOnline.push_back(entry);
    }

    static Record root(const std::string& uk) {
        auto record = folder(uk, true);
        // The area roots need this parent to be summed up; with another parent key the row gets
        // the plain offline icon.
        if (uk != "UK_OFFLINEFOLDER") record->fatherid = "UK_OFFLINEFOLDER";
        return record;
    }

    std::shared_ptr<qv::OffLineBatchThread> engine;
    std::shared_ptr<qv::JobObject> myFolder;
    std::shared_ptr<qv::JobObject> shareFolder;

private:
    std::shared_ptr<qv::CalendarDataManager> hub_;
};

TEST_F(OfflineIcons, KeptRowsShowTheMarksOfTheirAreasJobs) {
    // Some keys stand in both lists. For the file "both.pdf" the deletion wins, for the folder
    // "Changed" the update does. The marked shortcut gets icon_other_upd.png and loses its inner
    // PDF icon.
    myFolder->data->updateFiles = {"/FILE/a.docx", "/FILE/both.pdf", "/FILE/link.pdf.fvrt", "/FOLDER/Changed"};
    myFolder->data->deleteFiles = {"/FILE/both.pdf", "/FILE/gone.xls", "/FOLDER/Changed"};
    myFolder->data->downloadNeedFile = {file("/FILE/Docs/Sub/new.txt", "new.txt")};
    // The folder row "/Docs" is marked because a needed download lies below it, here two levels
    // down; "/Other" has none and stays plain. The path is set by hand because file() leaves it
    // unset.
    myFolder->data->downloadNeedFile.back()->fullPath = "/Docs/Sub/new.txt";
    shareFolder->data->updateFiles = {"/SHAREFILE/7/a.docx"};
    shareFolder->isDel = true;  // switched off jobs still mark their rows

    struct Case {
        Record record;
        const char* icon;
    };
    // Keys are compared whole: "/FILE/a.docx.bak" gets no mark although "/FILE/a.docx" is due for
    // an update. In the shared area "a.docx" is marked and its neighbour "b.docx" is not.
    const Case cases[] = {
        {file("/FILE/a.docx", "a.docx", true), "icon_word_upd.png"},
        {file("/FILE/both.pdf", "both.pdf", true), "icon_pdf_del.png"},
        {folder("/FOLDER/Changed", true), "icon_folder_offline_upd.png"},
        {file("/FILE/link.pdf.fvrt", "link.pdf.fvrt", true), "icon_other_upd.png"},
        {file("/FILE/gone.xls", "gone.xls", true), "icon_excel_del.png"},
        {folder("/FOLDER/Docs", true, "/Docs"), "icon_folder_offline_upd.png"},
        {folder("/FOLDER/Other", true, "/Other"), "icon_folder_offline.png"},
        {file("/SHAREFILE/7/a.docx", "a.docx", true), "icon_word_upd.png"},
        {file("/SHAREFILE/7/b.docx", "b.docx", true), "icon_word.png"},
        {file("/FILE/a.docx.bak", "a.docx.bak", true), "icon_other.png"},
        {file("/FILE/team.folder.fvrt", "team.folder.fvrt", true), "icon_folder_offline_fvrt.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StorageServiceLogic::getFileImageByFileInfoOffLine(*c.record), c.icon) << *c.record->uk;
        EXPECT_EQ(StorageServiceLogic::getFileImageByFileInfo(*c.record), c.icon) << *c.record->uk;
    }
    // A record without the offline flag gets no offline icon at all, and the general lookup then
    // falls back to the online icon, without a mark despite the key in updateFiles.
    EXPECT_EQ(StorageServiceLogic::getFileImageByFileInfoOffLine(*file("/FILE/a.docx", "a.docx")), std::nullopt);
    EXPECT_EQ(StorageServiceLogic::getFileImageByFileInfo(*file("/FILE/a.docx", "a.docx")), "icon_word.png");
}

TEST_F(OfflineIcons, BriefcaseRootAndFilesCompareTheServersTimestamps) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> server;
        const char* root;
        const char* fileA;  // the downloaded "a.pdf"
    };
    // An empty server timestamp stands for a deleted file and a different one for a change.
    // "b.doc" with the equal timestamp "1" still marks the root, as it was never downloaded. When
    // a change and a deletion meet, the root shows the update in either order. A server deletion
    // of a file that is not kept marks nothing.
    const Case cases[] = {
        {{}, "icon_folder_offline.png", "icon_pdf.png"},
        {{{"/bc/a.pdf", "1"}}, "icon_folder_offline.png", "icon_pdf.png"},
        {{{"/bc/b.doc", "1"}}, "icon_folder_offline_upd.png", "icon_pdf.png"},
        {{{"/bc/a.pdf", "2"}}, "icon_folder_offline_upd.png", "icon_pdf_upd.png"},
        {{{"/bc/a.pdf", ""}}, "icon_folder_offline_del.png", "icon_pdf_del.png"},
        {{{"/bc/a.pdf", ""}, {"/bc/b.doc", "2"}}, "icon_folder_offline_upd.png", "icon_pdf_del.png"},
        {{{"/bc/b.doc", "2"}, {"/bc/a.pdf", ""}}, "icon_folder_offline_upd.png", "icon_pdf_del.png"},
        {{{"/bc/elsewhere.pdf", ""}}, "icon_folder_offline.png", "icon_pdf.png"},
    };
    // This is the engine's own record of "a.pdf", the first of the two set up; the flag makes it
    // count as a briefcase row.
    const auto kept = engine->arrayBriefCase.front();
    kept->isBriefCaseFile = true;
    for (const Case& c : cases) {
        // onServer appends, so entries from the previous case would otherwise carry over into this
        // one.
        engine->arrayBriefCaseOnline.clear();
        for (const auto& [fullPath, timestamp] : c.server) onServer(fullPath, timestamp);
        // The root's icon is asked for directly and through its row; both ways must agree.
        EXPECT_EQ(StorageServiceLogic::getIconNameBriefCase(), c.root) << c.server.size();
        EXPECT_EQ(StorageServiceLogic::getFileImageByFileInfoOffLine(*root("UK_OFFLINE_BRIEFCASEFOLDER")), c.root);
        EXPECT_EQ(StorageServiceLogic::getFileImageByFileInfoOffLine(*kept), c.fileA) << c.server.size();
    }
}

TEST_F(OfflineIcons, RootFoldersSumUpTheirJobsAndTheBriefcase) {
    myFolder->data->deleteFiles = {"/FILE/gone.xls"};
    // A switched off job still marks single rows, but it is left out of the sum for its root: the
    // shared root stays plain despite the pending update.
    auto switchedOff = addJob(1);
    switchedOff->isDel = true;
    switchedOff->data->updateFiles = {"/SHAREFILE/7/a.docx"};

    EXPECT_EQ(StorageServiceLogic::getFileImageByFileInfoOffLine(*root("UK_OFFLINE_MYFOLDER")),
              "icon_folder_offline_del.png");
    EXPECT_EQ(StorageServiceLogic::getFileImageByFileInfoOffLine(*root("UK_OFFLINE_SHAREFOLDER")),
              "icon_folder_offline.png");
    // The top folder takes its mark from the area below it, here the deletion in the My Folder
    // job, as the briefcase has no server entries yet.
    EXPECT_EQ(StorageServiceLogic::getFileImageByFileInfoOffLine(*root("UK_OFFLINEFOLDER")),
              "icon_folder_offline_del.png");
    // The engine's own root rows, as the offline listing hands them to the folder screens.
    EXPECT_EQ(StorageServiceLogic::getFileImageByFileInfoOffLine(*engine->infoMyFolder), "icon_folder_offline_del.png");
    EXPECT_EQ(StorageServiceLogic::getFileImageByFileInfoOffLine(*engine->infoShareFolder), "icon_folder_offline.png");
    // The key is that of an area root, but the parent is wrong, so the job's deletion is not
    // shown.
    auto notUnderTheRoot = root("UK_OFFLINE_MYFOLDER");
    notUnderTheRoot->fatherid = "UK_ELSEWHERE";
    EXPECT_EQ(StorageServiceLogic::getFileImageByFileInfoOffLine(*notUnderTheRoot), "icon_folder_offline.png");

    onServer("/bc/a.pdf", "2");  // a changed briefcase file outweighs deletions in the jobs
    EXPECT_EQ(StorageServiceLogic::getFileImageByFileInfoOffLine(*root("UK_OFFLINEFOLDER")),
              "icon_folder_offline_upd.png");
    engine->arrayBriefCaseOnline.clear();
    onServer("/bc/a.pdf", "");
    // With the job's deletions gone, the briefcase file deleted on the server is the sole reason
    // left for the delete mark.
    myFolder->data->deleteFiles.clear();
    EXPECT_EQ(StorageServiceLogic::getFileImageByFileInfoOffLine(*root("UK_OFFLINEFOLDER")),
              "icon_folder_offline_del.png");
    // An update in a job that is switched on now outweighs the deletion in the briefcase, so the
    // order of rank holds across both sources.
    shareFolder->data->updateFiles = {"/SHAREFILE/7/b.docx"};
    EXPECT_EQ(StorageServiceLogic::getFileImageByFileInfoOffLine(*root("UK_OFFLINEFOLDER")),
              "icon_folder_offline_upd.png");
}

}  // namespace
