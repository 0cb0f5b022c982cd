/*
 * Supplies an edition's defaults: menu pictures, labels, file rules and the net-print notice
 * address. Menu pictures live in maps keyed by the index as text; the built-in ones are drawn on
 * first use, and both reading and replacing go through that step, so a late drawing cannot
 * overwrite a replacement. The calendar icon is drawn from today's date when no stored picture
 * covers it. The long-touch menu comes from an installed rule and is empty until there is one.
 */
#include "config/AppConfig.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/LanguageHelpers.h"
#include "common/SeamSlot.h"
#include "common/commonAppDelegate.h"
#include "config/ConfigInfo.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace qv {

namespace {

// Has no row in kMenuTextures: its icon shows the date, so it is drawn on request instead of being
// stored with the others.
constexpr int64_t kCalendarIndex = 2;

SeamSlot<AppConfig::LongTouchMenuRule>& longTouchMenuRule() {
    static auto* slot = new SeamSlot<AppConfig::LongTouchMenuRule>;  // leaked on purpose
    return *slot;
}

struct MenuTexture {
    int64_t index;
    const char* base;
    const char* overlay;  // nullptr: the base alone
};

constexpr std::array<MenuTexture, 7> kMenuTextures = {{
    {0, "flat_texalbum.png", "flat_texalbum_pop.png"},
    {1, "flat_texrecorder.png", "flat_texrecorder_pop.png"},
    {3, "flat_texmemo.png", "flat_texmemo_pop.png"},
    {4, "flat_texpb.png", "flat_texpb_pop.png"},
    {5, "flat_texsend.png", "flat_texsend_pop.png"},
    {6, "flat_bindermemo", nullptr},
    {7, "flat_chatroom", nullptr},
}};

// Calendar icon layout, in points of the page image.
constexpr double kWeekdayTop = 19;
constexpr double kDigitTop = 78;
// The two fixed left edges serve two-digit days; a single digit is centred instead.
constexpr double kTensLeft = 29;
constexpr double kUnitsLeft = 124;

// Sunday is 0, matching the weekday in TodayInfo.
constexpr std::array<const char*, 7> kWeekdayNames = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};

// Entries must be lower case, since the lookup lowers only the text it is given.
constexpr std::array<std::string_view, 15> kNetPrintExtensions = {
    "doc", "docx", "jpe", "jpeg", "jpg", "pdf", "png", "ppt", "pptx", "rtf", "tif", "xdw", "xls", "xlsx", "xps"};

std::string versionOrDefault() {
    const std::string version = pf::Bundle::main().bundleVersion();
    return version.empty() ? "1.00" : version;
}

std::string indexKey(int64_t index) { return pf::format("%ld", index); }

pf::Image imageAt(const std::map<std::string, pf::Image>& images, int64_t index) {
    auto found = images.find(indexKey(index));
    return found == images.end() ? pf::Image() : found->second;
}

// `top` at its own size with its left edge at `left` and its top at `top`.
pf::Image drawnAt(const pf::Image& canvas, const pf::Image& picture, double left, double top) {
    if (!picture) return canvas;
    return canvas.overlaid(picture, pf::Rect(left, top, picture.size().width, picture.size().height));
}

double centredLeft(const pf::Image& canvas, const pf::Image& picture) {
    // A picture 60 wide on a canvas 200 wide starts at 70; one wider than the canvas gives a
    // negative edge.
    return (canvas.size().width - picture.size().width) / 2;
}

pf::Image digitImage(int64_t digit) { return pf::Image::named(pf::format("flat_topnum_%ld.png", digit)); }

TodayInfo todayByTheClock() {
    const pf::DateComponents today = pf::Calendar().components(pf::Date::now());
    // The calendar counts weekdays from 1 for Sunday, TodayInfo from 0.
    return TodayInfo{today.year, today.month, today.day, today.weekday - 1};
}

std::string lowercased(std::string text) {
    // Taken as unsigned char because tolower is undefined for negative values other than EOF,
    // which a signed plain char gives for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

AppConfig::AppConfig()
    : shareViewTitle(pf::localized("word_share_folder_list")),
      companyCodeText(pf::localized("word_company_code")),
      oemVersion(versionOrDefault()) {}

std::shared_ptr<AppConfig> AppConfig::create() { return createEdition<AppConfig>(); }

void AppConfig::finishCreation() {
    callApps = std::make_shared<PhoneCallApps>();
    callApps->loadAtStartUp(callAppsDefaultList());
}

PhoneCallApps::Apps AppConfig::callAppsDefaultList() const {
    return {std::make_shared<PhoneCallApp>(false, PhoneCallApp::kNoChoice, "UK_word_call_with_sandard", "tel://%@")};
}

// ---- main-menu images

std::map<std::string, pf::Image>& AppConfig::builtMainMenuImages() const {
    // The first caller draws while others wait. The closure uses storeImage directly, because
    // setMainMenuImage would come back to this same once-flag while it is still running.
    std::call_once(mainMenuImagesDrawn_, [this] {
        for (const MenuTexture& texture : kMenuTextures) {
            pf::Image image = pf::Image::named(texture.base);
            const pf::Image overlay = texture.overlay ? pf::Image::named(texture.overlay) : pf::Image();
            // A missing overlay leaves the base alone; a missing base leaves the index without an
            // entry.
            if (image && overlay) image = image.overlaid(overlay, pf::Rect(pf::Point{0, 0}, image.size()));
            storeImage(mainMenuImages_, image, texture.index);
        }
    });
    return mainMenuImages_;
}

void AppConfig::storeImage(std::map<std::string, pf::Image>& images, const pf::Image& image, int64_t index) {
    // An empty image is ignored, so a stored picture can be replaced but not removed this way.
    if (!image) return;
    pf::Image& stored = images[indexKey(index)];
    if (stored.bitmap() == image.bitmap()) return;
    stored = image;
}

void AppConfig::setMainMenuImage(const pf::Image& image, int64_t index) { storeImage(builtMainMenuImages(), image, index); }

void AppConfig::setMainMenuHighlightedImage(const pf::Image& image, int64_t index) {
    storeImage(mainMenuHighlightedImages_, image, index);
}

pf::Image AppConfig::mainMenuImageAtIndex(int64_t index) const {
    pf::Image image = imageAt(builtMainMenuImages(), index);
    // A picture set for index 2 wins. Otherwise the icon is drawn anew at each call, so it follows
    // the date past midnight.
    if (!image && index == kCalendarIndex) return mainMenuCalendarImage();
    return image;
}

pf::Image AppConfig::mainMenuHighlightedImageAtIndex(int64_t index) const {
    return imageAt(mainMenuHighlightedImages_, index);
}

pf::Image AppConfig::mainMenuCalendarImage() { return mainMenuCalendarImage(todayByTheClock()); }

pf::Image AppConfig::mainMenuCalendarImage(const TodayInfo& day) {
    pf::Image icon = pf::Image::named("flat_texcal.png");
    if (!icon) return icon;
    // Keeps the table index in range: -1 becomes 0 (sun), 7 becomes 6 (sat).
    const size_t weekday = static_cast<size_t>(std::clamp<int64_t>(day.wday, 0, 6));
    const char* suffix = isNonJapaneseLocale() ? "_en" : "";
    const pf::Image weekdayImage = pf::Image::named(pf::format("flat_topdow_%s%s.png", kWeekdayNames[weekday], suffix));
    if (weekdayImage) icon = drawnAt(icon, weekdayImage, centredLeft(icon, weekdayImage), kWeekdayTop);

    // Days outside 1 to 31 get no digits. A single digit is tested before drawing because centring
    // needs its width; drawnAt skips a missing picture by itself.
    if (day.mday >= 1 && day.mday <= 9) {
        const pf::Image digit = digitImage(day.mday);
        if (digit) icon = drawnAt(icon, digit, centredLeft(icon, digit), kDigitTop);
    } else if (day.mday >= 10 && day.mday <= 31) {
        // Day 25 puts 25 % 10 = 5 at 124 and 25 / 10 = 2 at 29.
        icon = drawnAt(icon, digitImage(day.mday % 10), kUnitsLeft, kDigitTop);
        icon = drawnAt(icon, digitImage(day.mday / 10), kTensLeft, kDigitTop);
    }
    return icon;
}

// ---- labels and small rules

std::string AppConfig::shareRangePerson() { return pf::localized("word_myself"); }

std::string AppConfig::shareRangeDepartment() { return pf::localized("word_department"); }

std::string AppConfig::shareRangeCompany() { return pf::localized("word_company"); }

std::string AppConfig::departmentToSelect() const {
    return pf::localized(hasGroup ? "word_department" : "word_set_one_address");
}

std::string AppConfig::groupText() const { return pf::localized(hasGroup ? "word_group" : "word_filter"); }

std::string AppConfig::displayNameByFilter(const fileInformation& record) const {
    // Without shortcuts, a record lacking a display name yields an empty string.
    if (hasShortCut) return Path::displayNameByFilterCommon(record);
    return record.displayName.value_or(std::string());
}

void AppConfig::getOemInfo(pf::Label& label) const {
    label.setFont(pf::Font::systemFont(14));
    // The localised text is itself the format and must have a place for the version.
    label.setText(pf::format(pf::localized("custom_the_application_version_is"), oemVersion.get()));
}

double AppConfig::oemInfoRowHeightInTableView(const pf::TableView& tableView) { return tableView.rowHeight(); }

std::string AppConfig::unableToOpenWithOtherAppMessageFileType(int64_t fileType) {
    if (fileType == 12 || fileType == 13) return pf::localized("message_no_app_can_open1");
    if (fileType == 11) return pf::localized("message_no_app_can_open2");
    return pf::localized("message_no_app_can_open3");
}

bool AppConfig::filterNetPrintFileByExtension(const std::string& extension) {
    // "PDF" matches as "pdf", but ".pdf" does not: the extension is expected without its dot.
    const std::string wanted = lowercased(extension);
    return std::find(kNetPrintExtensions.begin(), kNetPrintExtensions.end(), wanted) != kNetPrintExtensions.end();
}

std::vector<std::string> AppConfig::longTouchMenuItems(bool isDisabled, bool senderIsInSharedFolder,
                                                       const std::string& tabID, const fileInformation& fileInfo,
                                                       bool editable) const {
    // Fetched once, so the test and the call below use the same rule even if another is installed
    // meanwhile.
    const LongTouchMenuRule rule = longTouchMenuRule().get();
    if (!rule) return {};
    // Null until the record is set, so the rule must accept a null pointer; the local keeps the
    // record alive during the call.
    const auto settings = commonAppDelegate::configDefine();
    return rule(*this, settings.get(), isDisabled, senderIsInSharedFolder, tabID, fileInfo, editable);
}

void AppConfig::installLongTouchMenuRule(LongTouchMenuRule rule) { longTouchMenuRule().install(std::move(rule)); }

std::optional<std::string> AppConfig::netPrintNoticeURL() const {
    // Read once, so the emptiness test and the address built below use the same host.
    const std::string host = netPrintNoticeHost.get();
    if (host.empty()) return std::nullopt;
    return netPrintNoticeScheme + "://" + host + netPrintNoticePath;
}

}  // namespace qv
