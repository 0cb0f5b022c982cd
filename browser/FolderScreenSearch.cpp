/*
 * Runs a folder screen's search from the menu choice to the rows shown. search() works as a
 * switch: with the bar closed it settles the kind and opens the bar, with the bar open it reads
 * the field and either searches or closes. The kind stays in two flags that the kind sheet, the
 * bar's placeholder and the request share. addSearch has to come first, because search, open and
 * close do nothing without a bar.
 */
#include "browser/FolderScreenSearch.h"

#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "browser/DirectoryBaseViewController.h"
#include "browser/FolderSearchBar.h"
#include "browser/FolderSearchRequest.h"
#include "browser/NameFieldLengthRule.h"
#include "common/AlertView.h"
#include "common/ImageLabel.h"
#include "common/SheetView.h"
#include "common/commonAppDelegate.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TextUtil.h"
#include "platform/ui/TextField.h"
#include "storage/facade/StorageServiceLogic.h"

namespace qv {

namespace {

// Empty while no shared_ptr owns the screen, so it must not be taken in the screen's constructor.
// The static cast holds because the parameter already has that type.
std::weak_ptr<DirectoryBaseViewController> weakScreen(DirectoryBaseViewController& screen) {
    return std::static_pointer_cast<DirectoryBaseViewController>(screen.weak_from_this().lock());
}

}  // namespace

FolderScreenSearch::FolderScreenSearch(DirectoryBaseViewController& screen) : screen_(screen) {}

FolderScreenSearch::~FolderScreenSearch() = default;

void FolderScreenSearch::addSearch() {
    searchByFileName = true;
    searchByAuthor = false;
    // The kind is reset on each call, but the bar is built once.
    if (bar_ || !screen_.toolbarBack()) return;
    // weak_from_this() needs this object to be held by a shared_ptr already; otherwise the field
    // would get an empty delegate.
    bar_ = std::make_unique<FolderSearchBar>(*screen_.toolbarBack(), weak_from_this(), [weak = weakScreen(screen_)] {
        if (const auto screen = weak.lock()) screen->searchCancel();
    });
}

std::string FolderScreenSearch::folderPath() const {
    const auto& shown = screen_.currentDirInfo;
    return StorageServiceLogic::pathFromUk(shown ? fileInformation::textOf(shown->uk) : std::string());
}

void FolderScreenSearch::updateSearchButtonStatus() {
    const std::string path = folderPath();
    // tabID may hold the fixed id or the localized word, so both are compared.
    const bool folderTab =
        screen_.tabID == DirectoryBaseViewController::kTabFolder || screen_.tabID == pf::localized("word_folder");
    const bool offline = screen_.currentDirInfo && screen_.currentDirInfo->isOffLineMode;
    searchEnabled = folderTab && !offline && (pf::hasPrefix(path, "/FOLDER") || pf::hasPrefix(path, "/SHAREFOLDER"));
    if (!searchEnabled) closeSearchBar();
    // Set before the network test, which then switches off only the search and leaves this flag
    // alone.
    screen_.isCanCreateFolder = screen_.canMakeDir(screen_.currentDirInfo.get());
    if (!CurrentNetworkStatus::reachable()) {
        searchEnabled = false;
        closeSearchBar();
    }
}

void FolderScreenSearch::search() {
    if (!bar_) return;
    if (searchBarShown()) {
        const std::string text = bar_->searchTextField()->text();
        if (text.empty()) {
            closeSearchBar();
        } else {
            // searchByFileName alone picks the request's kind; false means by owner.
            doSearch(text, searchByFileName);
        }
        return;
    }
    searchByAuthor = false;
    if (pf::hasPrefix(folderPath(), "/SHAREFOLDER")) {
        // Both flags are now false, so chooseKind has to set just one, and a cancelled sheet
        // leaves no kind chosen.
        searchByFileName = false;
        showShareFolderSearchOptions();
        return;
    }
    searchByFileName = true;
    openSearchBar();
}

void FolderScreenSearch::showShareFolderSearchOptions() {
    const auto weak = weakScreen(screen_);
    // Makes one block per button: 0 and 1 for the kinds, -1 for cancel. The index goes through the
    // screen's dispatcher, not straight to chooseKind.
    auto choose = [weak](int64_t index) {
        return [weak, index] {
            if (const auto screen = weak.lock()) screen->actionSheetTag(kKindSheetTag, index, nullptr);
        };
    };
    (void)SheetView::sheetWithTitle(pf::localized("word_search"), "",
                                    {pf::localized("word_file_name"), pf::localized("word_file_owner")},
                                    {choose(0), choose(1)}, pf::localized("alert_cancel"), choose(-1));
}

void FolderScreenSearch::chooseKind(int64_t buttonIndex) {
    if (buttonIndex == 0) {
        searchByFileName = true;
    } else if (buttonIndex == 1) {
        // Relies on search() having cleared searchByFileName: with both flags set, the placeholder
        // would name the owner while the request went by file name.
        searchByAuthor = true;
    } else {
        return;
    }
    openSearchBar();
}

void FolderScreenSearch::openSearchBar() {
    if (bar_) bar_->openSearchBar(screen_.pathLabel().get(), searchByAuthor, searchByFileName);
}

void FolderScreenSearch::closeSearchBar() {
    if (bar_) bar_->closeSearchBar(screen_.pathLabel().get());
}

bool FolderScreenSearch::searchBarShown() const { return bar_ && bar_->searchBarShown(); }

void FolderScreenSearch::doSearch(const std::string& keyword, bool byFileName) {
    if (bar_) (void)bar_->searchTextField()->resignFirstResponder();
    commonAppDelegate::showActivitor(pf::localized("word_searching"));
    FileInfoList hits;
    const int64_t result = FolderSearchRequest::search(folderPath(), keyword, byFileName, hits);
    commonAppDelegate::hideActivitor();
    // Emptied whatever the result, so pressing return again without typing closes the bar.
    if (bar_) bar_->searchTextField()->setText("");
    // Only 1 is a success; after any other result the screen's list and searchResult stay as they
    // were.
    if (result != 1) return;

    // Kept from the first search only. A further search on a result screen would otherwise
    // overwrite the folder path the user started from.
    if (!screen_.viewingSearchResult) screen_.originalRequestFolderPath = screen_.requestFolderPath();
    screen_.viewingSearchResult = true;
    if (hits.empty()) {
        const auto weak = weakScreen(screen_);
        (void)AlertView::alertWithTitle(pf::localized("message_search_result_not_one"), "", {pf::localized("alert_ok")},
                                        {[weak] {
                                            if (const auto screen = weak.lock()) {
                                                screen->alertViewTag(kNoHitsAlertTag, 0, nullptr);
                                            }
                                        }},
                                        "", {});
    } else {
        // The hits are marked before rows are built from them, and the rows are sorted before they
        // are moved away to the screen.
        for (const auto& hit : hits) hit->isSearchResult = true;
        FileInfoList rows;
        screen_.addFolderAndFiles(hits, rows);
        screen_.sortRows(rows);
        screen_.showSearchHits(std::move(rows), keyword, byFileName);
    }
    // Copied on both branches, so after a search without hits it holds whatever the screen lists
    // at that moment.
    searchResult = screen_.dataArray;
}

bool FolderScreenSearch::shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range,
                                                       const std::string& replacement) {
    const auto outcome = NameFieldLengthRule::apply(field.text(), range, replacement,
                                                    NameFieldLengthRule::limitFor(field.tag(), screen_.currentSelectedFileInfo.get()),
                                                    screen_.currentSelectedFileInfo.get());
    // The rule may supply a text of its own to put in the field, apart from its answer on whether
    // the typed edit is accepted.
    if (outcome.replacementText) field.setText(*outcome.replacementText);
    return outcome.acceptEdit;
}

bool FolderScreenSearch::textFieldShouldReturn(pf::TextField& field) {
    // Compared by address, because other fields share this delegate; return in those is accepted
    // without a search.
    if (bar_ && &field == bar_->searchTextField().get()) search();
    return true;
}

}  // namespace qv
