#pragma once
// The document web viewer: the file just downloaded (Z, the run-time settings'
// localPathOfCurrentFile) shown in a web view. An HTML or CSV file is shown as it is (a CSV file
// in Shift_JIS is first rewritten in UTF-8). An eHTML form document is a zip of the folder N
// (the display name without its extension): it is unpacked into D/N beside Z when the viewer
// is made, its page shown, and what the page hands back (form data, a photo) written into D/N,
// which is then packed over Z again; Back deletes D/N.
//
//   made ─▶ unpack D/N (a background thread while the main loop turns, overlay over the window)
//        ─▶ page: D/N/N.html, N.htm, index.html or index.htm (none: an empty page)
//   page message ─▶ data/ehtml.xml written ─▶ D/N packed over Z
//   "setImages" ─▶ photo library ─▶ img<seconds>.jpg, "pagephotosrc" updated, the old photo
//        deleted ─▶ D/N packed over Z ─▶ the page told changeImageValue('<name>')
//   Back ─▶ D/N deleted (background thread), cookies and URL cache emptied ─▶ popped
//   each disappearance (not for the picker) ─▶ Z deleted unless the cache keeps a server file
//
// N must be one plain path component, else nothing is unpacked or deleted. Only entries under
// N are unpacked; after a partial unpack the page is shown but Z is never packed again, so what
// was not unpacked is not lost. The page may navigate only inside D/N, reads only D/N, and its
// messages are taken only while it shows a file there.
// Main thread only, except the unpacking and deleting (flags isZipDeal, isZipDelete).

#include "platform/photos/ImagePickerController.h"
#include "platform/ui/WebViewDelegates.h"
#include "screens/QVViewController.h"
#include "viewer/EHTMLWebViewDelegate.h"
#include "viewer/ZipCodec.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace pf {
class WebView;
}

namespace qv {

class EHTMLWebView;

class DocViewController : public QVViewController,
                          public EHTMLWebViewDelegate,
                          public pf::WebViewNavigationDelegate,
                          public pf::WebViewUIDelegate,
                          public pf::ImagePickerControllerDelegate {
public:
    struct Opening {
        std::string displayName;
        std::optional<std::string> fileuk;
        std::optional<std::string> filetimestamp;
        bool isEHTML = false;
        bool isReadOnly = false;  // kept; changes nothing here
        bool isOffline = false;
    };

    // initWithDisplayName:fileuk:filetimestamp:isEHTML:isReadOnly:isOffline: an eHTML document
    // is unpacked before it returns.
    explicit DocViewController(Opening opening);

    const Opening& opening() const { return opening_; }
    const std::shared_ptr<pf::WebView>& webView() const { return webView_; }
    const std::string& ehtmlUrlPath() const { return ehtmlUrlPath_; }
    ZipCodec::UnpackResult zipResult() const { return zipResult_; }
    bool isZipDeal() const { return isZipDeal_.load(); }
    bool isZipDelete() const { return isZipDelete_.load(); }
    // The unpacked document's folder D/N; empty when N is not a plain name.
    const std::string& documentFolder() const { return documentFolder_; }

    // ehtmlExeFilePath: the page of an unpacked document, empty when it has none.
    static std::string ehtmlExeFilePath(const std::string& folder);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void didReceiveMemoryWarning() override;
    unsigned supportedInterfaceOrientations() const override;

    // The navigation bar's "button_back".
    void cancelAction();

    // ---- EHTMLWebViewDelegate
    void writeToLocalXML(const std::string& message) override;
    void writeToLocalImages(const pf::Image& image) override;
    void openLocalImagesLoad() override;
    void openLocalCamera() override;

    // ---- the web view's delegates
    bool webViewShouldStartNavigation(pf::WebView& webView, const std::string& url) override;
    void webViewDidStartNavigation(pf::WebView& webView) override;
    void webViewDidFinishNavigation(pf::WebView& webView) override;
    void webViewDidFailNavigation(pf::WebView& webView, const pf::Error& error) override;

    // ---- the picker's delegate
    void imagePickerDidFinishPicking(pf::ImagePickerController& picker, const pf::Image& original) override;
    void imagePickerDidCancel(pf::ImagePickerController& picker) override;

private:
    void ehtmlInit();
    void ehtmlCancel();
    void showFile();
    void packDocument();
    void presentPicker(const std::shared_ptr<pf::ImagePickerController>& picker);
    void closePicker(pf::ImagePickerController& picker);
    void deleteArchiveUnlessCached();
    void fitWebViewToView();
    std::string formDataPath() const;

    Opening opening_;
    std::string archivePath_;     // Z
    std::string documentFolder_;  // D/N
    std::string ehtmlUrlPath_;
    ZipCodec::UnpackResult zipResult_ = ZipCodec::UnpackResult::failed;
    std::atomic<bool> isZipDeal_{false};
    std::atomic<bool> isZipDelete_{false};
    bool isPickerShown_ = false;
    std::shared_ptr<pf::WebView> webView_;
    std::shared_ptr<EHTMLWebView> ehtmlWebView_;
};

}  // namespace qv
