/*
 * Turns a listing answer into flat field texts, and makes sort keys and times from such texts.
 * ListingTexts::read runs libxml2's SAX parser, whose callbacks reach one ListingTextsCollector
 * through the context pointer; the collector follows the element depth and appends to the
 * ListingTexts it was given. column then hands out views into those texts, so the ListingTexts
 * must outlive them unchanged. IcuSortKeys::key and rfc1123Seconds share no state with the parse
 * and take one text at a time.
 */
#include "bench/ListingAnchor.h"

#include <libxml/parser.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <array>
#include <bitset>
#include <climits>
#include <cstring>
#include <unordered_map>

namespace qvbench {

namespace {

// Every child name a listing record reads, the shown name and the date first.
constexpr std::array<std::string_view, 34> kFieldNames = {
    "Name",          "LastModified",   "resourcename", "folderid",      "fatherid",     "author",
    "deviceid",      "Type",           "Size",         "isEmpty",       "isowner",      "editpermission",
    "timestamp",     "fullpath",       "ownername",    "creationdate",  "owner",        "authorname",
    "offlineflg",    "expiretime",     "isReadOnly",   "lockUserId",    "lockUserName", "lockStartTime",
    "actionType",    "actionFileType", "actionProgress", "actionSrc",   "actionDest",   "OriginalPath",
    "PreAuthorname", "PreAuthor",      "PreModified",  "isConfidential",
};

// Built on the first call; its views point at string literals, so they stay valid. A name's
// position is its slot: "Name" is 0 and "LastModified" 1, which must match ListingField because
// column casts one to the other.
const std::unordered_map<std::string_view, uint8_t>& slots() {
    static const auto table = [] {
        std::unordered_map<std::string_view, uint8_t> bySlot;
        for (size_t i = 0; i < kFieldNames.size(); ++i) bySlot.emplace(kFieldNames[i], static_cast<uint8_t>(i));
        return bySlot;
    }();
    return table;
}

}  // namespace

// Keeps its place in the document by depth alone, so it needs the events of one parse in order. It
// stays outside the unnamed namespace because ListingTexts names it as a friend, and it holds
// references to the texts and the namespace, which must outlive it.
class ListingTextsCollector {
public:
    ListingTextsCollector(ListingTexts& texts, const std::string& serverNamespace)
        : texts_(texts), namespace_(serverNamespace) {}

    void start(const xmlChar* name, const xmlChar* uri) {
        ++depth_;
        // Elements inside a kept field only change the depth; their text still joins the field's.
        if (inField_) return;
        // Only direct children count: with "Contents" at depth 2, a "Size" at depth 3 is read and
        // one at depth 4, below some other child, is not.
        if (entryDepth_ != 0 && depth_ == entryDepth_ + 1) {
            const int slot = slotOf(name);
            if (slot >= 0 && !seen_.test(static_cast<size_t>(slot))) {
                seen_.set(static_cast<size_t>(slot));
                // entries_ was raised when the entry opened, so the current entry's index is one
                // less.
                texts_.fields_.push_back({static_cast<uint32_t>(texts_.entries_ - 1), static_cast<uint8_t>(slot), {}});
                inField_ = true;
                fieldDepth_ = depth_;
            }
            return;
        }
        // Testing entryDepth_ first means a "Contents" nested in an entry starts no second one. An
        // element without a namespace has a null uri and is passed over.
        if (entryDepth_ == 0 && std::strcmp(reinterpret_cast<const char*>(name), "Contents") == 0 && uri &&
            namespace_ == reinterpret_cast<const char*>(uri)) {
            entryDepth_ = depth_;
            seen_.reset();
            ++texts_.entries_;
        }
    }

    // Undoes start in reverse: the depth is compared before it is lowered, since start raised it
    // before recording it. A closing child thus ends its field, and the entry ends only with its
    // own tag.
    void end() {
        if (inField_ && depth_ == fieldDepth_) inField_ = false;
        if (!inField_ && depth_ == entryDepth_) entryDepth_ = 0;
        --depth_;
    }

    void text(const xmlChar* data, int length) {
        // The parser may deliver one text in several pieces, so they are appended. The last field
        // is the open one, as no other can start until it ends.
        if (inField_) texts_.fields_.back().text.append(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    }

private:
    // libxml2 hands each distinct name out of its dictionary once per parse: a name's slot is
    // looked up by its text the first time its pointer comes.
    int slotOf(const xmlChar* name) {
        const auto known = byPointer_.find(name);
        if (known != byPointer_.end()) return known->second;
        const auto found = slots().find(reinterpret_cast<const char*>(name));
        const int slot = found == slots().end() ? -1 : found->second;
        // Unknown names are remembered too, as -1, so they cost one search by text as well.
        byPointer_.emplace(name, slot);
        return slot;
    }

    // Keyed by address, not by content, so it holds for a single parse; read makes a new collector
    // each time.
    std::unordered_map<const xmlChar*, int> byPointer_;
    ListingTexts& texts_;
    const std::string& namespace_;
    // The root element is at depth 1, which leaves 0 free in entryDepth_ to mean outside any
    // entry.
    int depth_ = 0;
    int entryDepth_ = 0;
    bool inField_ = false;
    int fieldDepth_ = 0;
    std::bitset<kFieldNames.size()> seen_;
};

namespace {

ListingTextsCollector& collectorOf(void* context) { return *static_cast<ListingTextsCollector*>(context); }

}  // namespace

std::optional<ListingTexts> ListingTexts::read(std::string_view answer, const std::string& serverNamespace) {
    // libxml2 takes the length as an int; a longer answer would not survive the cast below.
    if (answer.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
    ListingTexts texts;
    // A field takes some 30 bytes of an answer or more ("<Size>1000</Size>"): room for them
    // all, made once.
    texts.fields_.reserve(answer.size() / 30);
    ListingTextsCollector collector(texts, serverNamespace);
    xmlSAXHandler handler;
    // Events whose callback stays null are ignored by the parser, so no tree is built.
    std::memset(&handler, 0, sizeof handler);
    // Without this mark libxml2 does not use the namespace-aware element callbacks set below.
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = [](void* context, const xmlChar* name, const xmlChar*, const xmlChar* uri, int,
                                const xmlChar**, int, int, const xmlChar**) { collectorOf(context).start(name, uri); };
    handler.endElementNs = [](void* context, const xmlChar*, const xmlChar*, const xmlChar*) { collectorOf(context).end(); };
    handler.characters = [](void* context, const xmlChar* data, int length) { collectorOf(context).text(data, length); };
    handler.cdataBlock = handler.characters;
    // An error anywhere discards the fields gathered before it, so a caller never gets part of a
    // listing.
    if (xmlSAXUserParseMemory(&handler, &collector, answer.data(), static_cast<int>(answer.size())) != 0) {
        return std::nullopt;
    }
    return texts;
}

// Starts with an empty view per entry and fills in those that have the field. The collector keeps
// one field per name and entry, so no view is overwritten.
std::vector<std::string_view> ListingTexts::column(ListingField kind) const {
    std::vector<std::string_view> column(entries_);
    const auto slot = static_cast<uint8_t>(kind);
    for (const Field& field : fields_) {
        if (field.slot == slot) column[field.entry] = field.text;
    }
    return column;
}

IcuSortKeys::IcuSortKeys(const std::string& localeId, bool ignoreCase) {
    UErrorCode status = U_ZERO_ERROR;
    collator_.reset(icu::Collator::createInstance(icu::Locale(localeId.c_str()), status));
    if (U_FAILURE(status)) collator_.reset();
    // Secondary strength tells accents apart but not case; tertiary tells case apart too. Without
    // a collator, key falls back to the UTF-8 bytes.
    if (collator_) collator_->setStrength(ignoreCase ? icu::Collator::SECONDARY : icu::Collator::TERTIARY);
}

IcuSortKeys::~IcuSortKeys() = default;

std::string IcuSortKeys::key(std::string_view utf8, bool lowerCased) const {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    // The root locale keeps the result free of language rules such as the Turkish dotless i.
    if (lowerCased) text.toLower(icu::Locale::getRoot());
    if (!collator_) return std::string(utf8);
    std::string key(static_cast<size_t>(text.length()) * 4 + 16, '\0');
    int32_t length = collator_->getSortKey(text, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
    // getSortKey returns the length it needs even when the buffer is too small, so a second call
    // with that size is enough. A name of 10 units first gets 56 bytes.
    if (length > static_cast<int32_t>(key.size())) {
        key.resize(static_cast<size_t>(length));
        length = collator_->getSortKey(text, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
    }
    key.resize(static_cast<size_t>(std::max(length, 0)));
    return key;
}

std::optional<int64_t> rfc1123Seconds(std::string_view text) {
    // "Sun, 06 Nov 1994 08:49:37 GMT"
    if (text.size() != 29 || text[3] != ',' || text.substr(25) != " GMT") return std::nullopt;
    // Reads a fixed-width number, or gives -1 if any character is not a digit, which the check
    // below turns into no result.
    const auto number = [&](size_t at, size_t digits) -> int64_t {
        int64_t value = 0;
        for (size_t i = at; i < at + digits; ++i) {
            if (text[i] < '0' || text[i] > '9') return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    static constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const size_t month = kMonths.find(text.substr(8, 3));
    const int64_t day = number(5, 2), year = number(12, 4), hour = number(17, 2), minute = number(20, 2),
                  second = number(23, 2);
    // A find at an offset not divisible by 3 straddles two months, as "anF" does at 1; "Nov" is at
    // 30 and gives month 11.
    if (month == std::string_view::npos || month % 3 != 0 || day < 1 || year < 0 || hour < 0 || minute < 0 ||
        second < 0) {
        return std::nullopt;
    }
    // Days from the civil date (proleptic Gregorian), then the time of day.
    const int64_t m = static_cast<int64_t>(month / 3) + 1;
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last.
    const int64_t y = year - (m <= 2 ? 1 : 0);
    // Division truncates toward zero, so a negative year is shifted first: -1 falls in era -1, not
    // 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Days since 1 March: for 6 November, (153 * 8 + 2) / 5 = 245, plus 5, makes 250.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146,097 days, and 719,468 lead from 1 March of year 0 to 1970. For 6
    // November 1994: 4 * 146097 + 144155 - 719468 = 9075, which with 08:49:37 gives 784111777
    // seconds.
    const int64_t days = era * 146097 + doe - 719468;
    return days * 86400 + hour * 3600 + minute * 60 + second;
}

}  // namespace qvbench
