/*
 * Builds the title text of a folder list from the "uk" entry of the input. The key is first mapped
 * to its upload folder where it has one, then Path turns it into localised names, and last the
 * offline and trash names are worked in. Each step takes the result of the one before.
 */
#include "storage/files/TitlePath.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "common/LanguageHelpers.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TextUtil.h"
#include "storage/files/FolderListing.h"


namespace qv {

namespace {

constexpr std::string_view kTrashWord = ".Trash.";

// The slide folder's row, which the facade's names table holds beside the common ones.
std::map<std::string, std::string> slideFolderNames() {
    // One text serves both keys.
    const std::string slides = localizedTitlePath("folder_name_myfolder2", "pdfpicker_root_myslide");
    return {{"/FOLDER/.MySlide.", slides}, {"UK_SLIDEFOLDER", slides}};
}

}  // namespace

std::optional<std::string> TitlePath::titlePathFromFileInfo(const pf::StringMap& fileInfo, const std::string& tabID,
                                                            const std::map<std::string, std::string>* prefixDict2) {
    const std::string uk = pf::optionValue(&fileInfo, kUkKey);
    if (uk.empty()) return std::nullopt;
    const bool offline = pf::optionIsOn(&fileInfo, kIsOffLineModeKey);
    const auto extraNames = slideFolderNames();
    // A key without an upload folder is titled as it stands.
    auto title = Path::titlePathFromPath(FolderListing::uploadFolderOfKey(uk).value_or(uk), tabID, prefixDict2, &extraNames);
    if (!title) return std::nullopt;
    const std::string offlineName = pf::localized("folder_name_offlinefolder2");
    // The check keeps the offline name from appearing twice when the title already begins with it.
    if (offline && !title->starts_with(offlineName)) title = offlineName + "/" + *title;
    const auto config = commonAppDelegate::config();
    // Without run-time settings the raw trash word stays.
    if (config && config->canUseTrash) title = pf::replaceAll(*title, kTrashWord, pf::localized("folder_name_trash"));
    return title;
}

}  // namespace qv
