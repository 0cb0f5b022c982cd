// The client in a desktop window, used as a person would: Xvfb as the desktop, real X input
// events (xdotool), the window's pixels read back from the X server and compared with the
// renderer's PNG of the same screen (F12). Skipped, saying why, where Xvfb or xdotool are
// missing.
#include "DemoSession.h"
#include "WindowedClient.h"
#include "XvfbDisplay.h"

#include "platform/graphics/Image.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <regex>
#include <thread>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using qvtest::Pixels;
using qvtest::WindowedClient;
using qvtest::XvfbDisplay;
using namespace qvtest;  // the demo session's names

// A channel differs by at most this much: the window shows premultiplied pixels, the PNG
// un-premultiplied ones, so edges of translucent drawing may round apart by one.
constexpr int kChannelTolerance = 2;

// How many pixels of the window differ from the PNG (composited over black) beyond the
// tolerance; -1 when the sizes differ.
long differingPixels(const Pixels& window, const pf::Image& png) {
    if (window.width != png.pixelWidth() || window.height != png.pixelHeight()) return -1;
    long differing = 0;
    for (int y = 0; y < window.height; ++y) {
        for (int x = 0; x < window.width; ++x) {
            const auto p = png.pixelAt(x, y);
            const uint32_t shown = window.rgb[static_cast<size_t>(y) * window.width + x];
            const int expected[3] = {p.r * p.a / 255, p.g * p.a / 255, p.b * p.a / 255};
            const int got[3] = {static_cast<int>(shown >> 16 & 0xFF), static_cast<int>(shown >> 8 & 0xFF),
                                static_cast<int>(shown & 0xFF)};
            for (int c = 0; c < 3; ++c) {
                if (std::abs(expected[c] - got[c]) > kChannelTolerance) {
                    ++differing;
                    break;
                }
            }
        }
    }
    return differing;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto missing = XvfbDisplay::missingTools()) GTEST_SKIP() << *missing;
        display = std::make_unique<XvfbDisplay>();
        ASSERT_TRUE(display->isOpen()) << "Xvfb did not start";
        ASSERT_TRUE(server.running());
    }

    // quorvane --window on the test's display; its window once shown.
    qvtest::XWindowId launch(std::vector<std::string> extra = {}, const std::vector<std::string>& variables = {}) {
        std::vector<std::string> arguments{"--server", server.url(), "--window", "--output", pictures()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        client = std::make_unique<WindowedClient>(QV_APPLICATION_EXECUTABLE, arguments, home(), display->name(), variables);
        EXPECT_TRUE(client->started());
        EXPECT_TRUE(client->waitForLine("window: open")) << client->printed();
        const auto window = display->waitForWindow("Quorvane", 30);
        EXPECT_TRUE(window) << "no window came up";
        return window.value_or(0);
    }

    // F12's PNG of the screen, and the window's pixels: equal within the tolerance once the
    // frame has reached the X server. A screen that changes on its own after the picture (an
    // overlay coming or going, the cube's first GL frame taking the place of the picture it
    // shows while its context is made) is pictured again as it is then, a few times at most. The
    // X server's picture is kept in the test output as <name>.png.
    void expectWindowShowsTheRenderersPicture(qvtest::XWindowId window, const std::string& name) {
        constexpr int kPicturesAtMost = 4;
        long differing = -1;
        std::string path;
        for (int picture = 1; picture <= kPicturesAtMost; ++picture) {
            ASSERT_TRUE(display->key(window, "F12"));
            const auto line = client->waitForLine("window: screen written to");
            ASSERT_TRUE(line) << client->printed();
            path = line->substr(line->find(" to ") + 4);
            differing = differingPixelsOnceShown(window, path);
            if (differing == 0) break;
        }
        EXPECT_EQ(differing, 0) << "the window and " << path << " differ";
        keep(display->grab(window), name);
        expectTheScreenCheckFoundNothing();
    }

    // F12 also looks at the screen it pictures: every look so far found nothing.
    void expectTheScreenCheckFoundNothing() {
        const std::string& printed = client->printed();
        EXPECT_NE(printed.find("window: screen check: found nothing"), std::string::npos) << printed;
        for (size_t at = printed.find("window: screen check: screen"); at != std::string::npos;
             at = printed.find("window: screen check: screen", at + 1)) {
            ADD_FAILURE() << printed.substr(at, printed.find('\n', at) - at);
        }
    }

    long differingPixelsOnceShown(qvtest::XWindowId window, const std::string& path) {
        const pf::Image png = pf::Image::fromFile(path);
        if (png.isNull()) return -1;
        long differing = -1;
        const auto deadline = qvtest::SteadyClock::now() + std::chrono::seconds(5);
        while ((differing = differingPixels(display->grab(window), png)) != 0 && qvtest::SteadyClock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the frame is on its way to the server
        }
        return differing;
    }

    static void keep(const Pixels& shown, const std::string& name) {
        std::vector<uint32_t> argb(shown.rgb);
        for (auto& pixel : argb) pixel |= 0xFF000000u;
        const auto image = pf::Image::fromARGB32(shown.width, shown.height, shown.width * 4,
                                                 reinterpret_cast<const uint8_t*>(argb.data()));
        std::error_code failed;
        fs::create_directories(QV_SCREENSHOT_DIR, failed);
        const pf::Bytes png = image.pngData();
        std::ofstream(fs::path(QV_SCREENSHOT_DIR) / (name + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    // For a failure: the title, what the client printed and a picture of its screen.
    std::string whatIsShown(qvtest::XWindowId window) {
        (void)display->key(window, "F12");
        const auto line = client->waitForLine("window: screen written to", 5);
        std::string kept = "(no picture)";
        if (line) {
            const fs::path picture = line->substr(line->find(" to ") + 4);
            std::error_code failed;
            fs::create_directories(QV_SCREENSHOT_DIR, failed);
            kept = (fs::path(QV_SCREENSHOT_DIR) / ("failed-" + std::to_string(::getpid()) + ".png")).string();
            fs::copy_file(picture, kept, fs::copy_options::overwrite_existing, failed);
        }
        return display->title(window) + "\n" + client->printed() + "the screen: " + kept + "\n";
    }

    // Resign active, background and terminate, each posted once, in what the client printed.
    static void expectLeftOnce(const std::string& printed) {
        for (const char* step : {"UIApplicationWillResignActiveNotification", "UIApplicationDidEnterBackgroundNotification",
                                 "UIApplicationWillTerminateNotification"}) {
            const std::regex line(std::string("window: ") + step + "\n");
            EXPECT_EQ(std::distance(std::sregex_iterator(printed.begin(), printed.end(), line), std::sregex_iterator()), 1)
                << step << " in:\n" << printed;
        }
    }

    std::string home() const { return (folder.root() / "home").string(); }
    std::string pictures() const { return (folder.root() / "pictures").string(); }

    DemoServer server;
    qvtest::TempFolder folder;
    std::unique_ptr<XvfbDisplay> display;
    std::unique_ptr<WindowedClient> client;
};

// Sign-in with the mouse and the keyboard: a click into the company field, typing, Tab to the
// next field, a Japanese character typed and taken back with Backspace (the account would not
// sign in with it), Return; the main menu comes. The window shows what the renderer draws, on
// the login screen and on the menu.
TEST_F(WindowTest, SignInWithTheMouseAndKeyboardReachesTheMainMenu) {
    ASSERT_TRUE(display->giveKey(U'日'));
    const qvtest::XWindowId window = launch();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(display->waitForTitleEqual(window, kLoginTitle, 30)) << display->title(window);
    expectWindowShowsTheRenderersPicture(window, "login");

    ASSERT_TRUE(display->click(window, kCompanyFieldX, kCompanyFieldY));
    ASSERT_TRUE(display->type(window, kDemoCompany));
    ASSERT_TRUE(display->key(window, "Tab"));
    ASSERT_TRUE(display->type(window, std::string(kDemoUser) + "日"));
    ASSERT_TRUE(display->key(window, "BackSpace")) << whatIsShown(window);
    ASSERT_TRUE(display->key(window, "Tab"));
    ASSERT_TRUE(display->type(window, kDemoPassword));
    ASSERT_TRUE(display->key(window, "Return"));
    ASSERT_TRUE(display->waitForTitle(window, kMainMenuTitle, 60)) << whatIsShown(window);
    expectWindowShowsTheRenderersPicture(window, "main-menu");
}

// Closing the window is leaving the application: resign active, background and terminate,
// each once, the delegate's save of the command queue on the way, and exit status 0.
TEST_F(WindowTest, ClosingTheWindowLeavesTheApplicationOnceAndExitsZero) {
    const qvtest::XWindowId window = launch();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(display->waitForTitleEqual(window, kLoginTitle, 30));
    ASSERT_TRUE(signInWithTheButton(*display, window));
    ASSERT_TRUE(display->waitForTitle(window, kMainMenuTitle, 60)) << whatIsShown(window);

    const auto closedAt = fs::file_time_type::clock::now();
    display->close(window);
    EXPECT_EQ(client->waitForExit(), 0) << client->printed();
    expectLeftOnce(client->printed());
    bool saved = false;
    for (const auto& entry : fs::recursive_directory_iterator(home())) {
        if (entry.path().filename() == "command.data") saved = entry.last_write_time() >= closedAt;
    }
    EXPECT_TRUE(saved) << "the command queue was not written as the application resigned active";
}

// A window manager that destroys the window (no close request first) ends the application as
// the close button does: the same steps once each, status 0, and no X error about the window
// that is gone.
TEST_F(WindowTest, TheWindowDestroyedFromOutsideLeavesTheApplicationAsClosingDoes) {
    const qvtest::XWindowId window = launch();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(display->waitForTitleEqual(window, kLoginTitle, 30));
    ASSERT_TRUE(display->destroy(window));
    EXPECT_EQ(client->waitForExit(), 0) << client->printed();
    const std::string printed = client->printed();
    EXPECT_NE(printed.find("window: destroyed by another client"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("X Error"), std::string::npos) << printed;
    expectLeftOnce(printed);
}

// At scale 2 the window is twice the size and shows the renderer's drawing at scale 2.
TEST_F(WindowTest, ScaleTwoShowsTheScreenAtTwiceItsSize) {
    const qvtest::XWindowId window = launch({"--scale", "2"});
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(display->waitForTitleEqual(window, kLoginTitle, 30));
    const Pixels shown = display->grab(window);
    EXPECT_EQ(shown.width, 750);
    EXPECT_EQ(shown.height, 1334);
    expectWindowShowsTheRenderersPicture(window, "login-scale-2");
}

// F2 asks the device to turn; every screen of the client keeps portrait, so the window stays
// as it is and says why.
TEST_F(WindowTest, F2OnAPortraitScreenLeavesTheWindowAsItIs) {
    const qvtest::XWindowId window = launch();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(display->waitForTitleEqual(window, kLoginTitle, 30));
    ASSERT_TRUE(display->key(window, "F2"));
    EXPECT_TRUE(client->waitForLine("window: the screen on top stays in its orientation")) << client->printed();
    const Pixels shown = display->grab(window);
    EXPECT_EQ(shown.width, 375);
    EXPECT_EQ(shown.height, 667);
}

// ---- the main menu's cube in the window

// A device the window shows: the window's scale and the screen's height in points (375 wide).
struct WindowDevice {
    int scale;
    int screenHeight;
    const char* name;
};

// The album face's orange (the front face after a sign-in) as the cube draws it, tinted.
bool isAlbumOrange(uint32_t rgb) {
    const int r = static_cast<int>(rgb >> 16 & 0xFF), g = static_cast<int>(rgb >> 8 & 0xFF), b = static_cast<int>(rgb & 0xFF);
    return r > 150 && g > 60 && g < 150 && b < 100 && r - b > 100;
}

// The share of album-orange pixels in the square of `half` pixels each way around (x, y).
double albumOrangeAround(const Pixels& shown, int x, int y, int half) {
    long orange = 0, all = 0;
    for (int row = std::max(0, y - half); row < std::min(shown.height, y + half); ++row) {
        for (int column = std::max(0, x - half); column < std::min(shown.width, x + half); ++column) {
            ++all;
            orange += isAlbumOrange(shown.rgb[static_cast<size_t>(row) * shown.width + column]) ? 1 : 0;
        }
    }
    return all == 0 ? 0 : static_cast<double>(orange) / all;
}

class WindowCubeTest : public WindowTest, public ::testing::WithParamInterface<WindowDevice> {
protected:
    // The client on the device, signed in with the mouse and keyboard, idle on the main menu.
    qvtest::XWindowId signedInOnTheMenu(const std::vector<std::string>& variables = {}) {
        const WindowDevice device = GetParam();
        const qvtest::XWindowId window =
            launch({"--scale", std::to_string(device.scale), "--screen", "375x" + std::to_string(device.screenHeight)},
                   variables);
        if (window == 0) return 0;
        EXPECT_TRUE(display->waitForTitleEqual(window, kLoginTitle, 30)) << display->title(window);
        EXPECT_TRUE(signInWithTheButton(*display, window, device.scale, device.screenHeight));
        // Not busy: the sign-in's overlay is gone, so touches reach the menu.
        EXPECT_TRUE(display->waitForTitleEqual(window, kMainMenuTitle, 60)) << whatIsShown(window);
        EXPECT_TRUE(waitUntilTheUpdateChecksOverlayIsGone(window)) << whatIsShown(window);
        return window;
    }
    // The sign-in starts the offline engine: it lists "/FOLDER" as it starts, then its update
    // check lists it again with its overlay already up (the main thread shows it before that
    // listing leaves). Once the emulator has the second listing, the frame F12 presents (its
    // title printed first) tells whether the overlay is still up; if it is, the menu's title
    // without " (busy)" printed after it says the overlay has gone.
    bool waitUntilTheUpdateChecksOverlayIsGone(qvtest::XWindowId window) {
        constexpr double kSeconds = 60;
        if (!server.waitForGets("/FOLDER", 2, kSeconds)) return false;
        if (!display->key(window, "F12") || !client->waitForLine("window: screen written to")) return false;
        const std::string menuLine = std::string("window: title ") + kMainMenuTitle;
        const auto deadline = qvtest::deadlineAfter(kSeconds);
        for (std::string title = lastPrintedTitle(); title != menuLine;) {
            const double left = std::chrono::duration<double>(deadline - qvtest::SteadyClock::now()).count();
            const auto line = client->waitForLine("window: title ", left);
            if (!line) return false;
            title = *line;
        }
        return true;
    }
    std::string lastPrintedTitle() const {
        const std::string& printed = client->printed();
        const size_t at = printed.rfind("window: title ");
        return at == std::string::npos ? std::string() : printed.substr(at, printed.find('\n', at) - at);
    }
    // The cube's centre in window pixels: the centre of its view (below the 20-point status
    // bar, or the whole screen on an 812-point one).
    int centreX() const { return 375 * GetParam().scale / 2; }
    int centreY() const {
        const WindowDevice device = GetParam();
        const int top = device.screenHeight == 812 ? 0 : 20;
        return (top + (device.screenHeight - top) / 2) * device.scale;
    }
    // Waits until the share of album orange at the cube's centre passes `test`.
    bool waitForOrange(qvtest::XWindowId window, const std::function<bool(double)>& test, double& share) {
        const auto deadline = qvtest::deadlineAfter(10);
        do {
            share = albumOrangeAround(display->grab(window), centreX(), centreY(), kFaceHalf * GetParam().scale);
            if (test(share)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the frame is on its way to the server
        } while (qvtest::SteadyClock::now() < deadline);
        return false;
    }

    static constexpr int kFaceHalf = 80;        // points: well inside the front face
    static constexpr int kQuarterTurn = 126;    // points of drag: one radian per 80
};

// After the sign-in the window shows the cube, album in front, as the renderer draws it; a
// drag upwards turns the bottom face to the front, and a click on it opens its function.
TEST_P(WindowCubeTest, TheCubeShowsTurnsAndOpensAFaceWithTheMouse) {
    const qvtest::XWindowId window = signedInOnTheMenu();
    ASSERT_NE(window, 0u);
    const std::string name = std::string("cube-") + GetParam().name;
    double share = 0;
    EXPECT_TRUE(waitForOrange(window, [](double orange) { return orange > 0.4; }, share))
        << "album orange at the centre: " << share << "\n" << whatIsShown(window);
    expectWindowShowsTheRenderersPicture(window, name);

    const int scale = GetParam().scale;
    const int startY = centreY() + 60 * scale;
    ASSERT_TRUE(display->drag(window, centreX(), startY, centreX(), startY - kQuarterTurn * scale));
    EXPECT_TRUE(waitForOrange(window, [](double orange) { return orange < 0.1; }, share))
        << "album orange at the centre after the turn: " << share << "\n" << whatIsShown(window);
    expectWindowShowsTheRenderersPicture(window, name + "-turned");

    ASSERT_TRUE(display->click(window, centreX(), centreY()));
    EXPECT_TRUE(display->waitForTitleOtherThan(window, kMainMenuTitle, 30)) << whatIsShown(window);
    EXPECT_EQ(display->title(window).find(kMainMenuTitle), std::string::npos) << display->title(window);
}

// Where no GL context can be made (here: EGL finds no driver), the menu lists its functions
// under a line saying why, the log says so too, and a row opens its function.
TEST_P(WindowCubeTest, WithoutAGLDriverTheMenuListsItsFunctionsAndSaysWhy) {
    const qvtest::XWindowId window = signedInOnTheMenu({"__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/no-driver.json"});
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(client->hasPrinted("the cube menu cannot be drawn", 5)) << client->printed();
    double share = 1;
    EXPECT_TRUE(waitForOrange(window, [](double orange) { return orange < 0.1; }, share)) << "no cube: " << share;
    expectWindowShowsTheRenderersPicture(window, std::string("cube-unavailable-") + GetParam().name);
    // The first row, under the notice line (its 30 points, 7 above and 10 below, from the
    // status bar's 20 points, 44 on an 812-point screen) and the line saying why (46 points).
    const int lineTop = (GetParam().screenHeight == 812 ? 44 : 20) + 7 + 30 + 10;
    ASSERT_TRUE(display->click(window, centreX(), (lineTop + 46 + 40) * GetParam().scale));
    EXPECT_TRUE(display->waitForTitleOtherThan(window, kMainMenuTitle, 30)) << whatIsShown(window);
}

INSTANTIATE_TEST_SUITE_P(Devices, WindowCubeTest,
                         ::testing::Values(WindowDevice{1, 667, "667"}, WindowDevice{2, 667, "667-scale-2"},
                                           WindowDevice{1, 812, "812"}),
                         [](const ::testing::TestParamInfo<WindowDevice>& device) {
                             return std::string("Screen") + std::to_string(device.param.screenHeight) + "Scale" +
                                    std::to_string(device.param.scale);
                         });

// ---- Escape in the window

// Escape is what a tap on the left bar item does where that item leaves the screen: the phone
// book's Home goes back to the menu, a contact's Cancel back to the phone book.
class WindowEscapeTest : public WindowCubeTest {
protected:
    // Waits until the pixel at (x, y) passes `test`.
    bool waitForPixel(qvtest::XWindowId window, int x, int y, const std::function<bool(uint32_t)>& test) {
        const auto deadline = qvtest::deadlineAfter(30);
        do {
            const Pixels shown = display->grab(window);
            if (x < shown.width && y < shown.height && test(shown.rgb[static_cast<size_t>(y) * shown.width + x])) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the frame is on its way to the server
        } while (qvtest::SteadyClock::now() < deadline);
        return false;
    }
    // The phone book's face turned to the front (it is the left one after a sign-in) and opened.
    bool openThePhoneBook(qvtest::XWindowId window) {
        const int y = centreY() + 200;
        return display->drag(window, centreX() - kQuarterTurn / 2, y, centreX() + kQuarterTurn / 2, y) &&
               display->click(window, centreX(), centreY()) && display->waitForTitleEqual(window, kPhoneBookTitle, 30);
    }
    static constexpr const char* kPhoneBookTitle = "Quorvane - Phone Book";
};

TEST_P(WindowEscapeTest, EscapeLeavesThePhoneBookByHomeAndAContactByCancel) {
    server.addRecords();
    const qvtest::XWindowId window = signedInOnTheMenu();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(openThePhoneBook(window)) << whatIsShown(window);
    ASSERT_TRUE(display->key(window, "Escape"));
    ASSERT_TRUE(display->waitForTitleEqual(window, kMainMenuTitle, 30)) << whatIsShown(window);

    ASSERT_TRUE(display->click(window, centreX(), centreY()));
    ASSERT_TRUE(display->waitForTitleEqual(window, kPhoneBookTitle, 30)) << whatIsShown(window);
    // Tanaka's row, the first, once listed (its red share mark); its menu's last action opens it.
    const auto red = [](uint32_t rgb) { return (rgb >> 16 & 0xFF) > 180 && (rgb >> 8 & 0xFF) < 80 && (rgb & 0xFF) < 80; };
    ASSERT_TRUE(waitForPixel(window, 358, 163, red)) << whatIsShown(window);
    ASSERT_TRUE(display->click(window, 358, 184));
    const auto dimmed = [](uint32_t rgb) { return (rgb & 0xFF) < 200; };  // the list's white under the sheet's shade
    ASSERT_TRUE(waitForPixel(window, 187, 400, dimmed)) << whatIsShown(window);
    ASSERT_TRUE(display->click(window, 187, 636));
    ASSERT_TRUE(display->waitForTitleEqual(window, "Quorvane - View contact", 30)) << whatIsShown(window);
    ASSERT_TRUE(display->key(window, "Escape"));
    EXPECT_TRUE(display->waitForTitleEqual(window, kPhoneBookTitle, 30)) << whatIsShown(window);
}

INSTANTIATE_TEST_SUITE_P(Phone, WindowEscapeTest, ::testing::Values(WindowDevice{1, 667, "667"}),
                         [](const ::testing::TestParamInfo<WindowDevice>&) { return std::string("Screen667"); });

// Without a desktop session there is nothing to show a window in: a message, status 2, and
// the application never launched.
TEST(WindowWithoutDisplay, EndsAtOnceWithAMessageAndStatusTwo) {
    qvtest::TempFolder folder;
    WindowedClient client(QV_APPLICATION_EXECUTABLE, {"--server", "http://127.0.0.1:9", "--window"},
                          (folder.root() / "home").string(), "");
    ASSERT_TRUE(client.started());
    EXPECT_EQ(client.waitForExit(), 2);
    EXPECT_NE(client.printed().find("--window needs a desktop session"), std::string::npos) << client.printed();
    EXPECT_EQ(client.printed().find("launched against"), std::string::npos) << client.printed();
}

}  // namespace
