/*
 * Makes folder records under fixed keys and tells which home and today keys belong to a kind of
 * screen. The three lookups by screen kind share one constant table, so a new kind needs one new
 * entry there. A kind that is not in the table, or an entry with a null field, gives an empty
 * optional.
 */
#include "browser/ReservedFolderRows.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "platform/foundation/Localization.h"
#include "storage/facade/FileKindIcons.h"

namespace qv {

namespace {

// A null today key means that the screen kind has no today row, as for the file areas.
struct ScreenKeys {
    int64_t todoType;
    const char* home;
    const char* homeName;
    const char* today;
};

constexpr ScreenKeys kScreens[] = {
    {ReservedFolderRows::kAlbumScreen, "UK_MYALBUM", "folder_name_myalbum2", "UK_TODAYALBUM"},
    {ReservedFolderRows::kMemoScreen, "UK_MYMEMO", "folder_name_mymemo2", "UK_TODAYMEMO"},
    {ReservedFolderRows::kRecorderScreen, "UK_MYRECORDER", "folder_name_myrecorder3", "UK_TODAYRECORDER"},
    {ReservedFolderRows::kFileAreaScreen, "UK_SHAREFOLDER", "folder_name_sharefolder2", nullptr},
};

const ScreenKeys* keysOf(int64_t todoType) {
    for (const auto& screen : kScreens) {
        if (screen.todoType == todoType) return &screen;
    }
    return nullptr;
}

// Guards the null entries: building a std::string from a null pointer is undefined behaviour.
std::optional<std::string> textOrNothing(const char* text) {
    return text ? std::optional<std::string>(text) : std::nullopt;
}

}  // namespace

// The name is localised when the row is made, so an existing row keeps its text if the language
// changes later.
std::shared_ptr<fileInformation> ReservedFolderRows::folderRow(std::string_view uk, const std::string& nameKey) {
    auto row = std::make_shared<fileInformation>();
    row->fileType = 1;
    row->fileExt = FileKindIcons::kKindFolder;
    row->uk = std::string(uk);
    row->displayName = pf::localized(nameKey);
    return row;
}

std::shared_ptr<fileInformation> ReservedFolderRows::parentRow(bool openedAtDate) {
    return openedAtDate ? folderRow(kTopFolder, "folder_name_topfolder")
                        : folderRow(kFrontFolder, "folder_name_frontfolder");
}

bool ReservedFolderRows::isParentRow(const fileInformation& row) {
    return row.uk == kFrontFolder || row.uk == kTopFolder;
}

std::optional<std::string> ReservedFolderRows::ukHomeOfViewController(int64_t todoType) {
    const auto* keys = keysOf(todoType);
    return keys ? textOrNothing(keys->home) : std::nullopt;
}

std::optional<std::string> ReservedFolderRows::defaultFolderNameOfViewController(int64_t todoType) {
    const auto* keys = keysOf(todoType);
    return keys ? textOrNothing(keys->homeName) : std::nullopt;
}

// Kind 1 gives "UK_TODAYALBUM". Kind 6 is found in the table but has a null today key, so it gives
// nothing, just like an unknown kind.
std::optional<std::string> ReservedFolderRows::ukTodayOfViewController(int64_t todoType) {
    const auto* keys = keysOf(todoType);
    return keys ? textOrNothing(keys->today) : std::nullopt;
}

}  // namespace qv
