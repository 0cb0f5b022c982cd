/*
 * Keeps the per-user record in step with its XML file and holds three credentials apart from it,
 * in the keychain. One table, kPersistedFields, drives writing, reading and describing, so the
 * three cannot disagree on a field's name or type. Loading parses the file, notes credentials
 * found in it and then settles each from the file or the keychain. Saving stores the credentials
 * in the keychain, writes the record without them and, once that write succeeds, strips them from
 * the older file that load() remembered. At most two saves are under way at a time, and a lock
 * runs them one after the other.
 */
#include "config/ConfigInfo.h"

#include "common/QVCommon.h"
#include "config/CommonAppConfig.h"
#include "config/KeyChainDB.h"
#include "config/KeyChainSave.h"
#include "platform/foundation/FileUtil.h"

#include <libxml/tree.h>

#include <array>
#include <variant>

namespace qv {

namespace {

using TextField = AtomicField<std::string> ConfigInfo::*;
using IntegerField = std::atomic<int64_t> ConfigInfo::*;
using BooleanField = std::atomic<bool> ConfigInfo::*;

// One row of the table: the element's name and a pointer to the member that holds its value. The
// pointer's type selects the conversion wherever the table is visited. The table's size is fixed
// by kPersistedFieldCount: a surplus row does not compile, but a missing one leaves a last row
// with an empty name and a null member pointer, so change the count together with the rows.
struct PersistedField {
    std::string_view name;
    std::variant<TextField, IntegerField, BooleanField> member;
};

// The file's children, in order.
const std::array<PersistedField, ConfigInfo::kPersistedFieldCount> kPersistedFields = {{
    {"companyCode", &ConfigInfo::companyCode},
    {"userName", &ConfigInfo::userName},
    {"firstFace", &ConfigInfo::firstFace},
    {"lastLoginTime", &ConfigInfo::lastLoginTime},
    {"showDownloadLogOn", &ConfigInfo::showDownloadLogOn},
    {"autoFileLockOn", &ConfigInfo::autoFileLockOn},
    {"cacheOn", &ConfigInfo::cacheOn},
    {"useCustomizedPdfViewer", &ConfigInfo::useCustomizedPdfViewer},
    {"information", &ConfigInfo::information},
    {"spaceSize", &ConfigInfo::spaceSize},
    {"usedSpaceSize", &ConfigInfo::usedSpaceSize},
    {"fullName", &ConfigInfo::fullName},
    {"userKey", &ConfigInfo::userKey},
    {"kigyoID", &ConfigInfo::kigyoID},
    {"deviceID", &ConfigInfo::deviceID},
    {"leftRightMode", &ConfigInfo::leftRightMode},
    {"uploadFolderOfAlbum", &ConfigInfo::uploadFolderOfAlbum},
    {"uploadFolderOfMemo", &ConfigInfo::uploadFolderOfMemo},
    {"uploadFolderOfRecorder", &ConfigInfo::uploadFolderOfRecorder},
    {"uploadFolderOfFvrt", &ConfigInfo::uploadFolderOfFvrt},
    {"savePasswordClient", &ConfigInfo::savePasswordClient},
    {"savePasswordServer", &ConfigInfo::savePasswordServer},
    {"lastSessionSignOut", &ConfigInfo::lastSessionSignOut},
    {"offlineNotifyDifference", &ConfigInfo::offlineNotifyDifference},
    {"dateAppKill", &ConfigInfo::dateAppKill},
    {"isAutoSignOut", &ConfigInfo::isAutoSignOut},
    {"autoSignOutTimeOut", &ConfigInfo::autoSignOutTimeOut},
    {"defaultPicSizeSelectedIndex", &ConfigInfo::defaultPicSizeSelectedIndex},
    {"defaultRedirectSave", &ConfigInfo::defaultRedirectSave},
    {"enabledChangePassword", &ConfigInfo::enabledChangePassword},
    {"enableMail", &ConfigInfo::enableMail},
    {"webPublishMaxFileSize", &ConfigInfo::webPublishMaxFileSize},
    {"webPublishMaxDay", &ConfigInfo::webPublishMaxDay},
    {"webPublishMaxCount", &ConfigInfo::webPublishMaxCount},
    {"webPublishInitDay", &ConfigInfo::webPublishInitDay},
    {"webPublishInitCount", &ConfigInfo::webPublishInitCount},
    {"disableAcceptFileFromOtherApp", &ConfigInfo::disableAcceptFileFromOtherApp},
    {"disableSendFileToOtherApp", &ConfigInfo::disableSendFileToOtherApp},
    {"disableCalendar", &ConfigInfo::disableCalendar},
    {"disablePhoneBookAndGroup", &ConfigInfo::disablePhoneBookAndGroup},
    {"disableTvOut", &ConfigInfo::disableTvOut},
    {"disableAlbum", &ConfigInfo::disableAlbum},
    {"disableMemo", &ConfigInfo::disableMemo},
    {"disableRecorder", &ConfigInfo::disableRecorder},
    {"enablePDFViewer", &ConfigInfo::enablePDFViewer},
    {"disablePDFNote", &ConfigInfo::disablePDFNote},
    {"disableOffLineLog", &ConfigInfo::disableOffLineLog},
    {"disableCallLog", &ConfigInfo::disableCallLog},
    {"disableShare", &ConfigInfo::disableShare},
    {"firstUseGPS", &ConfigInfo::firstUseGPS},
    {"sortType", &ConfigInfo::sortType},
    {"personalConfidentialInfoShowed", &ConfigInfo::personalConfidentialInfoShowed},
    {"fontTypeSetting", &ConfigInfo::fontTypeSetting},
    {"disableOfflineBriefCase", &ConfigInfo::disableOfflineBriefCase},
    {"enableOfflineBriefCase", &ConfigInfo::enableOfflineBriefCase},
    {"timeOfflineBriefCase", &ConfigInfo::timeOfflineBriefCase},
    {"enableMustCallRecording", &ConfigInfo::enableMustCallRecording},
    {"isOfflineBriefCaseDownloading", &ConfigInfo::isOfflineBriefCaseDownloading},
    {"isUserLogining", &ConfigInfo::isUserLogining},
    {"disableBinder", &ConfigInfo::disableBinder},
    {"disableChat", &ConfigInfo::disableChat},
    {"enableNotification", &ConfigInfo::enableNotification},
    {"mainMenuStyleLocal", &ConfigInfo::mainMenuStyleLocal},
    {"isFirstEnterSaaS204", &ConfigInfo::isFirstEnterSaaS204},
}};

// XML text never holds a NUL character, so this default tells a missing element apart.
constexpr std::string_view kNoElement{"\0", 1};

// Tells a missing element (nullopt) from one that is present but empty (an empty text), which a
// plain empty default could not do.
std::optional<std::string> elementText(const XmlElement* element, std::string_view name) {
    std::string text = QVCommon::parserElementString(element, name, kNoElement);
    if (text == kNoElement) return std::nullopt;
    return text;
}

// The node type is tested first because text and comment nodes also stand among an element's
// children.
bool isCredentialElement(const xmlNode* node) {
    if (node->type != XML_ELEMENT_NODE) return false;
    const std::string_view name(reinterpret_cast<const char*>(node->name));
    return name == ConfigInfo::kUserPassKey || name == ConfigInfo::kOldPassKey ||
           name == ConfigInfo::kAuthorizationKey;
}

// The document without any credential element among the root's children.
void removeCredentialElements(XmlElement* root) {
    xmlNode* node = root->children;
    while (node != nullptr) {
        // The successor is read before the node can be freed, as its links are gone afterwards.
        xmlNode* next = node->next;
        if (isCredentialElement(node)) {
            // xmlFreeNode() does not detach a node from its tree, so without this step the parent
            // and siblings would still point at freed memory.
            xmlUnlinkNode(node);
            xmlFreeNode(node);
        }
        node = next;
    }
}

}  // namespace

// Sets the values a record has before any file is read. Of the configuration only
// configReferenceLogDefault counts here: false gives showDownloadLogOn 0, true gives 1.
ConfigInfo::ConfigInfo(const CommonAppConfig& config) : defaultFirstFace_(CommonAppConfig::defaultFirstFace()) {
    setEntityName(std::string(kEntityName));
    firstFace = defaultFirstFace_;
    showDownloadLogOn = config.configReferenceLogDefault ? 1 : 0;
}

// Extends the base class's document with one child per table row, in table order. The credentials
// have no row, which is what keeps them out of the written file; never add one for them.
std::unique_ptr<XmlDocument> ConfigInfo::entity2XmlElement() const {
    std::unique_ptr<XmlDocument> document = QuorvaneEntity::entity2XmlElement();
    XmlElement* root = document->rootElement();
    for (const PersistedField& field : kPersistedFields) {
        std::visit(
            [&](auto member) {
                using Member = decltype(member);
                if constexpr (std::is_same_v<Member, TextField>) {
                    QVCommon::addChildElementString(root, field.name, (this->*member).get());
                } else if constexpr (std::is_same_v<Member, IntegerField>) {
                    QVCommon::addChildElementInteger(root, field.name, (this->*member).load());
                } else {
                    // Flags are stored as the integers 1 and 0. This last branch takes whatever is
                    // neither text nor integer, so a fourth member type in the variant would need
                    // its own branch here and in xmlElement2Entity().
                    QVCommon::addChildElementInteger(root, field.name, (this->*member).load() ? 1 : 0);
                }
            },
            field.member);
    }
    return document;
}

// Passes each field's current value as the parser's default, so an element missing from the file
// leaves its field as it was. A file with fewer elements can therefore be read without resetting
// the rest.
void ConfigInfo::xmlElement2Entity(const XmlElement* element) {
    for (const PersistedField& field : kPersistedFields) {
        std::visit(
            [&](auto member) {
                using Member = decltype(member);
                if constexpr (std::is_same_v<Member, TextField>) {
                    (this->*member).set(QVCommon::parserElementString(element, field.name, (this->*member).get()));
                } else if constexpr (std::is_same_v<Member, IntegerField>) {
                    (this->*member) = QVCommon::parserElementInteger(element, field.name, (this->*member).load());
                } else {
                    // The flag goes through the integer form for the default and back: a stored 0
                    // is false and any other number true, so a 2 is read as true and written as 1
                    // by the next save.
                    const int64_t current = (this->*member).load() ? 1 : 0;
                    (this->*member) = QVCommon::parserElementInteger(element, field.name, current) != 0;
                }
            },
            field.member);
    }
    // The exception to keeping the current value: if firstFace is 3 and the file has no such
    // element, the loop leaves 3 and this line returns it to the default 0.
    if (!elementText(element, "firstFace")) firstFace = defaultFirstFace_;
    // Only noted here, with nullopt for an absent element; takeCredentials() decides what reaches
    // the fields.
    fileCredentials_ = Credentials{elementText(element, kUserPassKey), elementText(element, kOldPassKey),
                                   elementText(element, kAuthorizationKey)};
    QuorvaneEntity::xmlElement2Entity(element);
}

void ConfigInfo::load() {
    // The path is taken before the base class loads, so it names the file the record is about to
    // be read from.
    const std::string readPath = loadPath();
    // Cleared first so that a load that finds no file does not reuse the credentials of an earlier
    // one.
    fileCredentials_ = Credentials{};
    QuorvaneEntity::load();
    takeCredentials();
    const bool credentialsInFile = fileCredentials_.userPass || fileCredentials_.oldPass ||
                                   fileCredentials_.authorization;
    // Only a file read from somewhere other than the save path is remembered. One at the save path
    // needs no extra step, because the next save replaces it with a document that has no
    // credentials.
    if (credentialsInFile && readPath != savePath()) olderFileWithCredentials_.set(readPath);
}

// Each credential: the file's value (an earlier version wrote it there), else the keychain's,
// else the current one.
void ConfigInfo::takeCredentials() {
    // nullopt means the keychain gave nothing; fields without a value from the file then stay as
    // they are.
    const std::optional<pf::Value::Dictionary> stored = KeyChainDB::load(KeyChainSave::oemKeyChainDBName());
    auto take = [&](AtomicField<std::string>& field, const std::optional<std::string>& fromFile,
                    std::string_view key) {
        // Presence decides, not content: an empty text from the file still wins over the
        // keychain's value.
        if (fromFile) {
            field.set(*fromFile);
            return;
        }
        if (!stored) return;
        auto found = stored->find(std::string(key));
        if (found != stored->end() && found->second.asString() != nullptr) field.set(*found->second.asString());
    };
    take(userPass, fileCredentials_.userPass, kUserPassKey);
    take(oldPass, fileCredentials_.oldPass, kOldPassKey);
    take(authorization, fileCredentials_.authorization, kAuthorizationKey);
}

// Limits saves by a counter and returns whether the record was written. With the count at 0, a
// first caller raises it to 1 and writes, a second raises it to 2 and waits for the lock, and a
// third sees 2 and returns at once. A true result can therefore also mean that this call wrote
// nothing itself.
bool ConfigInfo::save() {
    int64_t count = syncCount_.load();
    do {
        // A failed exchange puts the counter's present value into count, so the limit is tested
        // again on each round.
        if (count >= 2) return true;  // one writes, one waits: the waiting save takes this change
    } while (!syncCount_.compare_exchange_weak(count, count + 1));
    // Runs when this save is counted but does not yet hold the lock; saveLocked() runs with it
    // held.
    saveCounted();
    bool written = false;
    {
        std::lock_guard guard(lock_);
        saveLocked();
        storeCredentials();
        written = QuorvaneEntity::save();
        // Depends on the write: if the record could not be written, the older file is left
        // untouched.
        if (written) dropCredentialsFromOlderFile();
    }
    // Lowered after a failed write too, since counts left behind would reach 2 and make later
    // saves return without writing.
    syncCount_.fetch_sub(1);
    return written;
}

// Writes all three under one keychain name, with the same keys that takeCredentials() looks up.
// Another credential would have to be added here, in takeCredentials(), in xmlElement2Entity() and
// in isCredentialElement().
void ConfigInfo::storeCredentials() const {
    (void)KeyChainDB::save(KeyChainSave::oemKeyChainDBName(),
                           {{std::string(kUserPassKey), pf::Value(userPass.get())},
                            {std::string(kOldPassKey), pf::Value(oldPass.get())},
                            {std::string(kAuthorizationKey), pf::Value(authorization.get())}});
}

// The record now lives at its kept location with its credentials in the keychain: the older
// file keeps everything but them.
void ConfigInfo::dropCredentialsFromOlderFile() {
    // Empty unless load() noted a file, so for most records this ends here. Called from save()
    // with the lock held.
    const std::string path = olderFileWithCredentials_.get();
    if (path.empty()) return;
    const std::optional<std::string> text = pf::FileUtil::readText(path);
    std::unique_ptr<XmlDocument> document = text ? XmlDocument::parse(*text) : nullptr;
    if (!document) {
        olderFileWithCredentials_.set({});
        return;
    }
    // The path is forgotten only when the rewrite succeeds; after a failed one it stays set, and
    // the next save that writes the record tries again.
    removeCredentialElements(document->rootElement());
    // Durable: the credentials must truly leave that file.
    if (pf::FileUtil::writeDurably(path, document->serialized())) olderFileWithCredentials_.set({});
}

// Lists names and values as text: the base class's first, then the table's in order, then those
// without a row.
QuorvaneEntity::Properties ConfigInfo::describedProperties() const {
    Properties properties = QuorvaneEntity::describedProperties();
    for (const PersistedField& field : kPersistedFields) {
        std::visit(
            [&](auto member) {
                using Member = decltype(member);
                if constexpr (std::is_same_v<Member, TextField>) {
                    properties.emplace_back(field.name, (this->*member).get());
                } else {
                    // Serves integers and flags alike: std::to_string() takes a bool as an int, so
                    // true becomes "1" and false "0".
                    properties.emplace_back(field.name, std::to_string((this->*member).load()));
                }
            },
            field.member);
    }
    // These fields are not in the table, so the loop does not reach them; a new field kept out of
    // the file appears here only when added by hand.
    properties.emplace_back(kUserPassKey, userPass.get());
    properties.emplace_back(kOldPassKey, oldPass.get());
    properties.emplace_back(kAuthorizationKey, authorization.get());
    properties.emplace_back("theNewPass", theNewPass.get());
    properties.emplace_back("maxLogCount", std::to_string(maxLogCount.load()));
    properties.emplace_back("isShowRenameDialog", std::to_string(isShowRenameDialog.load()));
    properties.emplace_back("omeFlag", std::to_string(omeFlag.load()));
    properties.emplace_back("syncCount", std::to_string(syncCount_.load()));
    return properties;
}

}  // namespace qv
