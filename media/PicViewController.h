#pragma once
// The photo viewer: one picture of a server folder full screen, paged through the list of the
// folder's pictures the hub kept when it was opened (picArray; a record missing from it is shown
// as a list of its own). A picture first shows as the server's 512 thumbnail; "zoom" loads the
// whole file (an offline copy at once, its reading noted in the offline read log). A JPEG's title
// and comment, kept in the file, are read in a dialog and, where the file may be changed, written
// back into it and uploaded in place.
//
//   open: thumbnail (overlay with its cancel) ─▶ appear: buttons, layout, offline handling
//   "last" / "next": the full image's file let go (unless the cache keeps it) ─▶ the thumbnail
//                    of the new picture ─▶ its offline handling
//   "zoom": the whole file ─▶ decoded (limits) ─▶ shown; a JPEG's comment button enabled
//   comment: read-only (tag 1) or edit (tag 2) ─▶ save: network? ─▶ new bytes ─▶ queued upload
//            to the record's key (a gone file is made at "/FILE" or "/SHAREFILE" + fullPath)
//
// Taps: one toggles the bars (hidden: black ground, no status bar), two zoom to three times the
// fitted scale and back. Everything runs on the main thread; the thumbnail and the full image
// are waited for behind the overlay, whose close button cancels them.

#include "common/PlovikAlertViewDelegate.h"
#include "media/TouchesDelegate.h"
#include "platform/foundation/Types.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "screens/QVViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {
class BarButtonItem;
class ImageView;
class NavigationController;
class SegmentedControl;
}  // namespace pf

namespace qv {

class CloudResponse;
class PicViewCommitDialogIOS7;
class UITouchScrollView;
class fileInformation;

class PicViewController : public QVViewController,
                          public pf::ScrollViewDelegate,
                          public TouchesDelegate,
                          public PlovikAlertViewDelegate {
public:
    static constexpr int64_t kThumbnailSize = 512;
    static constexpr int64_t kReadOnlyDialogTag = 1;
    static constexpr int64_t kEditDialogTag = 2;
    static constexpr double kSegmentSide = 30;
    static constexpr double kMaximumZoomFactor = 3;
    static constexpr double kMinimumZoomFactor = 0.8;

    enum class Segment { last, next, zoom };

    PicViewController();
    ~PicViewController() override;

    // The record's position in the hub's picture list; -1 when it is not in it.
    void setPicIndex(int64_t index) { picIndex_ = index; }
    // Loads the record's thumbnail before the viewer is shown.
    void loadImage(const std::shared_ptr<fileInformation>& record);

    // The bar buttons for the current picture, and the image laid out; false for an empty image.
    bool showImage(const pf::Image& image);
    // Lays the image out again (the zoom back to the fitted scale), the buttons untouched.
    void showImageRotate(const pf::Image& image);
    // The segmented control's action: the picture before, the one after, or the whole file.
    void changeImage();
    void openOfflineImage();
    void photoCommentOpen();
    void plovikdialogButtonTouchUpInside(PlovikAlertView& dialog, int64_t clickedButtonAtIndex) override;
    void handleSingleTap();
    void handleDoubleTap();
    void showhideNavigationBar();
    void showNavigationBar();
    void hideNavigationBar();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillTransitionToSize(pf::Size size) override;
    bool prefersStatusBarHidden() const override { return !isShowNavigationBar_; }

    std::shared_ptr<pf::View> viewForZoomingInScrollView(pf::ScrollView& scrollView) override;
    void scrollViewDidZoom(pf::ScrollView& scrollView) override;
    void scrollViewDidEndZooming(pf::ScrollView& scrollView, pf::View* view, double scale) override;

    // ---- what the screen shows (tests)
    int64_t picIndex() const { return picIndex_; }
    std::shared_ptr<fileInformation> currentInformation() const;
    const std::vector<std::shared_ptr<fileInformation>>& pictures() const { return pictures_; }
    const pf::Image& imageRemote() const { return imageRemote_; }
    const std::optional<pf::Bytes>& imageData() const { return imageData_; }
    const std::optional<std::string>& lastPhotoPath() const { return lastPhotoPath_; }
    const std::shared_ptr<pf::SegmentedControl>& seg() const { return seg_; }
    const std::shared_ptr<pf::BarButtonItem>& barButtonCommentEdit() const { return barButtonCommentEdit_; }
    const std::shared_ptr<PicViewCommitDialogIOS7>& picViewCommitDialogIOS7() const { return picViewCommitDialogIOS7_; }
    const std::shared_ptr<UITouchScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<pf::ImageView>& imageView() const { return imageView_; }
    double zs() const { return zs_; }
    bool isShowNavigationBar() const { return isShowNavigationBar_; }
    // What segment `index` does with the current list.
    Segment segmentAt(int64_t index) const;

    // A JPEG by its display name's extension ("jpg", "jpeg", "jpe", in any case).
    static bool isJpegName(const std::string& displayName);

private:
    std::shared_ptr<PicViewController> self();
    void buildSegments();
    void updatePagingSegments();
    void setCommentButton(bool present);
    void setCommentEnabled(bool enabled);
    // The thumbnail of the current picture, or "pic_get_cancelled".
    pf::Image fetchThumbnail();
    // Loads the current picture's whole file; its result code.
    int64_t loadFullImage();
    void layoutImage(const pf::Image& image);
    void deleteLastPhotoUnlessKept();
    void noteOfflineRead(const fileInformation& record);
    void saveComment(PicViewCommitDialogIOS7& dialog);
    void closeDialog(PlovikAlertView& dialog);

    std::vector<std::shared_ptr<fileInformation>> pictures_;
    int64_t picIndex_ = -1;
    pf::Image imageRemote_;
    std::optional<std::string> lastPhotoPath_;
    bool lastPhotoIsOffline_ = false;  // the offline flag of the record lastPhotoPath_ belongs to
    std::shared_ptr<pf::ImageView> imageView_;
    std::shared_ptr<UITouchScrollView> scrollView_;
    double zs_ = 1;
    pf::Rect fittedFrame_;
    std::shared_ptr<pf::SegmentedControl> seg_;
    std::optional<pf::Bytes> imageData_;
    bool isHavePhotoComment_ = false;
    std::shared_ptr<pf::BarButtonItem> barButtonCommentEdit_;
    std::shared_ptr<PicViewCommitDialogIOS7> picViewCommitDialogIOS7_;
    bool isShowNavigationBar_ = true;
    std::weak_ptr<pf::NavigationController> shownIn_;  // whose bar it hides
};

}  // namespace qv
