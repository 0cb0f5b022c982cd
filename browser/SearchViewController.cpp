/*
 * Shows search hits as the root list of a file-area screen. The hits are kept apart from the rows
 * on display, so they can be listed again after a folder was opened, and an empty folder trail is
 * the sign that the hits themselves are showing.
 */
#include "browser/SearchViewController.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"

namespace qv {

// The base constructor has already filled dataArray with the file-area roots, as a virtual call
// there does not reach this class. takeHits must replace them.
SearchViewController::SearchViewController(std::shared_ptr<fileInformation> folder) {
    currentDirInfo = std::move(folder);
}

DirectoryBaseViewController::Rows SearchViewController::defaultDataArray() { return searchedResultArray; }

void SearchViewController::takeHits(Rows hits, const std::string& keyword, bool byFileName) {
    // Emptying the trail puts the screen back at its hits, which the title and showsSearchHits
    // both go by.
    accessDirInfoArray.clear();
    searchedResultArray = hits;
    searchedKeyword = keyword;
    searchedType = byFileName;
    currPage = 0;
    dataArray = std::move(hits);
}

void SearchViewController::showSearchHits(Rows hits, const std::string& keyword, bool byFileName) {
    // The hits must be in place before the refresh, because the title counts dataArray.
    takeHits(std::move(hits), keyword, byFileName);
    refreshLayoutAndData();
    startDownloadThumbnail();
    closeSearchBar();
}

void SearchViewController::viewWillAppear(bool animated) {
    ShareViewController::viewWillAppear(animated);
    setTitle(pf::format(pf::localized("custom_search_result"), static_cast<int64_t>(searchedResultArray.size())));
    if (leftButton()) leftButton()->setTitle(pf::localized("button_back"));
}

void SearchViewController::refreshLayoutAndData(const pf::Value& data) {
    ShareViewController::refreshLayoutAndData(data);
    updateTitle();
}

void SearchViewController::updateTitle() {
    if (accessDirInfoArray.empty()) {
        setTitle(pf::format(pf::localized("custom_search_result"), static_cast<int64_t>(dataArray.size())));
    } else {
        setTitle(pf::localized("title_search_result"));
    }
}

void SearchViewController::goBack() {
    stopRefreshTimer();
    if (isPasteViewShown()) {
        hidePasteView();
        return;
    }
    if (const auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

}  // namespace qv
