#pragma once
// The hits of a folder search on a screen of their own: a file-area screen whose root list is
// the hits. Folders among them open as on any folder screen; the parent row of a folder
// opened straight from the hits shows the hits again without a request. The title counts the
// hits while they are shown. A search run from this screen replaces the hits in place. The
// left button pops the screen from any depth (or only closes the paste bar). Main thread.

#include "browser/ShareViewController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qv {

class SearchViewController : public ShareViewController {
public:
    // folder: the folder that was searched.
    explicit SearchViewController(std::shared_ptr<fileInformation> folder);

    Rows searchedResultArray;
    std::string searchedKeyword;
    bool searchedType = true;  // by file name; false: by owner

    Rows defaultDataArray() override;
    bool isSearchResultCurrentInfo() const override { return accessDirInfoArray.size() == 1; }
    bool setsLeftButtonTitle() const override { return false; }
    bool showsSearchHits() const override { return accessDirInfoArray.empty(); }
    void viewWillAppear(bool animated) override;
    void refreshLayoutAndData(const pf::Value& data = pf::Value()) override;
    void goBack() override;
    // A search from here: the new hits replace the old ones in place.
    void showSearchHits(Rows hits, const std::string& keyword, bool byFileName) override;

    // Shows the hits of a search (the screen is new, or a search replaces them).
    void takeHits(Rows hits, const std::string& keyword, bool byFileName);

private:
    void updateTitle();
};

}  // namespace qv
