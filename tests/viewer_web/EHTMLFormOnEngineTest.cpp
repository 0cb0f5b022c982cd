// The document web viewer's eHTML form on the real engine: a person taps and types into the
// page, its Save button's script hands the form data to the viewer (written into the
// document's archive), and its photo button opens the photo library. The page shows where it
// is: a focused field turns green, and a mark turns blue once the field holds what was typed.
#include "support/NavigationEmulatorTest.h"

#include "viewer/DocViewController.h"
#include "viewer/ZipFixture.h"

#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "platform/photos/ImagePickerController.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebView.h"
#include "platform/web/WpeWebEngine.h"
#include "support/PhotoLibraryFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

constexpr double kPatience = 30;  // seconds of real time for the engine's answer

// Runs while the program's static objects are initialised, so the engine is installed before any
// test creates a web view. The result is kept and checked in SetUp().
const bool kEngineInstalled = [] {
    pf::WpeWebEngine::install();
    return pf::WpeWebEngine::loads();
}();

// The raw string needs its own delimiter because the page contains a bracket followed by a quote,
// as in alert('setImages')", which would end a plain raw string early.
constexpr const char* kFormPage = R"page(<!DOCTYPE html><html><head><meta charset="utf-8"><style>
body { margin: 0; background: #fff; }
input { position: absolute; left: 10px; width: 200px; height: 30px; background: #fff; border: 1px solid #888; }
input:focus { background: #00ff00; }
button { position: absolute; left: 10px; width: 120px; height: 30px; }
#mark { position: absolute; left: 10px; top: 200px; width: 20px; height: 20px; background: #ff0000; }
</style></head><body>
<input id="customer" style="top: 10px" oninput="document.getElementById('mark').style.background =
  this.value == 'Harbour Trädïng' ? '#0000ff' : '#ff0000'">
<button style="top: 60px" onclick="alert(JSON.stringify({customer: document.getElementById('customer').value}))">Save</button>
<button style="top: 110px" onclick="alert('setImages')">Add photo</button>
<div id="mark"></div>
</body></html>)page";

// The customer element is empty at first and has the same name as the key in the JSON that the
// Save button sends.
constexpr const char* kFormData = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><customer></customer></root>";

// Puts a packed form on the emulated server, opens it as a document, and then observes the page
// only through its drawn pixels and the files the viewer writes.
class EHTMLFormOnEngineTest : public NavigationEmulatorTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(kEngineInstalled);
        NavigationEmulatorTest::SetUp();
        // The photo library is one shared object, so it is cleared before and after each test.
        pf::PhotoLibrary::shared().reset();
    }
    void TearDown() override {
        // The viewer is let go before the base class takes down the environment it runs in.
        viewer.reset();
        pf::PhotoLibrary::shared().reset();
        NavigationEmulatorTest::TearDown();
    }

    // Builds the archive, stores it on the server, finds its row in the folder listing and opens
    // that row, then waits until the engine has drawn the page.
    void openForm() {
        qvtest::TempFolder made;
        writeArchive(made.path("a.zip"), {{"visit/visit.html", kFormPage}, {"visit/data/ehtml.xml", kFormData}});
        // The temporary archive is read into memory here, since its folder disappears when this
        // function ends.
        const pf::Bytes bytes = pf::FileUtil::read(made.path("a.zip")).value_or(pf::Bytes());
        (void)file("", "visit.ehtml", std::string(bytes.begin(), bytes.end()));
        FileInfoList listing;
        ASSERT_EQ(StorageServiceLogic::getFolderInfo("/FOLDER", listing, true, nullptr), ResultCode::kSuccess);
        const auto row = std::find_if(listing.begin(), listing.end(), [](const auto& listed) {
            return fileInformation::textOf(listed->displayName) == "visit.ehtml";
        });
        ASSERT_NE(row, listing.end());
        StorageServiceLogic::openFile(*row, nullptr, false, navigation);
        driver.settle();
        viewer = std::dynamic_pointer_cast<DocViewController>(navigation->topViewController());
        ASSERT_TRUE(viewer);
        // The path of the local copy is known only after opening; the save test reads this archive
        // again later.
        archive = settings->localPathOfCurrentFile.get().value_or("");
        // The mark covers x 10 to 30 and y 200 to 220 and is red until something is typed, so red
        // at (20, 215) proves that the page is drawn.
        ASSERT_TRUE(waitFor([&] { return shows(20, 215, 0xff, 0x00, 0x00); })) << "the form is drawn";
    }

    // The engine works in real time, so this waits up to kPatience seconds while the emulated
    // clock is held still. The answer says whether the condition was met.
    bool waitFor(const std::function<bool()>& done) {
        return pf::RunLoop::main()->runUntil(done, kPatience, pf::RunLoop::VirtualTime::hold);
    }
    // Whether the page's frame shows the colour at a point of the page.
    bool shows(double x, double y, int r, int g, int b) const {
        const pf::Image frame = viewer->webView()->enginePage()->frame();
        if (frame.isNull()) return false;
        // Points are turned into pixels of the frame: at a scale of 2, the point (20, 215) is the
        // pixel (40, 430). A difference of less than 10 in each channel is accepted.
        const double scale = pf::Screen::main().scale();
        const auto pixel = frame.pixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale));
        return std::abs(pixel.r - r) < 10 && std::abs(pixel.g - g) < 10 && std::abs(pixel.b - b) < 10;
    }
    void tapPage(double x, double y) {
        // The page's point is converted out of the web view first, because the driver does not tap
        // in the web view's own coordinates.
        ASSERT_TRUE(driver.tapAt(viewer->webView()->convertPointToView({x, y}, nullptr)));
    }
    std::string formData() const {
        // A file that is not there gives a marker instead of an error, so this can be polled while
        // the viewer is still writing.
        return pf::FileUtil::readText(pf::FileUtil::join(viewer->documentFolder(), "data/ehtml.xml")).value_or("<none>");
    }

    std::shared_ptr<DocViewController> viewer;
    std::string archive;
};

TEST_F(EHTMLFormOnEngineTest, AFormFilledByTapsAndTypingIsSavedIntoTheDocument) {
    openForm();
    tapPage(100, 25);
    // Typing has to wait for the focus, which the engine sets some time after the tap; the green
    // background is its sign.
    ASSERT_TRUE(waitFor([&] { return shows(150, 25, 0x00, 0xff, 0x00); })) << "the field has focus";
    ASSERT_TRUE(driver.typeText("Harbour Trädïng"));
    // The mark turns blue only when the field equals the whole text, so Save is not tapped before
    // the last character has arrived.
    ASSERT_TRUE(waitFor([&] { return shows(20, 210, 0x00, 0x00, 0xff); })) << "the field holds what was typed";
    // The Save button covers x 10 to 130 and y 60 to 90.
    tapPage(60, 75);
    const std::string saved =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><customer>Harbour Trädïng</customer></root>";
    ASSERT_TRUE(waitFor([&] { return formData() == saved; })) << formData();
    const auto packed = readArchive(archive);
    // The saved form must also be packed back, and under its old name: the entry keeps the leading
    // visit/ folder.
    const auto data = std::find_if(packed.begin(), packed.end(), [](const auto& entry) { return entry.first == "visit/data/ehtml.xml"; });
    ASSERT_NE(data, packed.end());
    EXPECT_EQ(data->second, saved);
}

TEST_F(EHTMLFormOnEngineTest, ThePhotoButtonOpensThePhotoLibrary) {
    qvtest::TempFolder library;
    qvtest::writeLibraryPicture(library.path("pier.png"), 200, pf::Color(0.2, 0.5, 0.8));
    // The library's folder is set before the form is opened, so the picture is there when the
    // picker appears.
    pf::PhotoLibrary::shared().setFolder(library.root().string());
    openForm();
    // The point lies in the second button, which starts at y = 110 and is 30 high.
    tapPage(60, 125);
    ASSERT_TRUE(waitFor([&] { return navigation->presentedViewController() != nullptr; }));
    auto picker = std::dynamic_pointer_cast<pf::ImagePickerController>(navigation->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), pf::ImagePickerSourceType::photoLibrary);
    // The picker is closed again so that nothing is still presented when the test is taken down.
    picker->cancel();
    driver.settle();
}

}  // namespace
}  // namespace qv::test
