/*
 * Holds helpers shared across the program: moving work between threads, showing alerts, typed XML
 * children, colors and images for light and dark appearance, text escaping and AES encryption. The
 * XML readers share one child lookup and the writers one builder. Colors and images ask the same
 * system-version test whether a dark variant is worth making.
 */
#include "common/QVCommon.h"

#include "common/AlertQueue.h"
#include "common/XmlChars.h"
#include "common/XmlChildIndex.h"
#include "common/commonAppDelegate.h"

#include "platform/foundation/CharacterSet.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NumberText.h"
#include "platform/foundation/TextUtil.h"
#include "platform/foundation/Utf8.h"
#include "platform/security/Cipher.h"
#include "platform/security/Digest.h"
#include "platform/time/DispatchQueue.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <libxml/tree.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

namespace qv {

namespace {

// AES-128 keys and CBC initialization vectors are both 16 bytes long, so one length serves both.
constexpr size_t kCipherTextBytes = 16;
constexpr double kDynamicColorSystemVersion = 13;
constexpr double kIphoneXLongSide = 812;


// The type test matters because libxml2 also keeps text nodes in the child list and names them
// "text", which would match an element of that name.
bool hasName(const xmlNode* node, std::string_view name) {
    return node->type == XML_ELEMENT_NODE && node->name != nullptr &&
           std::string_view(reinterpret_cast<const char*>(node->name)) == name;
}

// Looks at direct children only, and the first match wins. A null element gives null, which lets
// the readers fall back to their default.
const xmlNode* firstChildNamed(const xmlNode* element, std::string_view name) {
    if (element == nullptr) {
        return nullptr;
    }
    for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
        if (hasName(child, name)) {
            return child;
        }
    }
    return nullptr;
}

void addTypedChild(XmlElement* parent, std::string_view name, const std::optional<std::string>& value,
                   const char* type) {
    if (parent == nullptr) {
        return;
    }
    // The content is left null here because xmlNewChild would interpret entity references in it,
    // while xmlNodeAddContent takes raw text. With a null namespace the child inherits its
    // parent's.
    xmlNodePtr child = xmlNewChild(parent, nullptr, xmlText(std::string(name)), nullptr);
    // Without a value the element is still written, with its type attribute and no text.
    if (value) {
        xmlNodeAddContent(child, xmlText(*value));  // stored as text, escaped when written out
    }
    xmlNewProp(child, xmlText("type"), xmlText(type));
}

// Calls `visit` with each character of the text as its UTF-8 bytes; a byte that starts no
// valid sequence is a character of its own.
template <typename Visit>
void forEachCharacter(std::string_view text, Visit visit) {
    // The loop relies on next moving index forward. For "aé", three bytes long, visit is called
    // with one byte and then with two; the views point into the caller's text.
    size_t index = 0;
    while (index < text.size()) {
        const size_t start = index;
        pf::utf8::next(text, index);
        visit(text.substr(start, index - start));
    }
}

// Every byte of the character as %XX.
std::string percentEncoded(std::string_view character) { return pf::percentEncode(character, pf::CharacterSet()); }

// The text's UTF-8 bytes, at most 16, filled up with zero bytes to 16.
pf::Bytes cipherKeyBytes(std::string_view text) {
    pf::Bytes block(kCipherTextBytes, 0);
    // The limit counts bytes and not characters, so a multi-byte character can be cut at the end.
    std::copy_n(text.begin(), std::min(text.size(), kCipherTextBytes), block.begin());
    return block;
}

void logLine(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// Systems before 13 have one appearance only.
bool systemFollowsAppearance() { return pf::Device::current().systemVersionNumber() >= kDynamicColorSystemVersion; }

float component255(int64_t value) { return static_cast<float>(value) / 255.0f; }

pf::Rgba rgba255(int64_t r, int64_t g, int64_t b, double a) {
    return pf::Rgba{component255(r), component255(g), component255(b), a};
}

pf::Color fixedColor(int64_t r, int64_t g, int64_t b, double a = 1) { return pf::Color(rgba255(r, g, b, a)); }

}  // namespace

// ---- thread hops

void QVCommon::runInBackground(Block block) { pf::globalQueue(pf::QueuePriority::normal)->async(std::move(block)); }

void QVCommon::runInMainThread(Block block) { pf::mainQueue()->async(std::move(block)); }

// On the main thread the block has finished when this returns; from another thread it is only
// queued, so a caller must not count on its effects yet.
void QVCommon::runConfirmInMainThread(Block block) {
    if (pf::RunLoop::isMainThread()) {
        block();
        return;
    }
    runInMainThread(std::move(block));
}

// ---- presenting on the top screen

std::shared_ptr<pf::ViewController> QVCommon::getAppCurrentTopViewController() {
    const std::shared_ptr<pf::Window> window = commonAppDelegate::window();
    // Follows the chain of presented controllers to the last one, which presents nothing itself.
    // The result is null when there is no window or no root controller.
    std::shared_ptr<pf::ViewController> top = window ? window->rootViewController() : nullptr;
    while (top && top->presentedViewController()) {
        top = top->presentedViewController();
    }
    return top;
}

void QVCommon::showPendingAlertControllers() { AlertQueue::presentWaiting(); }

void QVCommon::showAlertController(std::shared_ptr<pf::AlertController> alert) {
    if (pf::RunLoop::isMainThread()) {
        AlertQueue::present(std::move(alert));
        return;
    }
    // The copied pointer keeps the alert alive until the main thread gets to it.
    runInMainThread([alert] { AlertQueue::present(alert); });
}

// ---- typed XML child elements

void QVCommon::addChildElementString(XmlElement* parent, std::string_view childName,
                                     std::optional<std::string_view> childValue) {
    std::optional<std::string> value;
    if (childValue) {
        value = std::string(*childValue);
    }
    addTypedChild(parent, childName, value, "string");
}

void QVCommon::addChildElementInteger(XmlElement* parent, std::string_view childName, int64_t childValue) {
    addTypedChild(parent, childName, std::to_string(childValue), "integer");
}

// The default stands in only for a missing child; a child that is present but empty answers with
// its own text. The type attribute is not checked.
std::string QVCommon::parserElementString(const XmlElement* element, std::string_view childName,
                                          std::string_view childValue) {
    const xmlNode* child = firstChildNamed(element, childName);
    if (child == nullptr) {
        return std::string(childValue);
    }
    return XmlChildIndex::textOf(child);
}

// The default covers a missing child only, as with strings; a child that is found always goes
// through the number conversion.
int64_t QVCommon::parserElementInteger(const XmlElement* element, std::string_view childName, int64_t childValue) {
    const xmlNode* child = firstChildNamed(element, childName);
    if (child == nullptr) {
        return childValue;
    }
    return pf::integerValue(XmlChildIndex::textOf(child));
}

// ---- colours

pf::Color QVCommon::createiOS13UIColorlightR(int64_t lightR, int64_t lightG, int64_t lightB, double lightA,
                                             int64_t darkR, int64_t darkG, int64_t darkB, double /*darkA*/) {
    // Channels run from 0 to 255 and alpha from 0 to 1, so 239, 239, 244 become about 0.937,
    // 0.937, 0.957.
    const pf::Rgba light = rgba255(lightR, lightG, lightB, lightA);
    if (!systemFollowsAppearance()) {
        return pf::Color(light);
    }
    // Every caller passes the same alpha for both appearances; the light one counts.
    return pf::Color(light, rgba255(darkR, darkG, darkB, lightA));
}

// This color and the next swap values between appearances, so one drawn on the other keeps its
// contrast in both.
pf::Color QVCommon::dynamicBlackColor() { return createiOS13UIColorlightR(0, 0, 0, 1, 255, 255, 255, 1); }
pf::Color QVCommon::dynamicWhiteColor() { return createiOS13UIColorlightR(255, 255, 255, 1, 0, 0, 0, 1); }
pf::Color QVCommon::getToolBarColor() { return createiOS13UIColorlightR(239, 239, 244, 1, 50, 50, 53, 1); }
// From here on the header and cell colors have one value and look the same in both appearances.
pf::Color QVCommon::getSundayHeaderBgColor() { return fixedColor(255, 192, 203); }
pf::Color QVCommon::getSaturdayHeaderBgColor() { return fixedColor(173, 216, 230); }
pf::Color QVCommon::getTodayHeaderBgColor() { return fixedColor(255, 160, 122); }
pf::Color QVCommon::getTodayHeaderTitleColor() { return fixedColor(108, 89, 123); }
pf::Color QVCommon::getOtherDayHeaderBgColor() { return fixedColor(144, 238, 144); }
// Half transparent, so what lies behind the cell shows through.
pf::Color QVCommon::getTodayCellBgColor() { return fixedColor(213, 170, 116, 0.5); }
pf::Color QVCommon::getOtherDayCellBgColor() { return fixedColor(255, 250, 205); }
pf::Color QVCommon::getSplitLineColor() { return fixedColor(255, 149, 0); }

pf::Color themeBlueColor() { return fixedColor(55, 135, 247); }

void QVCommon::printUIColor(const pf::Color& color) {
    // Only the light values are printed, even for a color that has a dark variant; the leading
    // words tell which kind it is.
    const pf::Rgba& c = color.light;
    logLine(pf::format("%@ %f %f %f %f", color.dark ? "dynamic color" : "color", c.r * 255, c.g * 255, c.b * 255, c.a));
}

void QVCommon::testDarkModeColors() {
    if (!systemFollowsAppearance()) {
        return;
    }
    printUIColor(createiOS13UIColorlightR(235, 235, 241, 1, 0, 0, 0, 1));
}

// ---- images

pf::Image QVCommon::rescaleImage(const pf::Image& image, double maxFloat) {
    if (image.isNull()) {
        return image;
    }
    const pf::Size size = image.size();
    // An image that already fits is returned as it is and never enlarged.
    if (size.width <= maxFloat && size.height <= maxFloat) {
        return image;
    }
    // The longer side becomes maxFloat and the other keeps the ratio: with a limit of 1000, 4000
    // by 3000 becomes 1000 by 750. A square takes the second branch and ends with both sides at
    // the limit.
    const pf::Size target = size.width > size.height
                                ? pf::Size{maxFloat, size.height * maxFloat / size.width}
                                : pf::Size{size.width * maxFloat / size.height, maxFloat};
    return image.normalized().withScale(1).resized(target);
}

pf::Image QVCommon::createDarkModeImage(std::string_view name) {
    if (name.empty()) {
        return {};
    }
    const pf::Image named = pf::Image::named(std::string(name));
    if (named.isNull()) {
        return named;
    }
    // The named image alone, without the dark file the platform may have paired with it.
    const pf::Image light = named.withDarkVariant(pf::Image());
    if (!systemFollowsAppearance()) {
        return light;
    }
    // For "PageNumberSelected" this looks up "PageNumberSelected_dark". If there is none, the
    // light image serves as its own dark variant, so the picture stays the same in both
    // appearances.
    const pf::Image dark = pf::Image::named(std::string(name) + "_dark");
    return light.withDarkVariant(dark.isNull() ? light : dark);
}

// ---- text and data

std::optional<std::string> QVCommon::hexadecimalStringFromData(const pf::Bytes& data) {
    if (data.empty()) {
        return std::nullopt;
    }
    return pf::Digest::hex(data);
}

// Works in two modes. Without a character list, whatever is not allowed in a URL query is escaped.
// With a list, only the listed characters are: "a&b c" with the list "&" gives "a%26b c", and an
// empty list leaves the text unchanged. A percent sign is escaped in this mode only if it is
// listed.
std::string QVCommon::stringEncoded(std::string_view text, std::optional<std::string_view> charaters) {
    if (!charaters) {
        return pf::percentEncode(text, pf::CharacterSet::urlQueryAllowed());
    }
    // Holds views into the list, not copies, which works because the set does not outlive this
    // call. Whole characters are compared, so a listed "é" matches both of its bytes together and
    // becomes %C3%A9.
    std::set<std::string_view> escaped;
    forEachCharacter(*charaters, [&escaped](std::string_view character) { escaped.insert(character); });
    std::string out;
    forEachCharacter(text, [&](std::string_view character) {
        out += escaped.count(character) != 0 ? percentEncoded(character) : std::string(character);
    });
    return out;
}

// Empty text counts as blank too.
bool QVCommon::isWhitespaceAndNewlines(std::string_view text) {
    // Nothing is left once every white space and newline is trimmed away.
    return pf::trimWhitespace(text).empty();
}

// ---- cipher

std::optional<pf::Bytes> QVCommon::crypto(const pf::Bytes& data, uint32_t operation, std::string_view key,
                                          std::string_view iv) {
    logLine("+[QVCommon crypto:operation:key:iv:]");
    // Key and iv are fitted to 16 bytes in the same way for both directions, so decrypting takes
    // the same two texts that were used to encrypt.
    const pf::Bytes keyBytes = cipherKeyBytes(key);
    const pf::Bytes ivBytes = cipherKeyBytes(iv);
    // Stays empty for an operation that is neither of the two below, so the caller sees the same
    // nullopt as for a failed cipher call.
    std::optional<pf::Bytes> result;
    if (operation == kEncrypt) {
        result = pf::Cipher::aes128CbcEncrypt(data, keyBytes, ivBytes);
    } else if (operation == kDecrypt) {
        result = pf::Cipher::aes128CbcDecrypt(data, keyBytes, ivBytes);
    }
    logLine(result ? "cryptorStatus == kCCSuccess" : "cryptorStatus != kCCSuccess");
    return result;
}

// ---- screen and platform

pf::Rect QVCommon::getMainScreenBounds() { return pf::Screen::main().bounds(); }

bool QVCommon::isIphoneXOverScreenSize() {
    const pf::Rect bounds = getMainScreenBounds();
    // Checking both sides gives the same answer in portrait and landscape. The comparison is
    // exact, with no tolerance.
    return bounds.size.width == kIphoneXLongSide || bounds.size.height == kIphoneXLongSide;
}

}  // namespace qv
