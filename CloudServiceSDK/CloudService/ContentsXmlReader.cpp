/*
 * Turns the XML text of a listing into file records in one pass over libxml2's SAX events. read()
 * sets up the callbacks, which pass each event to a Collector; this tracks the depth, the stack of
 * open entries and the one field being read, and adds to the caller's lists as it goes. Since
 * records appear before the document is known to be well formed, read() cuts both lists back to
 * their old length on failure. A Collector holds the state of a single parse and must not be used
 * for a second one.
 */
#include "CloudServiceSDK/CloudService/ContentsXmlReader.h"

#include "CloudServiceSDK/CloudService/ProtocolText.h"
#include "common/RecordPool.h"
#include "common/XmlEventParser.h"
#include "platform/foundation/NumberText.h"

#include <libxml/parser.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>

namespace qv {

namespace {

using Record = fileInformation;
using Setter = void (*)(Record&, std::string&&);

// The "Contents" children a record reads, each with how it fills its field. "isConfidential"
// is handled apart: its mere presence counts.
constexpr std::string_view kConfidential = "isConfidential";
// A row's place in this table is the field's number everywhere else: in the name index, in the
// Collector's current field and in each entry's set of fields seen. That set has 64 bits, so the
// table, now at 34 rows, must not grow past 64. A null setter sends the text to the
// confidentiality notes instead of a record.
const std::vector<std::pair<std::string_view, Setter>>& contentsFields() {
    static const std::vector<std::pair<std::string_view, Setter>> fields = {
        {"Name", [](Record& r, std::string&& t) { r.displayName = std::move(t); }},
        {"resourcename", [](Record& r, std::string&& t) { r.uk = std::move(t); }},
        {"folderid", [](Record& r, std::string&& t) { r.folderid = std::move(t); }},
        {"fatherid", [](Record& r, std::string&& t) { r.fatherid = std::move(t); }},
        {"author", [](Record& r, std::string&& t) { r.author = std::move(t); }},
        {"deviceid", [](Record& r, std::string&& t) { r.deviceid = std::move(t); }},
        {"Type", [](Record& r, std::string&& t) { r.fileType = ProtocolText::fileTypeValue(t); }},
        {"Size", [](Record& r, std::string&& t) { r.fileSize = static_cast<uint64_t>(pf::integerValue(t)); }},
        {"LastModified", [](Record& r, std::string&& t) { r.lastModifiedTime = std::move(t); }},
        {"isEmpty", [](Record& r, std::string&& t) { r.isEmpty = pf::boolValue(t); }},
        {"isowner", [](Record& r, std::string&& t) { r.canEdit = ProtocolText::int32Value(t); }},
        {"editpermission", [](Record& r, std::string&& t) { r.editpermission = ProtocolText::int32Value(t); }},
        {"timestamp", [](Record& r, std::string&& t) { r.timestamp = std::move(t); }},
        {"fullpath", [](Record& r, std::string&& t) { r.fullPath = std::move(t); }},
        {"ownername", [](Record& r, std::string&& t) { r.ownername = std::move(t); }},
        {"creationdate", [](Record& r, std::string&& t) { r.creationdate = std::move(t); }},
        {"owner", [](Record& r, std::string&& t) { r.owner = std::move(t); }},
        {"authorname", [](Record& r, std::string&& t) { r.authorname = std::move(t); }},
        {"offlineflg", [](Record& r, std::string&& t) { r.offlineflg = ProtocolText::int32Value(t); }},
        {"expiretime", [](Record& r, std::string&& t) { r.expiretime = ProtocolText::int32Value(t); }},
        {"isReadOnly", [](Record& r, std::string&& t) { r.isReadOnly = pf::boolValue(t); }},
        {"lockUserId", [](Record& r, std::string&& t) { r.lockUserId = std::move(t); }},
        {"lockUserName", [](Record& r, std::string&& t) { r.lockUserName = std::move(t); }},
        {"lockStartTime", [](Record& r, std::string&& t) { r.lockStartTime = std::move(t); }},
        {"actionType", [](Record& r, std::string&& t) { r.actionType = std::move(t); }},
        {"actionFileType", [](Record& r, std::string&& t) { r.actionFileType = std::move(t); }},
        {"actionProgress", [](Record& r, std::string&& t) { r.actionProgress = std::move(t); }},
        {"actionSrc", [](Record& r, std::string&& t) { r.actionSrc = std::move(t); }},
        {"actionDest", [](Record& r, std::string&& t) { r.actionDest = std::move(t); }},
        {"OriginalPath", [](Record& r, std::string&& t) { r.originalPath = std::move(t); }},
        {"PreAuthorname", [](Record& r, std::string&& t) { r.preAuthorname = std::move(t); }},
        {"PreAuthor", [](Record& r, std::string&& t) { r.preAuthor = std::move(t); }},
        {"PreModified", [](Record& r, std::string&& t) { r.preModified = std::move(t); }},
        {kConfidential, nullptr},
    };
    return fields;
}

// Built once, on first use. The keys are views of the string literals in the table, so they stay
// valid for the whole run. Matching is exact, case included: "Name" is a field and "name" is not.
const std::unordered_map<std::string_view, size_t>& contentsFieldIndex() {
    static const auto index = [] {
        std::unordered_map<std::string_view, size_t> byName;
        for (size_t i = 0; i < contentsFields().size(); ++i) byName.emplace(contentsFields()[i].first, i);
        return byName;
    }();
    return index;
}

// libxml2 passes a null URI for an element in no namespace; it becomes empty text here, so the
// comparison with the server's namespace needs no check of its own.
std::string_view textOf(const xmlChar* text) {
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

// What an element's name means to the reader: one of the fields, a "Contents" element (when
// its namespace is the server's), or nothing.
constexpr int kContentsName = -1;
constexpr int kOtherName = -2;

int meaningOfName(std::string_view name) {
    const auto found = contentsFieldIndex().find(name);
    if (found != contentsFieldIndex().end()) return static_cast<int>(found->second);
    return name == "Contents" ? kContentsName : kOtherName;
}

// The parser's events, folded into records appended to the caller's list. Open "Contents"
// elements form a stack (one may stand inside another); each keeps its place in document order
// from its start tag.
class Collector {
public:
    // The namespace and both lists are held by reference and must outlive the Collector. The count
    // of records already present is kept so that notes can be numbered from this call's first
    // entry.
    Collector(const std::string& serverNamespace, FileInfoList& records,
              std::vector<ContentsXmlReader::Confidential>& confidential)
        : namespace_(serverNamespace), records_(records), first_(records.size()), confidential_(confidential) {}

    // With "Contents" at depth 2, a "Name" at depth 3 is its direct child and opens a field. A tag
    // at depth 4 inside that "Name" only moves the depth, and its text joins the field's.
    void start(const xmlChar* name, const xmlChar* uri) {
        ++depth_;
        if (field_) return;  // inside a field: only its text counts
        const int meaning = meaningOf(name);
        // A field has to be a direct child of the innermost open entry and the first of its name
        // there. A repeated one falls through and opens nothing, so its text is ignored.
        if (meaning >= 0 && !open_.empty() && depth_ == open_.back().depth + 1 &&
            !open_.back().seen.test(static_cast<size_t>(meaning))) {
            // Marked at the start tag, so an empty first element counts: after an empty "Name", a
            // second "Name" with text changes nothing.
            open_.back().seen.set(static_cast<size_t>(meaning));
            field_ = static_cast<size_t>(meaning);
            fieldDepth_ = depth_;
            // Needed for each field, because a setter that only parses the text leaves it in the
            // buffer, and one that moves it leaves the buffer in an unspecified state.
            text_.clear();
            return;
        }
        if (meaning == kContentsName && textOf(uri) == namespace_) {
            // The index is taken before the record is appended and so points at the new one. An
            // index stays right when the list grows and moves its storage.
            open_.push_back({records_.size(), depth_, {}});
            records_.push_back(pool_.make());
        }
    }

    // The depth still counts the closing element while it is compared, so it is lowered last. A
    // field always closes before the entry around it, which is why the top of the stack is the
    // right entry to fill.
    void end() {
        if (field_ && depth_ == fieldDepth_) {
            fill(open_.back().index, *field_);
            field_.reset();
        } else if (!field_ && !open_.empty() && depth_ == open_.back().depth) {
            open_.pop_back();
        }
        --depth_;
    }

    // The parser may deliver one element's text in several pieces, so they are appended. Text
    // outside a field is dropped.
    void text(const char* data, size_t length) {
        if (field_) text_.append(data, length);
    }

private:
    struct Open {
        size_t index;
        int depth;
        std::bitset<64> seen;
    };

    // The parser hands every element name out of its dictionary, one pointer for each
    // distinct name for the whole parse: a name's meaning is kept in a small open table by
    // that pointer, and looked up by its text once per name (or each time, for the names that
    // find the table crowded).
    struct Slot {
        const xmlChar* name = nullptr;
        int meaning = kOtherName;
    };
    static constexpr size_t kSlotBits = 7;
    static constexpr size_t kSlotMask = (size_t{1} << kSlotBits) - 1;
    static constexpr size_t kMostProbes = 8;

    // The multiplication spreads the pointer's bits and the top 7 pick one of 128 slots. A taken
    // slot leads to the next, wrapping at the end: from 126 the search goes to 127, 0, 1 and so
    // on, for 8 slots at most. Slots are never freed, so the first free one proves the name has
    // not been stored.
    int meaningOf(const xmlChar* name) {
        const auto key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(name)) * 0x9E3779B97F4A7C15ULL;
        size_t at = static_cast<size_t>(key >> (64 - kSlotBits));
        for (size_t probe = 0; probe < kMostProbes; ++probe, at = (at + 1) & kSlotMask) {
            Slot& slot = slots_[at];
            if (slot.name == name) return slot.meaning;
            if (slot.name == nullptr) {
                slot = {name, meaningOfName(textOf(name))};
                return slot.meaning;
            }
        }
        // All 8 slots hold other names. This one is looked up by its text and not stored, which
        // costs time but gives the same answer.
        return meaningOfName(textOf(name));
    }

    void fill(size_t index, size_t field) {
        const Setter setter = contentsFields()[field].second;
        if (setter) {
            setter(*records_[index], std::move(text_));
        } else {
            // The note counts from this call's first record: with 10 records in the list
            // beforehand, a note for index 12 gets entry 2.
            confidential_.push_back({index - first_, std::move(text_)});
        }
    }

    const std::string& namespace_;
    FileInfoList& records_;
    size_t first_;
    std::vector<ContentsXmlReader::Confidential>& confidential_;
    RecordPool<Record> pool_;  // a listing's records share blocks of the heap
    std::array<Slot, kSlotMask + 1> slots_{};
    std::vector<Open> open_;
    int depth_ = 0;
    std::optional<size_t> field_;
    int fieldDepth_ = 0;
    std::string text_;
};

// The callbacks ignore an event when this yields null.
Collector* collectorOf(void* context) { return static_cast<Collector*>(XmlEventParser::receiverOf(context)); }

void onStart(void* context, const xmlChar* name, const xmlChar* /*prefix*/, const xmlChar* uri, int /*namespaces*/,
             const xmlChar** /*namespaceList*/, int /*attributes*/, int /*defaulted*/, const xmlChar** /*attributeList*/) {
    if (Collector* collector = collectorOf(context)) collector->start(name, uri);
}

void onEnd(void* context, const xmlChar* /*name*/, const xmlChar* /*prefix*/, const xmlChar* /*uri*/) {
    if (Collector* collector = collectorOf(context)) collector->end();
}

void onText(void* context, const xmlChar* text, int length) {
    Collector* collector = collectorOf(context);
    if (collector && length > 0) collector->text(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
}

}  // namespace

bool ContentsXmlReader::read(std::string_view answer, const std::string& serverNamespace, FileInfoList& records,
                             std::vector<Confidential>& confidential) {
    // Zeroed first, so each event without a handler below is a null pointer and not a stray
    // address.
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof handler);
    handler.startElementNs = &onStart;
    handler.endElementNs = &onEnd;
    handler.characters = &onText;
    // CDATA sections go the same way as plain text, so a field that mixes the two is joined in
    // document order.
    handler.cdataBlock = &onText;
    const size_t recordsBefore = records.size();
    const size_t confidentialBefore = confidential.size();
    Collector collector(serverNamespace, records, confidential);
    const bool wellFormed = XmlEventParser::parse(answer, handler, &collector);
    if (!wellFormed) {
        // Entries read before the error are already in the caller's lists; this removes them and
        // leaves what was there before.
        records.resize(recordsBefore);
        confidential.resize(confidentialBefore);
        return false;
    }
    // An entry inside another ends first: the notes follow the entries' order (one note at most
    // per entry, so no two compare equal).
    std::sort(confidential.begin() + static_cast<std::ptrdiff_t>(confidentialBefore), confidential.end(),
              [](const Confidential& a, const Confidential& b) { return a.entry < b.entry; });
    return true;
}

}  // namespace qv
