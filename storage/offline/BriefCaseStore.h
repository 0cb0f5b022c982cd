#pragma once
// The briefcase: single files the user keeps on the device by hand. Its switch (the per-user
// record's disableOfflineBriefCase off and enableOfflineBriefCase on), its list (the offline
// engine's arrayBriefCase), the list's archive file and the copies (BriefCaseCopies).
//
//   saveToBriefCase ─ briefcase off: 0
//                   └ the copy downloaded (with the offline head) ─ 1: the list's entry of the
//                     same object key and the record marked downloaded, the list archived
//                                                                  └ else: the download's alert;
//                     7, 9 and 22 delete the copy
//   saveToBriefCaseFileInfo ─ a marked copy of the record takes the place (and the shown name)
//                     of the entry of the same object key, whose copy is deleted; else it gets
//                     a name no entry shows ("a.txt", "a (1).txt", "a (2).txt" …); archived
//
// Entries have fullPath "FOLDER/…" ("/FILE/" keys) or "SHAREFOLDER/…" ("/SHAREFILE/" keys).
// The archive: the offline store's "/BRIEFCASE/BriefCase.cmd", a keyed archive whose "Data"
// is the list of records; only the engine's own list is ever written there.
//
// Threads: the engine's list is searched, changed and archived under its briefCaseLock; a
// list that is not the engine's belongs to its caller. Downloads and alerts: main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class fileInformation;

class BriefCaseStore {
public:
    BriefCaseStore() = delete;

    using BriefCaseList = std::vector<std::shared_ptr<fileInformation>>;

    static bool enableALLBriefCase();
    // isUpdate is not consulted.
    [[nodiscard]] static int64_t saveToBriefCase(fileInformation& record, bool isUpdate, BriefCaseList& arrayBriefCase);
    static void saveToBriefCaseFileInfo(const fileInformation& record, BriefCaseList& arrayBriefCase);
    static void saveToBriefCaseLocal(BriefCaseList& arrayBriefCase);
    // Where the copy of a briefcase record of a "/FILE/" or "/SHAREFILE/" key lies (or would).
    static std::optional<std::string> getPathFromOffLineBriefCase(const fileInformation& record);
    // The name that no name of `shown` equals: the name, else "<name> (n).<ext>" from n = 1.
    static std::string uniqueShownName(const std::string& name, const std::vector<std::string>& shown);
};

}  // namespace qv
