#pragma once
// Class-level helpers used by every subsystem: thread hops, typed XML child elements,
// two-appearance colours, hexadecimal and percent-escaped texts, the one cipher call and a
// few screen tests. No instances, no state.

#include "common/XmlDocument.h"

#include "platform/foundation/Types.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pf {
class AlertController;
class ViewController;
}  // namespace pf

namespace qv {

class QVCommon {
public:
    QVCommon() = delete;

    using Block = std::function<void()>;

    // ---- thread hops
    // Queued on the default-priority global queue; returns at once.
    static void runInBackground(Block block);
    // Queued on the main queue; returns at once, also on the main thread (the block runs
    // after the current turn of the main loop).
    static void runInMainThread(Block block);
    // Runs the block before returning on the main thread; elsewhere as runInMainThread.
    static void runConfirmInMainThread(Block block);

    // ---- presenting on the top screen
    // The application window's root view controller followed along its presented
    // controllers to the last one; nil without a window or root.
    static std::shared_ptr<pf::ViewController> getAppCurrentTopViewController();
    // Presents the alert, animated, on the top view controller as it is on the main thread
    // (at once there, on the next main-loop turn from other threads), in its turn: an alert
    // never covers another, and alerts raised while no window shows a screen or while the
    // activity overlay spins wait (AlertQueue).
    static void showAlertController(std::shared_ptr<pf::AlertController> alert);
    // Presents the waiting alerts in the order they were raised; main thread.
    static void showPendingAlertControllers();

    // ---- typed XML child elements: <name type="string">text</name>
    // A nil value gives the element without text.
    static void addChildElementString(XmlElement* parent, std::string_view childName,
                                      std::optional<std::string_view> childValue);
    static void addChildElementInteger(XmlElement* parent, std::string_view childName, int64_t childValue);
    // The text of the first direct child named childName (its descendant text joined;
    // entity references are never expanded), else the default. Never nil.
    static std::string parserElementString(const XmlElement* element, std::string_view childName,
                                           std::string_view childValue = {});
    // The leading integer of that text (0 without digits, clamped to 64 bits), else the default.
    static int64_t parserElementInteger(const XmlElement* element, std::string_view childName, int64_t childValue);

    // ---- colours (components 0–255)
    // Light components, and the dark ones for the dark appearance on systems 13 and later;
    // the alpha of both is lightA.
    static pf::Color createiOS13UIColorlightR(int64_t lightR, int64_t lightG, int64_t lightB, double lightA,
                                              int64_t darkR, int64_t darkG, int64_t darkB, double darkA);
    static pf::Color dynamicBlackColor();
    static pf::Color dynamicWhiteColor();
    static pf::Color getToolBarColor();
    static pf::Color getSundayHeaderBgColor();
    static pf::Color getSaturdayHeaderBgColor();
    static pf::Color getTodayHeaderBgColor();
    static pf::Color getTodayHeaderTitleColor();
    static pf::Color getOtherDayHeaderBgColor();
    static pf::Color getTodayCellBgColor();
    static pf::Color getOtherDayCellBgColor();
    static pf::Color getSplitLineColor();
    // Writes "<colour> r g b a" (components × 255) to the diagnostics log.
    static void printUIColor(const pf::Color& color);
    // From system 13 on, prints one two-appearance colour (a diagnostics aid).
    static void testDarkModeColors();

    // ---- images
    // An image whose longer side exceeds maxFloat is redrawn, upright, at one pixel per point
    // with that side at maxFloat; any other image comes back as it is (null stays null).
    static pf::Image rescaleImage(const pf::Image& image, double maxFloat);
    // The named image with "<name>_dark" (else itself) for the dark appearance from system 13;
    // null when there is no image of that name.
    static pf::Image createDarkModeImage(std::string_view name);

    // ---- text and data
    // Two lower-case hexadecimal digits per byte; nil for empty data.
    static std::optional<std::string> hexadecimalStringFromData(const pf::Bytes& data);
    // With characters: exactly those characters are percent-encoded (their UTF-8 bytes),
    // everything else stays. Without: everything outside the URL-query set is encoded.
    static std::string stringEncoded(std::string_view text, std::optional<std::string_view> charaters = std::nullopt);
    // True when every character is white space or a newline; true for the empty text.
    static bool isWhitespaceAndNewlines(std::string_view text);

    // ---- cipher
    enum Operation : uint32_t { kEncrypt = 0, kDecrypt = 1 };
    // AES-128-CBC with PKCS#7 padding. Key and IV are the texts' UTF-8 bytes (at most 16),
    // filled up with zero bytes to 16. nil on every failure.
    static std::optional<pf::Bytes> crypto(const pf::Bytes& data, uint32_t operation, std::string_view key,
                                           std::string_view iv);

    // ---- screen and platform
    static pf::Rect getMainScreenBounds();
    // True when the main screen's width or height is exactly 812 points.
    static bool isIphoneXOverScreenSize();
    static bool isQVisMacOSX() { return false; }
    static void showQVLog(std::string_view) {}
};

// The accent colour of the calendar, memo, chat, binder and file-list screens.
pf::Color themeBlueColor();

}  // namespace qv
