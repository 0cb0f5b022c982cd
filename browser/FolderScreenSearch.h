#pragma once
// The search of a folder screen: whether the folder shown may be searched, the kind of the
// next search (by file name, or by owner in the share area, chosen on a sheet), the search
// bar in the tool bar, and the search itself, whose hits the screen shows (on a search-result
// screen of its own, or in place on one). Also the delegate of the screen's text fields:
// the search field's return key searches, and every field keeps the 256-unit name rule.
//
//   closed ──search (My Folder) / kind chosen (Share Folder)──▶ open
//   open ──search with text──▶ request ──hits──▶ closed   (no hits: stays open, field emptied)
//   open ──cancel, empty field, search no longer possible──▶ closed
//
// Owned by its screen, which outlives it. Main thread.

#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "platform/ui/TextFieldDelegate.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qv {

class DirectoryBaseViewController;
class FolderSearchBar;

class FolderScreenSearch : public pf::TextFieldDelegate, public std::enable_shared_from_this<FolderScreenSearch> {
public:
    // The tags of the kind sheet and of the alert of a search without hits.
    static constexpr int64_t kKindSheetTag = 1900;
    static constexpr int64_t kNoHitsAlertTag = 2000;

    // screen: the owner (a plain back reference).
    explicit FolderScreenSearch(DirectoryBaseViewController& screen);
    ~FolderScreenSearch() override;

    bool searchEnabled = false;
    bool searchByFileName = true;
    bool searchByAuthor = false;
    // A copy of the screen's list after each search that found something.
    FileInfoList searchResult;

    // Builds the bar in the screen's tool bar (screens without it have no search bar).
    void addSearch();
    // Whether the folder shown may be searched; closes the bar when it may not.
    void updateSearchButtonStatus();
    // The folder menu's "word_search" and the field's return key.
    void search();
    // The kind sheet's choice: 0 by file name, 1 by owner; any other index does nothing.
    void chooseKind(int64_t buttonIndex);
    void openSearchBar();
    void closeSearchBar();
    [[nodiscard]] bool searchBarShown() const;
    [[nodiscard]] const FolderSearchBar* bar() const { return bar_.get(); }
    // Searches below the folder shown; the hits go to the screen's showSearchHits.
    void doSearch(const std::string& keyword, bool byFileName);

    bool shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range, const std::string& replacement) override;
    bool textFieldShouldReturn(pf::TextField& field) override;

private:
    std::string folderPath() const;
    void showShareFolderSearchOptions();

    DirectoryBaseViewController& screen_;
    std::unique_ptr<FolderSearchBar> bar_;
};

}  // namespace qv
