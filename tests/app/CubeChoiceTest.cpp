// Choosing a face of the cube by tapping it: the screen each face opens, the network the
// calendar and the phone book need, a function the server switched off, the sign-in a choice
// makes when signed out and the alerts of a failed one.
#include "CubeMenuTest.h"

#include "CloudServiceSDK/CloudService/RequestWait.h"
#include "app/CubeFaceTextures.h"
#include "screens/ActivityOverlay.h"
#include "server/FaultInjector.h"

#include "platform/graphics/RGBABitmapContext.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"

namespace qv::test {
namespace {

// Shared steps for the choice tests: tapping a face, reading the title of the top screen and
// searching the requests the server recorded.
class CubeChoiceTest : public CubeMenuTest {
protected:
    // Turns face `face` to the user and taps the middle of the cube: its overlay lies there,
    // and the face beneath is picked.
    void tapFace(int64_t face) {
        // The tap picks whatever face is in front at the cube's centre, so the turn has to come
        // first.
        turnToFace(face);
        ASSERT_TRUE(driver.tapAt(cubeCentre())) << driver.lastError();
        driver.settle();
    }
    std::string topTitle() const { return navigation->topViewController()->title(); }
    // Looks for the part anywhere in the targets recorded from index `from` on. The caller takes
    // requestCount() before the action, so requests made earlier cannot satisfy the search; an
    // index beyond the recorded count would be invalid.
    bool requested(size_t from, const std::string& part) const {
        const auto requests = server->recorder().requests();
        return std::any_of(requests.begin() + static_cast<std::ptrdiff_t>(from), requests.end(),
                           [&part](const qvserver::RecordedRequest& r) { return r.target.find(part) != std::string::npos; });
    }
};

// One face and the title its screen must show; the title also serves as the test's name suffix.
struct FaceCase {
    int64_t face;
    const char* screen;
};

class CubeFaceTest : public CubeChoiceTest, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(CubeFaceTest, OpensItsScreen) {
    signIn();
    showCube();
    // A start value other than 0 makes the phone book's reset to 0 visible, and shows that the
    // other faces leave the group alone.
    hub->setCurrentGroupIndex(3);
    // Cleared beforehand, so a "button_home" found after the tap was set by the choice itself.
    QuorvaneAppDelegate::shared().changePrevViewIDBeforeGotoFileList(std::nullopt);
    tapFace(GetParam().face);
    EXPECT_EQ(topTitle(), GetParam().screen);
    // No face stays selected once the choice has been handled.
    EXPECT_EQ(cube()->selFace(), -1);
    // Faces 0 to 3 open file lists, which record where they were entered from; the calendar and
    // the phone book must leave the value unset.
    const bool fileList = GetParam().face <= 3;
    EXPECT_EQ(QuorvaneAppDelegate::shared().prevViewIDBeforeGotoFileList(),
              fileList ? std::optional<std::string>("button_home") : std::nullopt);
    EXPECT_EQ(hub->currentGroupIndex, GetParam().face == 5 ? 0 : 3);
    // The phone book is left through its own helper, the other screens by going back. Either way
    // the same menu must be on top again.
    ASSERT_TRUE(GetParam().face == 5 ? leavePhoneBook() : driver.goBack()) << driver.lastError();
    EXPECT_EQ(navigation->topViewController(), menu);
}

// The titles become part of the test names, so they may hold only letters, digits and underscores
// and must differ from each other.
INSTANTIATE_TEST_SUITE_P(Faces, CubeFaceTest,
                         ::testing::Values(FaceCase{0, "button_album"}, FaceCase{1, "word_memo_book"},
                                           FaceCase{2, "button_recorder"}, FaceCase{3, "word_share_folder_list"},
                                           FaceCase{4, "word_calendar"},
                                           FaceCase{5, "word_phone_book"}),
                         [](const ::testing::TestParamInfo<FaceCase>& p) { return std::string(p.param.screen); });

TEST_F(CubeChoiceTest, CalendarAndPhoneBookWithoutTheNetworkAlertOnceAndSendNothing) {
    hub->noNeedRefresh = true;  // signed out: the menu's own sign-in stands aside
    showCube();
    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    for (const int64_t face : {4, 5}) {
        // Counted anew for each face, so the comparison below covers this tap alone.
        const size_t before = requestCount();
        tapFace(face);
        EXPECT_EQ(alertText(), "Network Error / Can't connect to network.") << face;
        // The alert has to be closed before the next face is tapped, and closing it would bring up
        // a second one waiting behind it.
        ASSERT_TRUE(driver.tapAlertAction("alert_ok")) << driver.lastError();
        EXPECT_EQ(alertText(), "(no alert)") << "one alert";
        EXPECT_EQ(requestCount(), before) << face;
        EXPECT_EQ(navigation->topViewController(), menu);
        EXPECT_EQ(cube()->selFace(), -1);
    }
}

TEST_F(CubeChoiceTest, ASwitchedOffFunctionOpensNothingAndItsFaceStaysHighlighted) {
    signIn();
    showCube();
    // Switched off only after the cube is on screen, so the check has to happen at the moment of
    // the choice.
    record->disableMemo = 1;
    // In place before the tap, so that the texture uploads the tap causes are recorded.
    pf::GLCallLog::Recording recording;
    tapFace(1);
    EXPECT_EQ(alertText(), " / message_capability_not_provided");
    EXPECT_EQ(navigation->topViewController(), menu);
    EXPECT_EQ(cube()->selFace(), -1);
    // The last upload into the memo face is its highlighted picture.
    const auto calls = pf::GLCallLog::calls();
    // glTexImage2D does not name its texture but fills the one bound last, so the walk keeps track
    // of the binding. The pointer refers into `calls`, which must outlive it.
    const pf::GLCall* last = nullptr;
    // No texture has the name -1, so an upload before the first recorded bind is not taken for the
    // memo face's.
    double bound = -1;
    for (const auto& call : calls) {
        if (call.name == "glBindTexture") bound = call.args[1];
        if (call.name == "glTexImage2D" && bound == cube()->textures()[1]) last = &call;
    }
    ASSERT_TRUE(last);
    const pf::Image flash = pf::Image::named("texmemo_flash.png");
    // The expected picture is drawn at its full pixel size into an RGBA canvas, so both sides can
    // be compared byte by byte.
    pf::RGBABitmapContext canvas(flash.pixelWidth(), flash.pixelHeight());
    canvas.drawImageInRect(flash, pf::Rect(0, 0, flash.pixelWidth(), flash.pixelHeight()));
    EXPECT_TRUE(last->pixels == canvas.rgbaBytes());
}

TEST_F(CubeChoiceTest, SignedOutAChoiceProbesAndSignsInUnderTheOverlayThenOpens) {
    hub->noNeedRefresh = true;
    showCube();
    ASSERT_EQ(hub->loginStatus(), 0);
    // Taken after the menu has appeared, so the probe and the sign-in found below come from the
    // tap.
    const size_t before = requestCount();
    tapFace(3);
    EXPECT_TRUE(requested(before, "/Version"));
    EXPECT_TRUE(requested(before, "/account/ann"));
    // The titles are a history and the count is the present state: the overlay was shown once with
    // this title and has been taken down again.
    EXPECT_EQ(QuorvaneAppDelegate::shared().overlay().shownTitles(), std::vector<std::string>{"word_loading"});
    EXPECT_EQ(QuorvaneAppDelegate::shared().overlay().activityCount(), 0);
    EXPECT_EQ(hub->loginStatus(), 1);
    EXPECT_EQ(topTitle(), "word_share_folder_list");
    EXPECT_EQ(cube()->selFace(), -1);
}

// One way for the sign-in to fail: the test's name, the step that brings the failure about and the
// alert expected, "(no alert)" when the user cancelled.
struct CubeFailure {
    const char* name;
    std::function<void(CubeChoiceTest&, qvserver::Server&, ConfigInfo&)> arrange;
    const char* alert;
};

class CubeSignInFailureTest : public CubeChoiceTest, public ::testing::WithParamInterface<CubeFailure> {};

TEST_P(CubeSignInFailureTest, ShowsItsAlertAndOpensNothing) {
    hub->noNeedRefresh = true;
    showCube();
    // The failure is arranged after the cube is on screen, so it affects the choice and not the
    // menu's appearance.
    GetParam().arrange(*this, *server, *record);
    tapFace(0);
    // The cancel mark is shared by the whole process. It must stay set during the tap and be
    // cleared before anything else runs, or later tests would start out cancelled; the rows that
    // never set it are unaffected.
    RequestWait::setCancelPressed(false);
    EXPECT_EQ(alertText(), GetParam().alert);
    // Each of these failures, the cancelled one included, ends in status 2 and not in the
    // signed-out 0.
    EXPECT_EQ(hub->loginStatus(), 2);
    EXPECT_EQ(navigation->topViewController(), menu);
    EXPECT_EQ(cube()->selFace(), -1);
}

// Builds a rule for the requests whose path matches: either the connection is dropped, or the
// request succeeds with status 200 and a body that is no valid answer. The second kind shows that
// the content is judged and not just the status.
qvserver::FaultRule fault(const char* path, bool drop) {
    qvserver::FaultRule rule;
    rule.pathPattern = path;
    rule.dropConnection = drop;
    if (!drop) {
        rule.status = 200;
        rule.body = "not an answer";
    }
    return rule;
}

// The rows fail at successive points: no network at all, a cancelled wait, a version probe with an
// unusable answer, and an account request cut off. The last rule leaves "/Version" alone, so the
// probe still gets its normal answer.
INSTANTIATE_TEST_SUITE_P(
    Results, CubeSignInFailureTest,
    ::testing::Values(
        CubeFailure{"NoNetwork3",
                    [](CubeChoiceTest&, qvserver::Server&, ConfigInfo&) {
                        pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
                    },
                    "Network Error / Can't connect to network."},
        CubeFailure{"Cancelled4", [](CubeChoiceTest&, qvserver::Server&, ConfigInfo&) { RequestWait::setCancelPressed(true); },
                    "(no alert)"},
        CubeFailure{"ProbeRefused13",
                    [](CubeChoiceTest&, qvserver::Server& server, ConfigInfo&) { server.faults().add(fault("*/Version", false)); },
                    "title_authserver_address_setting_error / message_authserver_address_setting_error"},
        CubeFailure{"LastErrorCode2",
                    [](CubeChoiceTest&, qvserver::Server& server, ConfigInfo&) { server.faults().add(fault("*/account/*", true)); },
                    "warning / get_folder_failed"}),
    [](const ::testing::TestParamInfo<CubeFailure>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace qv::test
