#pragma once
// The viewer frame's side of the annotation editor, for editions that have it: the annotation
// bar item, the edit bar along the bottom, annotation mode switched on and off (the thumbnail
// strip rising above the bar and coming back), one notes record per page, the one drawing layer
// every page's surface shares, and the answers the surfaces, the edit bar and the text editor
// ask of the viewer. The drawing settings are the edit bar's; page commands go to the page view
// on screen, and do nothing while no page view shows the current page.
//
// The frame (ImageViewController) owns it and hands it out only as a weak delegate; it holds
// the frame weakly, so a call that closes the screen never leaves it holding a dead frame.
// Main thread only.

#include "viewer/annotation/PSTextEditorViewDelegate.h"
#include "viewer/annotation/PhotoShopDelegate.h"

#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {
class BarButtonItem;
class View;
}  // namespace pf

namespace qv {

class ImageScrollView;
class ImageViewController;
class PSEditBarView;
class PSXMLDataObject;

class ViewerAnnotationHosting : public PhotoShopDelegate,
                                public PSTextEditorViewDelegate,
                                public std::enable_shared_from_this<ViewerAnnotationHosting> {
public:
    using Records = std::vector<std::shared_ptr<PSXMLDataObject>>;

    static constexpr double kEditBarHeight = 48;
    static constexpr const char* kNoteItemLabel = "PDFNote_default_text";

    static std::shared_ptr<ViewerAnnotationHosting> create(std::weak_ptr<ImageViewController> frame);

    // ---- building and layout
    // The edit bar, added to the frame's view, hidden unless annotation mode is on.
    void buildEditBar(pf::View& frameView);
    // Whether the right bar items hold the annotation item: the edition has the editor and the
    // server has not turned page notes off.
    bool offersNoteItem() const;
    const std::shared_ptr<pf::BarButtonItem>& noteItem();
    // Gives a new page view the hosting as its annotation controller, in editions with the editor.
    void adoptPage(ImageScrollView& page);
    // The edit bar along the screen's bottom, and the open colour or text dialog over the screen.
    void layOut(pf::View& frameView);
    // The open text editor's picker follows a turn of the screen.
    void screenWillTurn(pf::View& frameView);
    // The annotation item's style and tint: done and white while editing, else plain and blue.
    void refreshNoteItem();
    bool isEditBarHidden() const;

    // ---- annotation mode
    // The annotation item: switches the mode when the subclass allows it or the person agreed
    // already; else the subclass asks first.
    void goToPhotoEdit();
    void forceGoToPhotoEdit();
    bool isPSEditing() const { return isPSEditing_; }
    // The mode a screen opens in (the subclass, while its view loads): no strip move.
    void setIsPSEditing(bool editing);
    bool isFirstShowDialogDeleteXmlFile() const { return isFirstShowDialogDeleteXmlFile_; }
    void setIsFirstShowDialogDeleteXmlFile(bool agreed) { isFirstShowDialogDeleteXmlFile_ = agreed; }

    // ---- the screen's notes
    // Index i is page i + 1; the subclass fills it when the screen loads.
    Records& psXmlDataArray() { return psXmlDataArray_; }
    const Records& psXmlDataArray() const { return psXmlDataArray_; }
    std::string createUploadXmlDataFromXmlDataArray() const;
    static bool isNullContentInXML(const std::optional<std::string>& xml);
    const std::shared_ptr<PSEditBarView>& psEditBarView() const { return psEditBarView_; }

    // ---- PhotoShopDelegate
    int32_t getCurrentPSEditStatus() const override;
    bool getisPSEditing() const override { return isPSEditing_; }
    void scrollCanMove() override { setScrollingEnabled(true); }
    void scrollCannotMove() override { setScrollingEnabled(false); }
    pf::Color getPsDrawColor() const override;
    double getPsDrawLineWidth() const override;
    double getPSDrawTextSize() const override;
    int64_t getPSDrawTextType() const override;
    pf::Color getPSDrawTextBackColor() const override;
    void deleteCurrentSelectedView() override;
    void setCurrentPSEditStatusTo(int32_t status) override;
    std::shared_ptr<PSTextEditorViewDelegate> getPSTextEditorViewDelegate() override { return shared_from_this(); }
    std::shared_ptr<PSShapeList> getXmlDataImageArrayFromIndex(int64_t pageIndex, pf::Size imageSize) override;
    void undoStep() override;
    void redoStep() override;
    void savePSInfo() override;
    void unselectedPSInfo() override;
    bool isViewFixedPSDelegate() const override;
    void changeSelectedImageColorAndWidthPS() override;
    bool canShowLineWidthSelected() const override;
    std::shared_ptr<PhotoShopLayer> getSimpleOnePSLayer() override;

    // ---- PSTextEditorViewDelegate
    int64_t getPSDrawTextTypeForTextEditor() const override { return getPSDrawTextType(); }
    double getPSDrawTextSizeForTextEditor() const override { return getPSDrawTextSize(); }
    pf::Color getPSDrawColorForTextEditor() const override { return getPsDrawColor(); }
    // The text back colour, opaque.
    pf::Color getPSDrawTextBackColorForTextEditor() const override;
    void setPSDrawTextTypeForTextEditor(int64_t type) override;
    void setPSDrawTextSizeForTextEditor(double size) override;
    void setPSDrawColorForTextEditor(const pf::Color& color) override;
    // Takes the colour's red, green and blue and keeps the alpha the text back colour had.
    void setPSDrawTextBackColorForTextEditor(const pf::Color& color) override;
    void showCurrentEditingTextShowView(const std::string& text) override;
    pf::InterfaceOrientation getPDFViewControllerInterfaceOrientation() const override;

private:
    explicit ViewerAnnotationHosting(std::weak_ptr<ImageViewController> frame) : frame_(std::move(frame)) {}
    // The visible page view showing the current page, if any.
    std::shared_ptr<ImageScrollView> currentPageView() const;
    void setScrollingEnabled(bool enabled);
    void showEditBar();
    // How far the strip rises above the edit bar.
    static double stripRise();

    std::weak_ptr<ImageViewController> frame_;
    bool isPSEditing_ = false;
    bool isFirstShowDialogDeleteXmlFile_ = false;
    std::shared_ptr<PSEditBarView> psEditBarView_;
    std::shared_ptr<pf::BarButtonItem> barButtonItemPhotoEditBar_;
    Records psXmlDataArray_;
    std::shared_ptr<PhotoShopLayer> simpleOnePSLayer_;
};

}  // namespace qv
