// The contact editor against the emulator: its modes, the form's re-stacking and scrolling, the
// input rules, the card photo and saving.
#include "PhoneBookScreenTest.h"
#include "platform/time/RunLoop.h"
#include "support/TempFolder.h"
#include "support/PhotoLibraryFiles.h"

#include "common/Base64EncDec.h"
#include "common/QVSegmentedControl.h"
#include "common/ZoomImageView.h"
#include "phonebook/CardPhoto.h"
#include "phonebook/CustomPhoneBookTextView.h"
#include "phonebook/PhoneBookEditView.h"
#include "phonebook/fullPagePickerView.h"
#include "storage/phonebook/PhoneGroupItem.h"

#include "platform/photos/CaptureDevice.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"

namespace qv {
namespace {

// Drives the contact editor through the phone book's own screens and checks both what the form
// shows and what the emulator receives. A test opens an editor with editContact or newContact,
// types through the driver or calls the editor's handlers, saves, and reads the sent XML with
// lastContactBody and child. The hub carries the chosen range, department and group lists into the
// editor, so a test sets them before the step that reads them. After a save that closes the
// editor, the phone book's list has to be reloaded before a row is opened again. Two tests without
// the fixture check CardPhoto alone, whose cards the photo tests then send.
constexpr size_t kFamily = 0;
// These index textFieldArray. Rows without a constant are used by number, such as 1 for the given
// name and 15 for the memo.
constexpr size_t kReading = 2;
constexpr size_t kPhone1 = 3;
constexpr size_t kMail1 = 6;
constexpr size_t kMail3 = 8;
constexpr size_t kZip = 9;
constexpr size_t kAddress = 10;
constexpr size_t kCompany = 11;

// Reaches the editor by the routes a person takes, so the navigation stack and the hub are in the
// state the editor expects. Helpers that return a value use EXPECT, because a googletest ASSERT
// compiles only in functions returning void; callers assert on the result where they need it.
class ContactEditorTest : public test::PhoneBookScreenTest {
protected:
    // The editor of an existing row, opened from its sheet.
    std::shared_ptr<PhoneBookEditView> editContact(const std::string& family) {
        book->openActionSheet(rowNamed(family));
        driver.settle();
        // The sheet offers either editing or showing, depending on the contact. The second tap is
        // tried only when the first entry is not there.
        const bool tapped = driver.tap("menu_file_edit") || driver.tap("menu_file_show");
        EXPECT_TRUE(tapped) << family;
        return shownEditor();
    }
    // A new contact of the range, as the phone book opens it after the share-range sheet.
    std::shared_ptr<PhoneBookEditView> newContact(int64_t range) {
        // The new contact takes its range from the hub, so this has to be set before the phone
        // book opens the editor.
        hub->currentSegmentSelectIndex = range;
        book->newPhoneBookItem(false);
        driver.settle();
        return shownEditor();
    }
    std::shared_ptr<PhoneBookEditView> shownEditor() {
        auto editor = std::dynamic_pointer_cast<PhoneBookEditView>(book->navigationController()->topViewController());
        EXPECT_TRUE(editor);
        return editor;
    }
    // Gives the base view because the rows are of mixed types: family name and postal code are
    // text fields, the third mail, address and company are text views. Tests cast to the type they
    // need.
    std::shared_ptr<pf::View> row(const PhoneBookEditView& editor, size_t index) {
        return editor.textFieldArray()[index];
    }
    // Scrolls the form so that the view shows, then taps it, as a person would.
    [[nodiscard]] bool tapInForm(const PhoneBookEditView& editor, const std::shared_ptr<pf::View>& view) {
        // Leaves 100 points above the view and never scrolls past the start: a top at 700 gives
        // offset 600, a top at 60 gives 0.
        editor.backView()->setContentOffset({0, std::max(0.0, view->frame().origin.y - 100)});
        driver.settle();
        return driver.tap(view);
    }
    void typeInto(const PhoneBookEditView& editor, size_t index, const std::string& text) {
        ASSERT_TRUE(tapInForm(editor, row(editor, index))) << driver.lastError();
        ASSERT_TRUE(driver.typeText(text)) << driver.lastError();
    }
    // The body of the last contact upload the emulator received.
    std::string lastContactBody() const {
        // Later matches overwrite earlier ones, so after a save that sent nothing this still
        // returns the body of the save before. It is empty when no contact was sent at all.
        std::string body;
        for (const auto& request : server->recorder().requests()) {
            if ((request.method == "POST" || request.method == "PUT") && request.target.rfind("/PHONEBOOK/", 0) == 0) {
                body = request.body;
            }
        }
        return body;
    }
    // The text of a child of the sent element, its character references read.
    static std::string child(const std::string& body, const std::string& name) {
        // Matches by the start of the tag, so the name must not also begin a longer element name
        // that comes earlier. A missing element gives "(none)", which keeps it apart from one sent
        // empty.
        const size_t open = body.find("<" + name);
        if (open == std::string::npos) return "(none)";
        const size_t start = body.find('>', open);
        // A slash just before the closing bracket means an element without content, as in
        // <image/>, so there is no end tag to look for.
        if (body[start - 1] == '/') return "";
        std::string text = body.substr(start + 1, body.find("</" + name + ">", start) - start - 1);
        // Only the carriage-return reference is turned back, which the line breaks of an encoded
        // photo need. The search can start over each time because the replacement contains no
        // reference itself.
        for (size_t at = text.find("&#13;"); at != std::string::npos; at = text.find("&#13;")) text.replace(at, 5, "\r");
        return text;
    }
    bool saveAndWait(PhoneBookEditView& editor) {
        editor.saveClick();
        driver.settle();
        return true;
    }
};

TEST_F(ContactEditorTest, OwnerEditorAndViewerModes) {
    addContact({{"name_sei", "Own"}});
    openPhoneBook();
    struct Case {
        const char* family;
        int64_t canedit;
        int64_t permission;
        const char* title;
        bool save;
        bool editable;
    };
    // Ownership and permission come from the planted item, so the one row "Tanaka" serves both as
    // a contact another user may edit and as one that can only be viewed.
    for (const Case& mode : std::vector<Case>{{"Own", 1, 0, "word_phone_edit", true, true},
                                              {"Tanaka", 0, 1, "custom_phone_edit_owner", true, true},
                                              {"Tanaka", 0, 0, "view_contact", false, false}}) {
        answerWith("GET", "/PHONEBOOK/*", 200,
                   "<?xml version=\"1.0\"?><ListBucketResult xmlns=\"" + server->config().xmlNamespace +
                       "\"><PhoneBookItem><name_sei>" + mode.family + "</name_sei><isowner>" +
                       std::to_string(mode.canedit) + "</isowner><editpermission>" + std::to_string(mode.permission) +
                       "</editpermission><shareRange>2</shareRange><keyid>P1</keyid></PhoneBookItem></ListBucketResult>",
                   1);
        const auto editor = editContact(mode.family);
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->title(), mode.title);
        EXPECT_EQ(editor->navigationItem().rightBarButtonItem() != nullptr, mode.save) << mode.title;
        for (const auto& button : editor->photoButtons()) EXPECT_EQ(button->isEnabled(), mode.editable) << mode.title;
        EXPECT_EQ(std::static_pointer_cast<pf::TextField>(row(*editor, kFamily))->isEnabled(), mode.editable);
        EXPECT_EQ(std::static_pointer_cast<pf::TextView>(row(*editor, kAddress))->isEditable(), mode.editable);
        // The card stays enabled in all three modes, the viewer's included.
        EXPECT_TRUE(editor->cardPicBtn()->isEnabled());
        // Range and permission follow ownership, not the right to edit: in the second case the
        // form can be saved, yet both of these controls are off.
        EXPECT_EQ(editor->segControl()->isEnabled(), mode.canedit != 0) << mode.title;
        EXPECT_EQ(editor->permissionBtn()->isEnabled(), mode.canedit != 0) << mode.title;
        // The next case opens its editor from the phone book's list, so this one has to leave the
        // stack first.
        book->navigationController()->popViewControllerAnimated(false);
        driver.settle();
    }
}

TEST_F(ContactEditorTest, RowsBelowAGrowingFieldFollowItsHeight) {
    openPhoneBook();
    const auto editor = newContact(2);
    ASSERT_TRUE(editor);
    const auto company = std::static_pointer_cast<CustomPhoneBookTextView>(row(*editor, kCompany));
    const double emptyHeight = company->frame().size.height;
    EXPECT_EQ(emptyHeight, 36) << "36 points plus an empty text's height (none)";
    const double memoTop = row(*editor, 15)->frame().origin.y;
    const double below = editor->labels()[kCompany + 1]->frame().origin.y;
    // The label after the company sits 10 points under it, so with the empty height of 36 it
    // starts 46 points below the company's top.
    EXPECT_EQ(below, company->frame().origin.y + emptyHeight + 10);
    const double contentHeight = editor->backView()->contentSize().height;
    const double addressTop = row(*editor, kAddress)->frame().origin.y;

    typeInto(*editor, kCompany, "one\ntwo\nthree");
    // Everything under the company must move by exactly this difference, and the scrollable height
    // must grow by it too, or the last rows could not be reached.
    const double grown = company->frame().size.height - emptyHeight;
    EXPECT_GT(grown, 20);
    EXPECT_DOUBLE_EQ(row(*editor, 15)->frame().origin.y, memoTop + grown);
    EXPECT_DOUBLE_EQ(editor->backView()->contentSize().height, contentHeight + grown);
    EXPECT_DOUBLE_EQ(row(*editor, kAddress)->frame().origin.y, addressTop) << "rows above do not move";

    const double changeRuleHeight = company->frame().size.height;
    // Appearing sizes the text by a different rule than typing does, so the height changes without
    // any input. The rows below have to follow this height as well.
    editor->viewDidAppear(false);
    EXPECT_NE(company->frame().size.height, changeRuleHeight) << "the appearance rule sizes it again";
    EXPECT_EQ(editor->labels()[kCompany + 1]->frame().origin.y,
              company->frame().origin.y + company->frame().size.height + 10);
}

TEST_F(ContactEditorTest, EditingScrollsTheFieldToWithin150PointsOfTheTop) {
    openPhoneBook();
    const auto editor = newContact(2);
    ASSERT_TRUE(editor);
    // The field's bottom lies at 305, 105 points below this offset. Bringing it to 150 would need
    // offset 155, which is less than 200, so the form stays.
    editor->backView()->setContentOffset({0, 200});
    // Tapped directly, since tapInForm would set the very offset under test.
    ASSERT_TRUE(driver.tap(row(*editor, kFamily)));
    EXPECT_EQ(editor->backView()->contentOffset().y, 200) << "a bottom 105 points below the top does not scroll";
    editor->backView()->setContentOffset({0, 0});
    ASSERT_TRUE(driver.tap(row(*editor, 1)));
    EXPECT_EQ(editor->backView()->contentOffset().y, 390 - 150) << "the given name's bottom, 390, comes to 150";
    editor->scrollToField(*row(*editor, kZip));
    const pf::Rect zip = row(*editor, kZip)->frame();
    // The target is the field's bottom less 150, cut to whole points.
    EXPECT_EQ(editor->backView()->contentOffset().y, std::trunc(zip.origin.y + zip.size.height - 150));
    // The first phone row lies above the postal code, so its target is smaller than the present
    // offset and is ignored.
    editor->scrollToField(*row(*editor, kPhone1));
    EXPECT_EQ(editor->backView()->contentOffset().y, std::trunc(zip.origin.y + zip.size.height - 150))
        << "the form only scrolls down";
}

TEST_F(ContactEditorTest, InputRulesOfEachControl) {
    openPhoneBook();
    const auto editor = newContact(2);
    ASSERT_TRUE(editor);
    const std::string forty(40, 'a');
    // One character to the reader, but a pair of UTF-16 units, which is how the limits count it.
    const std::string emoji = "\U0001F600";
    struct Case {
        const char* what;
        size_t row;
        std::string start;
        std::string paste;
        std::string result;
    };
    // With 29 letters in a field of 30 the pair would end at 31, so it is dropped together with
    // the "c" after it. With 28 it ends at exactly 30, and only the "c" is lost. A line break
    // counts as one: 63 letters and the break fill the company's 64.
    const std::vector<Case> cases{
        {"family name keeps 30 of a pasted 40", kFamily, "", forty, std::string(30, 'a')},
        {"a full postal code takes nothing", kZip, "123456789", "0", "123456789"},
        {"a pair that would straddle the limit is left out whole", kFamily, std::string(29, 'b'), emoji + "c",
         std::string(29, 'b')},
        {"a pair that fits goes in", kFamily, std::string(28, 'b'), emoji + "c", std::string(28, 'b') + emoji},
        {"mail keeps 100", kMail1, std::string(99, 'm'), "xyz", std::string(99, 'm') + "x"},
        {"company keeps 64", kCompany, std::string(63, 'c'), "\ndef", std::string(63, 'c') + "\n"},
        {"the reading keeps 100", kReading, "", std::string(120, 'r'), std::string(100, 'r')},
    };
    for (const Case& input : cases) {
        auto control = row(*editor, input.row);
        // Text set from code does not pass through the input rule, which is what lets a case begin
        // right at the limit. A row is either a field or a text view, so one of the two casts
        // applies.
        if (auto field = std::dynamic_pointer_cast<pf::TextField>(control)) field->setText(input.start);
        if (auto view = std::dynamic_pointer_cast<pf::TextView>(control)) view->setText(input.start);
        ASSERT_TRUE(tapInForm(*editor, control));
        ASSERT_TRUE(driver.paste(input.paste));
        EXPECT_EQ(editor->rowText(input.row), input.result) << input.what;
    }
    // Five over the limit of 30. A rule that looked only at the resulting length would refuse 34
    // as well and leave the user unable to shorten the text.
    std::static_pointer_cast<pf::TextField>(row(*editor, kFamily))->setText(std::string(35, 'z'));
    ASSERT_TRUE(tapInForm(*editor, row(*editor, kFamily)));
    ASSERT_TRUE(driver.deleteBackward());
    EXPECT_EQ(editor->rowText(kFamily), std::string(34, 'z')) << "deleting goes through over the limit";

    struct Move {
        size_t from;
        size_t to;
    };
    // Return moves the focus one row on, also from the single-line postal code to the address,
    // which is a text view.
    for (const Move& move : std::vector<Move>{{0, 1}, {1, 2}, {2, 3}, {kZip, kAddress}}) {
        ASSERT_TRUE(tapInForm(*editor, row(*editor, move.from)));
        ASSERT_TRUE(driver.pressReturn());
        EXPECT_TRUE(row(*editor, move.to)->isFirstResponder()) << move.from << " → " << move.to;
    }
    std::static_pointer_cast<pf::TextView>(row(*editor, kMail3))->setText("c@x.jp");
    ASSERT_TRUE(tapInForm(*editor, row(*editor, kMail3)));
    // In a text view the return key arrives as typed text. A mail row uses it to move on, whereas
    // the company above keeps it as part of its text.
    ASSERT_TRUE(driver.typeText("\n"));
    EXPECT_EQ(editor->rowText(kMail3), "c@x.jp") << "the line break is not inserted";
    EXPECT_TRUE(row(*editor, kZip)->isFirstResponder());
}

TEST(CardPhotoRules, PicturesBecomeCardsWithTheShorterSide640) {
    struct Case {
        int width, height;
        int cardWidth, cardHeight;
    };
    // The shorter side is scaled to 640 and the longer one follows, cut to whole pixels: 4000 ×
    // 3000 gives 4000 · 640 / 3000 = 853. An upright 1200 × 1600 ends up lying, also 853 × 640,
    // and 300 × 300 is enlarged. 640 × 200 still gives a card 2048 wide, but 520 × 8 would need
    // 41600 and gives a null image.
    for (const Case& picture : std::vector<Case>{{1200, 1600, 853, 640}, {4000, 3000, 853, 640}, {300, 300, 640, 640},
                                                 {640, 200, 2048, 640}, {520, 8, 0, 0}, {8, 520, 0, 0}}) {
        const pf::Image card = CardPhoto::fromPicked(pf::Image::blank(picture.width, picture.height));
        EXPECT_EQ(card.pixelWidth(), picture.cardWidth) << picture.width << "×" << picture.height;
        EXPECT_EQ(card.pixelHeight(), picture.cardHeight) << picture.width << "×" << picture.height;
        EXPECT_EQ(card.isNull(), picture.cardWidth == 0) << "a strip whose card would pass the widest bitmap makes none";
    }
    // A square is widened to three by two, not stretched: 320 columns are added to its 640, and
    // the corner pixel lies in them.
    const pf::Image fitted = CardPhoto::fitToCard(pf::Image::blank(640, 640));
    EXPECT_EQ(fitted.pixelWidth(), 960);
    EXPECT_EQ(fitted.pixelHeight(), 640);
    EXPECT_EQ(fitted.pixelAt(0, 0).r, 255) << "padded with white";
}

TEST(CardPhotoRules, TheImageTextRoundTripsAndDamageIsNoPhoto) {
    const std::string text = CardPhoto::encode(CardPhoto::fromPicked(pf::Image::blank(400, 300)));
    // The encoded text is broken into lines ending in carriage return and line feed, which is why
    // child has to read back the carriage-return references.
    EXPECT_NE(text.find("\r\n"), std::string::npos);
    const auto back = CardPhoto::decode(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), 853);
    EXPECT_FALSE(CardPhoto::decode(""));
    EXPECT_FALSE(CardPhoto::decode("not a picture at all"));
    // This text is proper Base64, but its few bytes make no picture, so the refusal has to come
    // from reading the image and not from the text decoding.
    EXPECT_FALSE(CardPhoto::decode(Base64EncDec::stringEncodedWithBase64(pf::Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 1})));

    // The same picture with a frame header claiming 8000 × 7000 (56 megapixels): no photo.
    pf::Bytes huge = *Base64EncDec::dataWithBase64String(CardPhoto::encode(CardPhoto::fromPicked(pf::Image::blank(16, 16))));
    // Starts after the two-byte start marker and looks for a baseline (C0) or progressive (C2)
    // JPEG frame marker. The bound of 8 keeps the size bytes written below inside the data.
    size_t frame = 2;
    while (frame + 8 < huge.size() && !(huge[frame] == 0xFF && (huge[frame + 1] == 0xC0 || huge[frame + 1] == 0xC2))) {
        ++frame;
    }
    ASSERT_LT(frame + 8, huge.size()) << "a frame header";
    // After the marker come two length bytes and one for precision, then height and width, each
    // with the high byte first. 7000 is written as 1B 58 and 8000 as 1F 40.
    huge[frame + 5] = 7000 >> 8;
    huge[frame + 6] = 7000 & 0xFF;
    huge[frame + 7] = 8000 >> 8;
    huge[frame + 8] = 8000 & 0xFF;
    EXPECT_FALSE(CardPhoto::decode(Base64EncDec::stringEncodedWithBase64(huge)));
}

TEST_F(ContactEditorTest, PhotoSourcesTellWhyTheyCannotOpen) {
    openPhoneBook();
    const auto editor = newContact(2);
    ASSERT_TRUE(editor);
    editor->cameraClick();
    driver.settle();
    EXPECT_EQ(alertText(), "title_error / word_camera_not_exist");
    // Each alert is closed before the next source is tried, so that alertText reads the new one.
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    pf::CaptureDevice::setHasCamera(true);
    pf::CaptureDevice::setAuthorizationStatusForVideo(pf::PhotoAuthorizationStatus::Denied);
    editor->cameraClick();
    driver.settle();
    EXPECT_EQ(alertText(), " / messgae_privacy_camera_setting");
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    // Camera and library states are shared by the whole process, so they are put back and later
    // tests do not inherit a denial.
    pf::CaptureDevice::reset();
    pf::PhotoLibrary::shared().setAuthorizationStatus(pf::PhotoAuthorizationStatus::Denied);
    editor->albumClick();
    driver.settle();
    EXPECT_EQ(alertText(), "title_error / messgae_load_image_setting");
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    pf::PhotoLibrary::shared().setAuthorizationStatus(pf::PhotoAuthorizationStatus::NotDetermined);
    // With the status undecided the library asks first, and the answer given here comes back
    // later. That is why the test runs until an alert shows and does not just settle.
    pf::PhotoLibrary::shared().setAnswerToAccessQuestion(pf::PhotoAuthorizationStatus::Denied);
    editor->albumClick();
    EXPECT_TRUE(driver.runUntil([&] { return driver.visibleAlert() != nullptr; }));
    EXPECT_EQ(alertText(), "title_error / message_album_not_exist");
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    pf::PhotoLibrary::shared().setAuthorizationStatus(pf::PhotoAuthorizationStatus::Authorized);
}

// The library button opens the photo picker with the editor as its delegate, in single-pick
// mode: the first tapped picture finishes it, the picker closes, and the picture is the card.
TEST_F(ContactEditorTest, TheLibraryPicksOnePictureAsTheCard) {
    qvtest::TempFolder library;
    // Two pictures are on offer, so the picker closing after one tap shows that it does not wait
    // for a further choice.
    qvtest::writeLibraryPicture(library.path("face.png"), 1765800000, pf::Color::fromRgb255(200, 120, 90), 120, 90);
    qvtest::writeLibraryPicture(library.path("other.png"), 1765800060, pf::Color::fromRgb255(20, 120, 90), 120, 90);
    pf::PhotoLibrary::shared().setFolder(library.root().string());
    pf::PhotoLibrary::shared().setAuthorizationStatus(pf::PhotoAuthorizationStatus::Authorized);
    openPhoneBook();
    const auto editor = newContact(2);
    ASSERT_TRUE(editor);
    // A new contact shows a placeholder, which does not count as a photo; the wait further down
    // relies on this being false at first.
    EXPECT_FALSE(editor->hasRealPhoto());
    editor->albumClick();
    ASSERT_TRUE(driver.runUntil([&] { return driver.isShowing("Recents"); })) << driver.lastError();
    ASSERT_TRUE(driver.tap("Recents"));
    ASSERT_TRUE(driver.runUntil([&] { return driver.isShowing("face.png"); }));
    ASSERT_TRUE(driver.tap("face.png"));
    // The export is real work on a global queue: the clock is held while it runs.
    ASSERT_TRUE(pf::RunLoop::main()->runUntil([&] { return editor->hasRealPhoto(); }, 10, pf::RunLoop::VirtualTime::hold));
    driver.settle();
    EXPECT_EQ(editor->presentedViewController(), nullptr) << "the editor closed the picker";
    // The shared library outlives this test while the folder belongs to its scope, so the library
    // is reset before the folder goes.
    pf::PhotoLibrary::shared().reset();
}

TEST_F(ContactEditorTest, APhotoIsSentOnlyWhenThereIsOneAndUntouchedAsItCame) {
    const std::string photo = CardPhoto::encode(CardPhoto::fromPicked(pf::Image::blank(300, 200)));
    addContact({{"name_sei", "Pic"}, {"image", photo}});
    // An image text that makes no picture, used to see what a save does with a photo the editor
    // cannot show.
    addContact({{"name_sei", "Bad"}, {"image", "bm90IGEgcGljdHVyZQ=="}});
    openPhoneBook();
    auto editor = editContact("Pic");
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->hasRealPhoto());
    EXPECT_FALSE(editor->isContentsChanged());
    editor->saveClick();
    driver.settle();
    EXPECT_EQ(child(lastContactBody(), "image"), photo) << "untouched: the text it came with";
    // A save changes the phone book's list, so the reload has to be over before the next row is
    // looked up and opened.
    ASSERT_TRUE(reloaded());

    editor = editContact("Pic");
    editor->deleteClick();
    EXPECT_TRUE(editor->isContentsChanged()) << "a deleted photo is a change";
    editor->saveClick();
    driver.settle();
    // The empty result means the element was sent without content; had it been left out, child
    // would give "(none)".
    EXPECT_EQ(child(lastContactBody(), "image"), "") << "deleted: no photo, not the placeholder";
    ASSERT_TRUE(reloaded());

    editor = editContact("Bad");
    EXPECT_FALSE(editor->hasRealPhoto());
    // The editor has no photo to encode here, so it must pass on the text it received, or saving
    // some other field would wipe the stored image.
    editor->saveClick();
    driver.settle();
    EXPECT_EQ(child(lastContactBody(), "image"), "bm90IGEgcGljdHVyZQ==") << "undecodable and untouched: sent back";
    ASSERT_TRUE(reloaded());

    editor = newContact(2);
    // A name is needed before a save is accepted.
    typeInto(*editor, kFamily, "伊藤");
    editor->usePickedPicture(pf::Image::blank(1200, 1600));
    // The upright picture becomes a lying card of 853 × 640; the quarter turn below swaps the
    // sides to 640 × 853, and that is the size that must be sent.
    EXPECT_EQ(editor->cardImage().pixelWidth(), 853);
    editor->leftClick();
    EXPECT_EQ(editor->cardImage().pixelWidth(), 640) << "turned a quarter";
    editor->saveClick();
    driver.settle();
    const auto sent = CardPhoto::decode(child(lastContactBody(), "image"));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->pixelWidth(), 640);
    EXPECT_EQ(sent->pixelHeight(), 853);
}

TEST_F(ContactEditorTest, TappingTheCardZoomsItFromUnderTheBarAndATapPutsItBack) {
    addContact({{"name_sei", "Pic"}, {"image", CardPhoto::encode(CardPhoto::fromPicked(pf::Image::blank(300, 200)))}});
    openPhoneBook();
    auto editor = editContact("Pic");
    ASSERT_TRUE(editor);
    const auto zoom = editor->zoomView();
    ASSERT_TRUE(zoom);
    // The zoom view hangs in the window and not in the editor's view, so it can cover the
    // navigation bar, but popping the editor does not take it away by itself.
    EXPECT_EQ(zoom->superview(), window);
    EXPECT_TRUE(zoom->isHidden());
    ASSERT_TRUE(tapInForm(*editor, editor->cardPicBtn())) << driver.lastError();
    EXPECT_FALSE(zoom->isHidden());
    EXPECT_EQ(window->subviews().back(), zoom) << "over the editor";
    // The growth starts from the button's frame in the form, moved down by the height of the
    // navigation bar. The form's scroll offset does not enter into it.
    pf::Rect start = editor->cardPicBtn()->frame();
    start.origin.y += editor->navigationController()->navigationBar().frame().size.height;
    EXPECT_EQ(zoom->startRect(), start);
    const pf::Image& card = editor->cardPicBtn()->imageForState(pf::ControlStateNormal);
    EXPECT_EQ(zoom->imageView()->image().pixelWidth(), card.pixelWidth());
    EXPECT_EQ(zoom->imageView()->image().pixelHeight(), card.pixelHeight());
    // Waits a tenth of a second past the animation, as the zoom view is expected to accept a touch
    // only once it has finished growing.
    driver.wait(ZoomImageView::kAnimationSeconds + 0.1);
    EXPECT_TRUE(zoom->isCanTouch());
    ASSERT_TRUE(driver.tap(zoom)) << driver.lastError();
    driver.wait(ZoomImageView::kAnimationSeconds + 0.1);
    EXPECT_TRUE(zoom->isHidden());
    EXPECT_FALSE(editor->isContentsChanged()) << "looking is no change";

    book->navigationController()->popViewControllerAnimated(false);
    driver.settle();
    // The test's own pointer keeps the editor alive after the pop, so it has to be dropped before
    // the clean-up can be seen. The zoom view is still held here and can be asked for its parent.
    editor.reset();
    EXPECT_EQ(zoom->superview(), nullptr) << "the zoom view leaves the window with the editor";
}

TEST_F(ContactEditorTest, AGroupTheGroupEditorSavedBecomesTheContactsGroupInItsRange) {
    openPhoneBook();
    const auto editor = newContact(2);
    ASSERT_TRUE(editor);
    // The same name is saved in two ranges, so a match by name alone could pick the wrong group;
    // the contact is of range 2.
    for (const int64_t range : {int64_t{0}, int64_t{2}}) {
        PhoneGroupItem group;
        group.groupName = "Visitors";
        group.shareRange = range;
        // Stored directly, past the screens, so the editor can learn of the groups only by reading
        // them again.
        ASSERT_EQ(StorageServiceLogic::uploadPhoneBookGroup(group, true), 1);
    }
    const auto before = editor->phoneInfo()->groupIndex;
    editor->passNewGroupInfo("Nobody");
    driver.settle();
    EXPECT_EQ(editor->phoneInfo()->groupIndex, before) << "no match changes nothing";
    editor->passNewGroupInfo("Visitors");
    driver.settle();
    std::optional<std::string> companyKey;
    // Looks the key up in the lists the editor has just refreshed. Finding none would mean that
    // they were not read again, so this is asserted before the comparison.
    for (const auto& group : hub->listCaches->phoneGroupAllArray.copy()) {
        if (group->groupName == "Visitors" && group->shareRange == 2) companyKey = group->keyid;
    }
    ASSERT_TRUE(companyKey) << "the groups were read again";
    EXPECT_EQ(editor->phoneInfo()->groupIndex, companyKey) << "the group of the contact's range";
    EXPECT_EQ(editor->groupSelectBtn()->titleForState(pf::ControlStateNormal), "Visitors");
    EXPECT_EQ(overlayCount(), 0);
}

TEST_F(ContactEditorTest, SavingChecksThenSendsTheRangeAsChosen) {
    openPhoneBook();
    auto editor = newContact(0);
    ASSERT_TRUE(editor);
    // Ordinary blanks and the full-width space U+3000 together count as no name.
    typeInto(*editor, kFamily, " \u3000 ");
    editor->saveClick();
    driver.settle();
    EXPECT_EQ(alertText(), "menu_file_edit / message_please_input_full_name");
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    book->navigationController()->popViewControllerAnimated(false);
    driver.settle();

    struct Case {
        int64_t range;
        const char* department;  // the hub's target when saving
        const char* sentTarget;
    };
    // The hub names a department in both cases, yet only range 1 may send one, so for 0 and 2 the
    // target must go out empty.
    for (const Case& range : std::vector<Case>{{0, "X1", ""}, {2, "X1", ""}}) {
        hub->currentBranchDepartName = std::string(range.department);
        editor = newContact(range.range);
        // The given name alone is enough; the family name stays empty here.
        typeInto(*editor, 1, "Given");
        // Set from code because the 12 characters would not pass the row's limit of 9. On saving,
        // tabs, blanks and full-width spaces are cut from both ends, leaving the 8 of "100-0001".
        std::static_pointer_cast<pf::TextField>(row(*editor, kZip))->setText("\u3000\t100-0001 \t");
        editor->saveClick();
        driver.settle();
        const std::string body = lastContactBody();
        EXPECT_EQ(child(body, "shareRange"), std::to_string(range.range));
        EXPECT_EQ(child(body, "shareTarget1"), range.sentTarget);
        EXPECT_EQ(child(body, "mailnumber"), "100-0001");
        EXPECT_EQ(child(body, "image"), "");
        EXPECT_EQ(book->navigationController()->topViewController(), book) << "popped after result 1";
        ASSERT_TRUE(reloaded());
    }

    const auto departments = hub->listCaches->shareFolderArray.copy();
    ASSERT_FALSE(departments.empty());
    // Range 1 needs a department the emulator really has, and the hub must name it before the
    // editor opens.
    hub->currentBranchDepartName = departments.front()->shareTarget1;
    editor = newContact(1);
    EXPECT_EQ(editor->segControl()->selectedSegmentIndex(), 1);
    EXPECT_FALSE(editor->segControl()->isEnabled()) << "a new contact keeps the range it was given";
    typeInto(*editor, kFamily, "Dept");
    // An empty target stops the save with a question for a choice. The same editor then saves once
    // the target is filled in, so the refusal left the input usable.
    hub->shareTarget1 = std::string();
    editor->saveClick();
    driver.settle();
    EXPECT_EQ(alertText(), "custom_select / word_please_select_one");
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    hub->shareTarget1 = departments.front()->shareTarget1;
    editor->saveClick();
    driver.settle();
    EXPECT_EQ(child(lastContactBody(), "shareTarget1"), departments.front()->shareTarget1.value_or(""));
    EXPECT_EQ(child(lastContactBody(), "shareRange"), "1");
}

TEST_F(ContactEditorTest, SaveResultsKeepTheEditorOpenWithTheInput) {
    openPhoneBook();
    struct Case {
        int status;
        const char* body;
        const char* alert;
    };
    // One editor goes through all the failures, so each case also shows that the one before left
    // it able to save again.
    auto editor = newContact(2);
    typeInto(*editor, kFamily, "Kept");
    for (const Case& result : std::vector<Case>{
             {400, "<Error><Code>InvalidArgument</Code></Error>", "message_error_bad_requst_400 / "},
             {403, "<Error><Code>AccessDenied</Code></Error>", "message_network_error_ex_css / "},
             {500, "", "warning / update_phonebook_failed"}}) {
        answerWith("POST", "/PHONEBOOK/", result.status, result.body, 1);
        editor->saveClick();
        driver.settle();
        EXPECT_EQ(alertText(), result.alert);
        ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
        // Compares the pointers: it has to be the same editor still open, not a new one with equal
        // text.
        EXPECT_EQ(shownEditor(), editor);
        EXPECT_EQ(editor->rowText(kFamily), "Kept");
    }
    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    editor->saveClick();
    driver.settle();
    EXPECT_EQ(alertText(), "Network Error / Can't connect to network.");
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    // Put back before the last case, which would otherwise meet the network alert.
    pf::Reachability::forceStatus(pf::Reachability::Status::reachableViaWiFi);

    // With no groups to choose from, saving stops with a message of its own.
    hub->listCaches->phoneGroupArray.replace({});
    editor->saveClick();
    driver.settle();
    EXPECT_EQ(alertText(), "word_group / word_group_can_not_get");
}

TEST_F(ContactEditorTest, AnotherUsersSaveMarksShareEditAndTheEmulatorRefusesWithoutPermission) {
    openPhoneBook();
    const auto tanaka = rowNamed("Tanaka");
    ASSERT_TRUE(tanaka);
    auto editor = editContact("Tanaka");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->title(), "view_contact");
    // Changes only the editor's copy of the contact. The emulator still holds the contact without
    // permission, so the upload is made and then refused.
    editor->phoneInfo()->setEditpermission(1);
    editor->saveClick();
    driver.settle();
    // The recorder keeps refused requests too, so the sent body can be read although nothing was
    // stored.
    EXPECT_EQ(child(lastContactBody(), "shareedit"), "1");
    EXPECT_EQ(child(lastContactBody(), "shareRange"), "2") << "the range is kept";
    EXPECT_EQ(alertText(), "message_network_error_ex_css / ") << "the owner gave no permission";
}

TEST_F(ContactEditorTest, BackAsksOnlyAfterAChange) {
    addContact({{"name_sei", "Same"}});
    openPhoneBook();
    auto editor = editContact("Same");
    // Nothing was changed, so the editor closes without a question.
    ASSERT_TRUE(driver.tapBarButton("alert_cancel"));
    EXPECT_EQ(book->navigationController()->topViewController(), book);
    editor = editContact("Same");
    typeInto(*editor, kFamily, "r");
    ASSERT_TRUE(driver.tapBarButton("alert_cancel"));
    EXPECT_EQ(alertText(), "menu_file_edit / message_question_phone_change_ok");
    // The alert's cancel has the same name as the bar button but means staying: the editor remains
    // open with the typed letter.
    ASSERT_TRUE(driver.tapAlertAction("alert_cancel"));
    EXPECT_EQ(shownEditor(), editor);
    ASSERT_TRUE(driver.tapBarButton("alert_cancel"));
    ASSERT_TRUE(driver.tapAlertAction("button_destory"));
    EXPECT_EQ(book->navigationController()->topViewController(), book);
    EXPECT_TRUE(hub->noNeedRefresh);
}

TEST_F(ContactEditorTest, TheGroupPickerRemembersOnlyAConfirmedRow) {
    openPhoneBook();
    const auto editor = newContact(0);
    ASSERT_TRUE(editor);
    const auto picker = editor->pickerObject();
    // rowIndex holds the confirmed row, while the picker view's own selection can be ahead of it
    // until OK is pressed.
    const int64_t first = picker->rowIndex();
    ASSERT_TRUE(tapInForm(*editor, editor->groupSelectBtn()));
    ASSERT_FALSE(picker->pickerBack()->isHidden());
    ASSERT_GE(picker->pickerView()->numberOfRowsInComponent(0), 2) << "the standard group and the create-new row";
    picker->pickerView()->selectRow(1, 0);
    picker->dateCancelClick();
    // Opening again has to return the wheel to the confirmed row; without that, a cancelled choice
    // would be taken by the next OK.
    picker->showControl();
    EXPECT_EQ(picker->pickerView()->selectedRowInComponent(0), first);
    picker->pickerView()->selectRow(1, 0);
    picker->dateOKClick();
    EXPECT_EQ(picker->rowIndex(), first) << "the create-new row, with no group editor yet, keeps the group";
    EXPECT_FALSE(editor->groupSelectBtn()->titleForState(pf::ControlStateNormal).value_or("").empty());
}

TEST_F(ContactEditorTest, AnEditorReleasedWithItsPickerShowingTakesThePickerAlong) {
    openPhoneBook();
    auto editor = newContact(0);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(tapInForm(*editor, editor->groupSelectBtn()));
    // Kept in a pointer of its own, because the overlay hangs in the window and has to be asked
    // for its parent after the editor is gone.
    const auto overlay = editor->pickerObject()->pickerBack();
    ASSERT_FALSE(overlay->isHidden());
    ASSERT_EQ(overlay->superview(), window);
    // A weak pointer watches the editor without keeping it alive. The pop and the reset drop the
    // stack's and the test's hold on it, and settling lets queued work that may still hold it
    // finish.
    const std::weak_ptr<PhoneBookEditView> gone = editor;
    book->navigationController()->popViewControllerAnimated(false);
    editor.reset();
    driver.settle();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(overlay->superview(), nullptr);
    driver.wait(fullPagePickerView::kFadeSeconds + 0.1);  // the fade's end finds no picker
    // An overlay left in the window would catch this tap, so reaching the button shows that the
    // screen is free again.
    ASSERT_TRUE(driver.tap("create_new_phonebook")) << "nothing covers the phone book";
    EXPECT_TRUE(driver.visibleAlert());
}

}  // namespace
}  // namespace qv
