#pragma once
// The binder operations of the binder screens: create, rename and delete a binder (the delete
// walks the binder top-down and deletes bottom-up), delete one memo or folder, list the
// binders, read a memo's title from its name and list one folder behind the overlay. No
// state of their own; create and rename make the binder they worked on the hub's current one.
//
// Memo-area paths: a binder is "/MEMOCAT/.MEMO./<name>", its memos lie in "<binder>/yyyy/MM".
// Listings answer keys beginning "/FOLDER/" (folders) and "/FILE" (memos); acting on a key
// again maps its leading root back ("/FOLDER" → "/MEMOCAT", "/FILE" → "/MEMOFILE").
//
// Each runs synchronously on the caller's thread and shows its own alerts (listings: the
// facade's). Create, rename and the deletes are main-thread calls; listBinderFolders may run
// on a global queue, and then shows and hides the overlay through the main queue.

#include "CloudServiceSDK/CloudService/CommandParameter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class BinderOperations {
public:
    BinderOperations() = delete;

    // Folder, years, months.
    static constexpr int64_t kBinderDepth = 3;
    static constexpr std::string_view kApiVersion = "2.0";

    // A nil name is the localized "word_default_binder".
    static int64_t createBinder(const std::optional<std::string>& name);
    static int64_t renameBinder(const std::string& newName, const std::string& oldName);
    // Always 1; only the failure to delete the top folder (depth 3) is reported.
    static int64_t deleteBinders(const std::string& path, int64_t depth);
    static int64_t deleteBinderItem(const std::string& escapedPath, bool showAlerts);
    // The binder folders of the memo area, marked as binders, in the listing's order; empty
    // after a failure.
    static FileInfoList listBinderFolders(const std::string& path);
    static std::string memoTitleFromName(const std::string& name);
    // The listing of an unescaped path, with the facade's alerts; empty after a failure.
    static FileInfoList listFolderWithActivity(const std::string& path);

    // A listing key in the memo area's own spelling: a leading "/FOLDER" becomes "/MEMOCAT",
    // a leading "/FILE" "/MEMOFILE"; other paths as they are.
    static std::string memoAreaPathOfKey(const std::string& key);
};

}  // namespace qv
