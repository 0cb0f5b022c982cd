#pragma once
// The photo picker's first screen: the device's main library, then its albums in the order the
// library gives them (empty ones too), each row with its title, its cover (the item created
// last among its candidates, loaded small and asynchronously) and a disclosure mark, 57 points
// high. Titled "word_loading" until the list is built just after loading, then
// "word_album_select". Cancel tells the picker's delegate; a row pushes the album's grid with
// the list's selection limit. Main thread only.

#include "platform/ui/TableViewController.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qv {

class VeskImagePickerController;
struct ModelCollectionThumnail;

class AlbumPickerController : public pf::TableViewController {
public:
    static constexpr double kRowHeight = 57;

    AlbumPickerController(int64_t maxSelectCount, std::weak_ptr<VeskImagePickerController> parent);

    void viewDidLoad() override;

    int64_t numberOfRowsInSection(pf::TableView& table, int64_t section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

    void preparePhotos();
    void reloadTableView();

    const std::vector<std::shared_ptr<ModelCollectionThumnail>>& assetGroups() const { return assetGroups_; }
    int64_t maxSelectCount() const { return maxSelectCount_; }
    std::shared_ptr<VeskImagePickerController> parent() const { return parent_.lock(); }

private:
    void loadModelCollectionThumnail(const std::shared_ptr<ModelCollectionThumnail>& model);
    void dismiss();

    std::vector<std::shared_ptr<ModelCollectionThumnail>> assetGroups_;
    int64_t maxSelectCount_ = -1;
    std::weak_ptr<VeskImagePickerController> parent_;
};

}  // namespace qv
