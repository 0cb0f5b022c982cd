/*
 * Builds each offline read as one JSON text, keeps the texts in a list mirrored to a file, and
 * sends them to the server one at a time. A read goes through the session check and the text
 * builder to the append, which changes the list and writes the file under one hold of the mutex.
 * The upload recognises the signed-in user's entries by how their text begins, so the builder and
 * the prefix must agree byte for byte. The list is the working copy, and the file is read back
 * only at construction.
 */
#include "offline/OffLineLog.h"

#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Value.h"
#include "platform/time/Clock.h"
#include "storage/facade/StorageServiceLogic.h"

#include <algorithm>

#include <cstdio>

namespace qv {

namespace {

constexpr const char* kLogFolder = "OffLineLogData";
constexpr const char* kLogFile = "OffLineLog.data";

// A JSON string literal of the text.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and would
        // pass the control-character test below. As unsigned values they are 0x80 or more and are
        // copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (byte < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// How every entry of the user begins: {"KK": <company>, "UK": <user key>, …
std::string entryPrefix(const std::string& company, const std::string& userKey) {
    // Must match the start of createJsonOfflineLogKK's text, spaces included, or the user's
    // entries are never picked for upload. The closing quote and comma keep user key 12 from
    // matching 123.
    return "{" + jsonString("KK") + ": " + jsonString(company) + ", " + jsonString("UK") + ": " + jsonString(userKey) + ", ";
}

// The company field of an authorization value "a:b:company:d…"; empty with fewer fields.
std::string companyOfAuthorization(const std::string& authorization) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t colon = authorization.find(':', start);
        // For the last field colon is npos, and substr cuts the oversized length to the rest of
        // the text.
        fields.push_back(authorization.substr(start, colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    // "a:b:c:d" has four fields and gives "c"; "a:b:c" has three and gives an empty text.
    return fields.size() >= 4 ? fields[2] : std::string();
}

// "Sun, 13 Dec 2026 18:31:01 +0900": the read's time in Japan, with English names.
std::string readTimeText(pf::Date date) {
    // The offset is quoted literal text, so it is right only together with the time zone set
    // below; change both or neither.
    pf::DateFormatter formatter("EEE, dd MMM yyyy HH:mm:ss '+0900'");
    formatter.setTimeZone("Asia/Tokyo");
    formatter.setLocale("en_US");
    return formatter.stringFromDate(date);
}

}  // namespace

OffLineLog::OffLineLog() {
    // fileIsEmptyList_ stays false even when an empty list is read, so the first emptying still
    // writes the file.
    if (const auto stored = pf::PropertyList::readFile(logFilePath())) entries_ = entriesOfFile(*stored);
}

std::vector<std::string> OffLineLog::entriesOfFile(const pf::Value& stored) {
    std::vector<std::string> entries;
    const pf::Value::Array* items = stored.asArray();
    if (items == nullptr) return entries;
    for (const pf::Value& item : *items) {
        // Only texts count towards the limit; skipped values do not use up places.
        if (entries.size() == kMaxEntries) break;
        if (const auto* text = item.asString()) entries.push_back(*text);
    }
    return entries;
}

std::optional<pf::Bytes> OffLineLog::fileContents(const std::vector<std::string>& entries) {
    pf::Value::Array texts;
    texts.reserve(entries.size());
    for (const std::string& entry : entries) texts.emplace_back(entry);
    return pf::PropertyList::serialize(pf::Value(std::move(texts)), pf::PropertyList::Format::Xml);
}

std::string OffLineLog::logFilePath() {
    return pf::FileUtil::join(pf::FileUtil::join(pf::Sandbox::documents(), kLogFolder), kLogFile);
}

std::string OffLineLog::createJsonOfflineLogKK(const std::string& kk, const std::string& uk, const std::string& type,
                                               const std::string& act, const std::string& fp, const std::string& lat) {
    const std::pair<const char*, const std::string*> pairs[] = {
        {"KK", &kk}, {"UK", &uk}, {"Type", &type}, {"Act", &act}, {"FP", &fp}, {"LAT", &lat}};
    std::string out = "{";
    for (const auto& [key, value] : pairs) {
        // Only the opening brace is there before the first pair, so no comma precedes it.
        if (out.size() > 1) out += ", ";
        out += jsonString(key) + ": " + jsonString(*value);
    }
    return out + "}";
}

std::optional<std::pair<std::string, std::string>> OffLineLog::signedInUser() {
    const auto record = commonAppDelegate::configDefine();
    if (!record) return std::nullopt;
    std::string company = record->kigyoID.get();
    // A session without a company code of its own takes it from the third field of the
    // authorization value.
    if (company.empty()) company = companyOfAuthorization(record->authorization.get());
    std::string userKey = record->userKey.get();
    if (company.empty() || userKey.empty()) return std::nullopt;
    return std::make_pair(std::move(company), std::move(userKey));
}

void OffLineLog::createJsonAndSaveOfflineLogFP(const std::optional<std::string>& fp) {
    if (!fp || fp->empty()) return;
    const auto user = signedInUser();
    if (!user) return;
    (void)appendEntry(createJsonOfflineLogKK(user->first, user->second, "localfile", "read", *fp,
                                             readTimeText(pf::Date::now())));
}

bool OffLineLog::appendEntry(std::string entry) {
    std::lock_guard lock(mutex_);
    // A full log keeps its old entries and drops the new one.
    if (entries_.size() >= kMaxEntries) return false;
    if (StorageServiceLogic::getFreeDiskspace() < kMinFreeShare) return false;
    // A failed write does not undo the add: the entry stays in memory and goes out with the next
    // save that works.
    entries_.push_back(std::move(entry));
    (void)saveLocked();
    return true;
}

void OffLineLog::deleteOfflineLogFile() {
    std::lock_guard lock(mutex_);
    // Every answer without the log switched on empties the log: write only what changes.
    if (entries_.empty() && fileIsEmptyList_) return;
    entries_.clear();
    (void)saveLocked();
}

bool OffLineLog::saveLogToLocalFile() {
    std::lock_guard lock(mutex_);
    return saveLocked();
}

bool OffLineLog::saveLocked() {
    // Cleared before the first step that can fail, so after a failed write the next emptying tries
    // again instead of returning early.
    fileIsEmptyList_ = false;
    const std::string path = logFilePath();
    if (!pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(path))) return false;
    const auto data = fileContents(entries_);
    if (!data || !pf::FileUtil::writePrivately(path, std::string(data->begin(), data->end()),
                                               // the server's record of offline reads: only here until sent
                                               pf::FileUtil::Durability::durable)) return false;
    fileIsEmptyList_ = entries_.empty();
    return true;
}

std::vector<std::string> OffLineLog::logNeedUploadArray() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

bool OffLineLog::canUpload() {
    const auto hub = commonAppDelegate::calDataManger();
    return CurrentNetworkStatus::reachable() && hub && hub->loginStatus() == CalendarDataManager::kSignedIn;
}

// Failed entries move to the end, so once no more own entries are left than have failed, all of
// them were tried in this call. With A, B, C and A failing, the order is B, C, A; B and C are
// sent, then one own entry against one failure ends the round.
std::optional<std::string> OffLineLog::nextOwnEntry(const std::string& ownPrefix, size_t failures) const {
    std::lock_guard lock(mutex_);
    std::optional<std::string> first;
    size_t own = 0;
    for (const std::string& entry : entries_) {
        if (!entry.starts_with(ownPrefix)) continue;
        if (!first) first = entry;
        ++own;
    }
    if (own <= failures) return std::nullopt;
    return first;
}

void OffLineLog::uploadLogic() {
    ++uploadLogicCalls_;
    size_t failures = 0;
    while (canUpload()) {
        const auto user = signedInUser();
        if (!user) return;
        // Another user's entries stay for that user's session.
        const auto entry = nextOwnEntry(entryPrefix(user->first, user->second), failures);
        if (!entry) return;
        const int64_t result = StorageServiceLogic::uploadOffLineLog(*entry);
        {
            std::lock_guard lock(mutex_);
            // Removed by value, not position, because the list may have changed while the request
            // ran without the lock. Equal texts go together, and a failure puts one back.
            std::erase(entries_, *entry);
            if (result != ResultCode::kSuccess && result != ResultCode::kNotAcceptable) {
                ++failures;
                entries_.push_back(*entry);
            }
            (void)saveLocked();
        }
        // A false answer from the sleep ends the call; what is left waits for the next one.
        if (!pf::Clock::sleepFor(kUploadPauseSeconds)) return;
    }
}

}  // namespace qv
