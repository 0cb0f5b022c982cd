/*
 * Covers the script language in two stages: parsing text into steps, which needs no screen, and
 * running those steps through a driver against the demo screen. The parse tests fix which fields
 * an action fills, and the line number and wording of the first error. The run tests follow the
 * steps' effects on the screen, the reports, the picture files and the reason given when a run
 * stops. A malformed line is refused before any step runs, while a name without a value or an
 * absent alert comes to light when its line is reached.
 */
#include "DemoScreen.h"
#include "support/TempFolder.h"
#include "support/UiTest.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/time/Timer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Driver.h"
#include "platform/ui/DriverScript.h"
#include "platform/ui/DriverScriptRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using DriverScriptTest = qvtest::UiTest;
using Kind = pf::DriverScriptStep::Kind;

// The text mixes line endings, indentation, tabs and runs of spaces. It has 16 lines, of which two
// are comments and one is blank, which leaves 13 steps.
TEST(DriverScriptParse, ReadsEveryActionAndSkipsCommentsAndBlankLines) {
    pf::Error error;
    const auto script = pf::DriverScript::parse(
        "# sign in\r\n\n  tap   Sign in  \ntap-at 187.5 300\ntype ${user} and more\nreturn\nalert OK\nback\n"
        "wait 2.5 Main menu\npng main-menu.png\napp background\ndo uploads-done  ${limit} s\ndo reset\n\t# done\n"
        "drag 100 300\t180.5 300\npinch 0.5",
        &error);
    ASSERT_TRUE(script) << error.message;
    const auto& steps = script->steps();
    ASSERT_EQ(steps.size(), 13u);
    EXPECT_EQ(steps[11].kind, Kind::Drag);
    EXPECT_EQ(steps[11].point, (pf::Point{100, 300}));
    EXPECT_EQ(steps[11].endPoint, (pf::Point{180.5, 300}));
    EXPECT_EQ(steps[12].kind, Kind::Pinch);
    EXPECT_EQ(steps[12].scale, 0.5);
    EXPECT_EQ(steps[0].kind, Kind::Tap);
    EXPECT_EQ(steps[0].text, "Sign in");
    EXPECT_EQ(steps[0].line, 3);
    // The source keeps the spacing inside the line and loses the spaces around it, while the text
    // above also drops the gap after the action.
    EXPECT_EQ(steps[0].source, "tap   Sign in");
    EXPECT_EQ(steps[1].kind, Kind::TapAt);
    EXPECT_EQ(steps[1].point, (pf::Point{187.5, 300}));
    // Parsing leaves ${user} as written; values are put in when the script runs.
    EXPECT_EQ(steps[2].text, "${user} and more");
    EXPECT_EQ(steps[3].kind, Kind::Return);
    EXPECT_EQ(steps[4].text, "OK");
    EXPECT_EQ(steps[5].kind, Kind::Back);
    EXPECT_EQ(steps[6].seconds, 2.5);
    EXPECT_EQ(steps[6].text, "Main menu");
    // The extension is dropped, so "png main-menu.png" and "png main-menu" name the same picture.
    EXPECT_EQ(steps[7].text, "main-menu");
    EXPECT_EQ(steps[8].text, "background");
    EXPECT_EQ(steps[8].line, 11);
    EXPECT_EQ(steps[9].kind, Kind::HostStep);
    EXPECT_EQ(steps[9].text, "uploads-done");
    // What follows the step's name is the argument, without the extra space before it but with the
    // space inside it.
    EXPECT_EQ(steps[9].argument, "${limit} s");
    EXPECT_EQ(steps[10].text, "reset");
    EXPECT_EQ(steps[10].argument, "");
}

TEST(DriverScriptParse, TheFirstBadLineFailsWithItsNumber) {
    struct Case {
        std::string text;
        int line;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"tap A\njump B", 2, "unknown action \"jump\""},
        {"tap", 1, "tap needs an argument"},
        {"back now", 1, "back takes no argument"},
        {"tap-at 10", 1, "two numbers"},
        {"tap-at 1 2 3", 1, "two numbers"},
        {"drag 1 2 3", 1, "four numbers"},
        {"drag 1 2 3 4 5", 1, "four numbers"},
        {"drag 1 2 3 -4", 1, "four numbers"},
        {"pinch 0", 1, "above 0"},
        {"pinch 200", 1, "above 0"},
        {"pinch wide", 1, "above 0"},
        {"tap-at 10 -1", 1, "two numbers"},
        {"tap-at 1e9 2", 1, "two numbers"},
        {"tap-at 10 nan", 1, "two numbers"},
        {"double-tap 10", 1, "double-tap needs two numbers"},
        {"two-finger-tap 1 2 3", 1, "two-finger-tap needs four numbers"},
        {"swipe-page up", 1, "left or right"},
        {"swipe sideways Row", 1, "left, right, up or down"},
        {"swipe left", 1, "a text after its direction"},
        {"pick wheel", 1, "a column number and a row's text"},
        {"pick wheel 2", 1, "a column number and a row's text"},
        {"pick wheel two 9:", 1, "a column number and a row's text"},
        {"pick wheel 1.5 9:", 1, "a column number and a row's text"},
        {"wait Main", 1, "wait needs seconds and a text"},
        {"wait soon Main", 1, "seconds"},
        {"wait 4000 Main", 1, "seconds"},
        {"png ../outside", 1, "picture name"},
        {"png .hidden", 1, "picture name"},
        {"png a/b", 1, "picture name"},
        {"app sleep", 1, "unknown life-cycle event"},
        {"do a/b", 1, "step name"},
        {"do step ${", 1, "${"},
        {"\n\ntype ${user", 3, "${"},
        {"type ${}", 1, "${"},
        {"tap a\x01", 1, "control character"},
        {"tap " + std::string(5000, 'a'), 1, "too long"},
        {"tap \xff", 0, "UTF-8"},
    };
    for (const auto& c : cases) {
        pf::Error error;
        EXPECT_FALSE(pf::DriverScript::parse(c.text, &error)) << c.text;
        // The error's code carries the line number.
        EXPECT_EQ(error.code, c.line) << c.text;
        EXPECT_NE(error.message.find(c.says), std::string::npos) << c.text << " → " << error.message;
    }
}

TEST(DriverScriptParse, PageGesturesKeepTheirPointsAndDirection) {
    const auto script = pf::DriverScript::parse(
        "double-tap 10 20\ntwo-finger-tap 1 2 3 4\nswipe-page left\nlong-press My row\nswipe left My row\n"
        "pick hours 3 9 o'clock\n");
    ASSERT_TRUE(script);
    ASSERT_EQ(script->steps().size(), 6u);
    EXPECT_EQ(script->steps()[0].kind, pf::DriverScriptStep::Kind::DoubleTapAt);
    EXPECT_EQ(script->steps()[0].point, (pf::Point{10, 20}));
    EXPECT_EQ(script->steps()[1].kind, pf::DriverScriptStep::Kind::TwoFingerTap);
    EXPECT_EQ(script->steps()[1].endPoint, (pf::Point{3, 4}));
    // For swipe-page the direction is the step's text. For swipe the text is the row to find, so
    // the direction goes to the argument instead.
    EXPECT_EQ(script->steps()[2].text, "left");
    EXPECT_EQ(script->steps()[3].kind, pf::DriverScriptStep::Kind::LongPress);
    EXPECT_EQ(script->steps()[3].text, "My row");
    EXPECT_EQ(script->steps()[4].kind, pf::DriverScriptStep::Kind::Swipe);
    EXPECT_EQ(script->steps()[4].text, "My row");
    EXPECT_EQ(script->steps()[4].argument, "left");
    EXPECT_EQ(script->steps()[5].kind, pf::DriverScriptStep::Kind::Pick);
    // "pick hours 3 9 o'clock" splits into the wheel's name, the column and the rest of the line,
    // so the row's text may contain spaces.
    EXPECT_EQ(script->steps()[5].argument, "hours");
    EXPECT_EQ(script->steps()[5].column, 3);
    EXPECT_EQ(script->steps()[5].text, "9 o'clock");
}

TEST(DriverScriptParse, ExpandsKnownNamesOnly) {
    std::string missing;
    // Expansion is a single pass: the value of b is itself "${a}" and is inserted as it stands,
    // which gives "1-${a}" and not "1-1".
    EXPECT_EQ(pf::DriverScript::expand("${a}-${b}", {{"a", "1"}, {"b", "${a}"}}, &missing), "1-${a}");
    // One unknown name fails the whole expansion, and that name is handed back through the last
    // parameter.
    EXPECT_FALSE(pf::DriverScript::expand("x ${c}", {{"a", "1"}}, &missing));
    EXPECT_EQ(missing, "c");
}

// The demo screen driven by a script: each line does what a person would, pictures land in
// the folder, and a line that cannot be done stops the run with its number and the reason.
TEST_F(DriverScriptTest, DrivesTheScreenAndStopsAtTheFirstFailingLine) {
    auto demo = demo::DemoScreen::build();
    pf::Driver driver;
    qvtest::TempFolder folder;
    std::vector<std::string> reports;
    pf::DriverScriptRunner::Options options;
    options.pictureFolder = folder.path("shots");
    // Used twice in the script: as the typed name, and inside the argument of the host step, which
    // therefore receives "Dates twice".
    options.variables = {{"fruit", "Dates"}};
    std::string counted;
    // A host step returns whether it succeeded; the detail it fills in turns up in the report of
    // its line, checked below as "12 done counted".
    options.hostSteps["count"] = [&counted](const std::string& argument, std::string& detail) {
        counted = argument;
        detail = "counted";
        return true;
    };
    // Called once for each step that is reached, the failing one included.
    options.report = [&](const pf::DriverScriptStep& step, bool done, const std::string& detail) {
        reports.push_back(std::to_string(step.line) + (done ? " done " : " failed ") + detail);
    };
    int backgrounds = 0;
    // The callback refers to a local variable while the centre is shared, so the observer is
    // removed at the end of the test.
    auto observer = pf::NotificationCenter::defaultCenter().addObserver(
        std::string(pf::kApplicationDidEnterBackgroundNotification), [&](const pf::Notification&) { ++backgrounds; });
    // A label that shows 3 s after the start, on the virtual clock.
    auto late = pf::Timer::scheduled(3, false, [&](pf::Timer&) { demo.list->countLabel->setText("Late news"); });

    const auto script = pf::DriverScript::parse(
        "tap Name\ntype ${fruit}\nreturn\nalert OK\ntap Dates\nwait 1 You picked Dates\npng detail\nback\n"
        "wait 10 Late news\napp background\ntap-at 10 10\ndo count ${fruit} twice\ntap Nothing here\ntap Apples\n");
    ASSERT_TRUE(script);
    const auto result = pf::DriverScriptRunner(driver, options).run(*script);

    EXPECT_FALSE(result.done);
    EXPECT_EQ(result.failedLine, 13);
    EXPECT_EQ(counted, "Dates twice");
    EXPECT_NE(result.reason.find("\"Nothing here\""), std::string::npos) << result.reason;
    EXPECT_EQ(demo.list->items.back(), "Dates");
    EXPECT_EQ(backgrounds, 1);
    // The test does not create the "shots" folder itself; the runner has to make it.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.path("shots/detail.png")));
    ASSERT_EQ(reports.size(), 13u);  // the last line never ran
    EXPECT_EQ(reports[6], "7 done " + folder.path("shots/detail.png"));
    EXPECT_EQ(reports[11], "12 done counted");
    EXPECT_EQ(reports[12].rfind("13 failed ", 0), 0u);
    pf::NotificationCenter::defaultCenter().removeObserver(observer);
}

// A wait that runs out behind an alert says what the alert says; with no picture folder a
// picture is drawn and written nowhere, the working folder included.
TEST_F(DriverScriptTest, AWaitBehindAnAlertNamesItAndPicturesNeedAFolder) {
    auto demo = demo::DemoScreen::build();
    pf::Driver driver;
    qvtest::TempFolder folder;
    const auto previous = std::filesystem::current_path();
    // The empty folder becomes the working folder, so a picture written to a relative path by
    // mistake would land there and fail the check at the end.
    std::filesystem::current_path(folder.path(""));
    std::vector<std::string> reports;
    pf::DriverScriptRunner::Options options;
    options.report = [&](const pf::DriverScriptStep&, bool, const std::string& detail) { reports.push_back(detail); };
    const auto result =
        pf::DriverScriptRunner(driver, options).run(*pf::DriverScript::parse("png before\ntap Name\nreturn\nwait 0.05 Dates"));
    // Restored before the checks, since a failed assertion leaves the test early and would keep
    // later tests in a folder that belongs to this one.
    std::filesystem::current_path(previous);

    EXPECT_EQ(result.failedLine, 4);
    EXPECT_EQ(result.reason,
              "\"Dates\" did not show within 0.05 s; the alert \"Name missing\" shows: \"Type a name first.\"");
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0], "drawn, not kept: no picture folder");
    EXPECT_TRUE(std::filesystem::is_empty(folder.path("")));
}

TEST_F(DriverScriptTest, RunFailuresNameTheirReason) {
    auto demo = demo::DemoScreen::build();
    pf::Driver driver;
    qvtest::TempFolder folder;
    // An ordinary file takes the place of the picture folder, so the folder cannot be made and
    // "png shot" has to fail.
    const std::string plainFile = folder.write("taken", "a file where the picture folder must be");
    struct Case {
        std::string line;
        std::string says;
    };
    // All rows run against one screen on which nothing has been tapped: no field has the keyboard,
    // no alert shows, and the list is the root with nothing to go back to. The first row would
    // also lack a keyboard, yet the missing value is what gets reported, so names are expanded
    // before typing is tried.
    const std::vector<Case> cases = {
        {"type ${nobody}", "no value for ${nobody}"},
        {"type text", "keyboard"},
        {"alert OK", "no alert"},
        {"back", "back button"},
        {"wait 0.05 Never", "\"Never\" did not show within 0.05 s"},
        {"png shot", "cannot make " + plainFile},
        {"do launch", "this program offers no step \"launch\""},
    };
    for (const auto& c : cases) {
        pf::DriverScriptRunner::Options options;
        options.pictureFolder = plainFile;
        const auto result = pf::DriverScriptRunner(driver, options).run(*pf::DriverScript::parse("# first\n" + c.line));
        EXPECT_FALSE(result.done) << c.line;
        EXPECT_EQ(result.failedLine, 2) << c.line;
        EXPECT_NE(result.reason.find(c.says), std::string::npos) << c.line << " → " << result.reason;
    }
}

}  // namespace
