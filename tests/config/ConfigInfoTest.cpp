// The per-user record: its defaults, its file (order, types, edge cases of reading), the
// credentials kept in the keychain store, the older Documents location, damaged files and
// the save guard under three threads.
#include "ConfigTestSupport.h"
#include "EntityFileReader.h"

#include "config/AppConfig.h"
#include "config/ConfigInfo.h"
#include "config/KeyChainDB.h"
#include "config/KeyChainSave.h"
#include "config/OemConfig.h"
#include "platform/foundation/FileUtil.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>

namespace qv {
namespace {

using test::EntityChild;
using test::entityChildren;
using test::entityFileChildren;

// Each test drives ConfigInfo through load() and save(), then checks the outcome from outside the
// record: in the XML file read back by the entity reader, or in the keychain store. The list here
// is the shared yardstick. It gives name, type and default text in file order, so one comparison
// covers all three. The fixture registers an AppConfig before a record is made, and a second
// record over the same sandbox stands for the next start. The last test uses a subclass whose
// hooks hold the first save, which fixes the order in which three saves meet.
const std::vector<EntityChild>& defaultChildren() {
    // Built once and handed out by reference, so callers can index it by position. A new persisted
    // field needs its row at the same place as in the file, and ConfigInfo::kPersistedFieldCount
    // has to agree with the number of rows. Booleans are listed as "integer" with 0 or 1.
    static const std::vector<EntityChild> children = {
        {"companyCode", "string", ""},
        {"userName", "string", ""},
        {"firstFace", "integer", "0"},
        {"lastLoginTime", "string", ""},
        {"showDownloadLogOn", "integer", "0"},
        {"autoFileLockOn", "integer", "0"},
        {"cacheOn", "integer", "1"},
        {"useCustomizedPdfViewer", "integer", "0"},
        {"information", "string", ""},
        {"spaceSize", "string", ""},
        {"usedSpaceSize", "string", ""},
        {"fullName", "string", ""},
        {"userKey", "string", ""},
        {"kigyoID", "string", ""},
        {"deviceID", "string", ""},
        {"leftRightMode", "integer", "-1"},
        {"uploadFolderOfAlbum", "string", ""},
        {"uploadFolderOfMemo", "string", ""},
        {"uploadFolderOfRecorder", "string", ""},
        {"uploadFolderOfFvrt", "string", ""},
        {"savePasswordClient", "integer", "0"},
        {"savePasswordServer", "integer", "0"},
        {"lastSessionSignOut", "integer", "0"},
        {"offlineNotifyDifference", "integer", "1"},
        {"dateAppKill", "string", ""},
        {"isAutoSignOut", "integer", "0"},
        {"autoSignOutTimeOut", "integer", "0"},
        {"defaultPicSizeSelectedIndex", "integer", "1"},
        {"defaultRedirectSave", "integer", "0"},
        {"enabledChangePassword", "integer", "1"},
        {"enableMail", "integer", "1"},
        {"webPublishMaxFileSize", "integer", "512"},
        {"webPublishMaxDay", "integer", "90"},
        {"webPublishMaxCount", "integer", "100"},
        {"webPublishInitDay", "integer", "2"},
        {"webPublishInitCount", "integer", "3"},
        {"disableAcceptFileFromOtherApp", "integer", "0"},
        {"disableSendFileToOtherApp", "integer", "0"},
        {"disableCalendar", "integer", "0"},
        {"disablePhoneBookAndGroup", "integer", "0"},
        {"disableTvOut", "integer", "0"},
        {"disableAlbum", "integer", "0"},
        {"disableMemo", "integer", "0"},
        {"disableRecorder", "integer", "0"},
        {"enablePDFViewer", "integer", "0"},
        {"disablePDFNote", "integer", "1"},
        {"disableOffLineLog", "integer", "1"},
        {"disableCallLog", "integer", "0"},
        {"disableShare", "integer", "0"},
        {"firstUseGPS", "integer", "1"},
        {"sortType", "integer", "0"},
        {"personalConfidentialInfoShowed", "integer", "0"},
        {"fontTypeSetting", "integer", "0"},
        {"disableOfflineBriefCase", "integer", "1"},
        {"enableOfflineBriefCase", "integer", "0"},
        {"timeOfflineBriefCase", "integer", "0"},
        {"enableMustCallRecording", "integer", "0"},
        {"isOfflineBriefCaseDownloading", "integer", "0"},
        {"isUserLogining", "integer", "0"},
        {"disableBinder", "integer", "1"},
        {"disableChat", "integer", "1"},
        {"enableNotification", "integer", "0"},
        {"mainMenuStyleLocal", "integer", "0"},
        {"isFirstEnterSaaS204", "integer", "0"},
    };
    return children;
}

class ConfigInfoTest : public test::ConfigSandboxTest {
protected:
    // The base SetUp has to come first: AppConfig::create() already works on files in the
    // Documents folder, so the sandbox must be in place by then. The base TearDown takes the
    // registration off again, which is why this class has none of its own.
    void SetUp() override {
        ConfigSandboxTest::SetUp();
        config_ = AppConfig::create();
        commonAppDelegate::setConfig(config_);
    }

    // A new record over the same sandbox, as the next start makes it.
    std::unique_ptr<ConfigInfo> loadedRecord() const {
        // Construction and load() are separate steps. Other tests use the gap between them to set
        // fields and see which ones the file overrides.
        auto record = std::make_unique<ConfigInfo>(*config_);
        record->load();
        return record;
    }
    std::string keptFile() const { return keptConfigFolder() + "/ConfigInfo.xml"; }
    std::string olderFile() const { return documents() + "/ConfigInfo.xml"; }
    // Answers "(none)" both when the store cannot be loaded and when it lacks the key, so a
    // missing entry is told apart from one stored as empty text. The count() test guards at(),
    // which throws on an unknown key.
    static std::string keychainText(const std::string& key) {
        const auto stored = KeyChainDB::load(KeyChainSave::oemKeyChainDBName());
        return stored && stored->count(key) ? stored->at(key).toString() : std::string("(none)");
    }
    // A file whose root holds the given children (text as written).
    static std::string entityFile(const std::string& children, const std::string& root = "ConfigInfo") {
        // The children go in unescaped. A caller must write entities such as &lt; itself, and can
        // also pass markup the record does not know.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + root + ">" + children + "</" + root + ">";
    }
    // ASSERT_ macros return from the function they stand in, so a failure here ends only this
    // helper. The test is marked as failed but carries on.
    void writeKeptFile(const std::string& text) const {
        ASSERT_TRUE(pf::FileUtil::createDirectories(keptConfigFolder()));
        ASSERT_TRUE(pf::FileUtil::writeCrashSafe(keptFile(), text));
    }

    std::shared_ptr<AppConfig> config_;
};

TEST_F(ConfigInfoTest, FirstStartWritesEveryDefaultInTableOrder) {
    // The two editions must start a user with the same record, so both are held against the one
    // table.
    for (const std::shared_ptr<AppConfig>& edition :
         {std::shared_ptr<AppConfig>(AppConfig::create()), std::shared_ptr<AppConfig>(OemConfig::create())}) {
        ConfigInfo record(*edition);
        record.load();
        EXPECT_EQ(entityChildren(*record.entity2XmlElement()), defaultChildren());
        // These fields have no row in the table because they are not written to the file. Their
        // starting values can only be checked on the record itself.
        EXPECT_EQ(record.maxLogCount.load(), 50);
        EXPECT_EQ(record.omeFlag.load(), 1);
        EXPECT_FALSE(record.isShowRenameDialog.load());
        EXPECT_EQ(record.theNewPass.get(), "");
        EXPECT_EQ(record.syncCount(), 0);
    }
    // So far only the element built in memory was compared. Saving and reading the file back shows
    // that writing changes neither order nor types.
    ASSERT_TRUE(loadedRecord()->save());
    EXPECT_EQ(entityFileChildren(keptFile()), defaultChildren());
    const std::string text = *pf::FileUtil::readText(keptFile());
    // rfind with position 0 matches only at the very start. The expected opening fixes a line
    // break after the declaration, a root without attributes, and an empty text written as a
    // self-closed element that still carries its type.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ConfigInfo><companyCode type=\"string\"/>", 0), 0u)
        << text;
    EXPECT_EQ(text.find("\n  "), std::string::npos) << "no indentation";
}

TEST_F(ConfigInfoTest, EveryFieldAndTheCredentialsSurviveARestart) {
    auto record = std::make_unique<ConfigInfo>(*config_);
    // The ampersand and angle brackets have to be escaped on writing and restored on reading, or
    // the file would not parse.
    record->companyCode.set("ACME & <Co>");
    record->userName.set("alice");
    // The blanks at both ends belong to the password. Trimming anywhere between the field and the
    // keychain would show in the comparisons below.
    record->userPass.set("  pass word  ");
    record->oldPass.set("old\"pass");
    record->authorization.set("Basic YWxpY2U6cHc=");
    record->lastLoginTime.set("Mon, 14 Dec 2026 09:00:00 GMT");
    record->deviceID.set("dc03ABCDEF");
    // From here on each value differs from its default, for example disableChat from 1 to 0 and
    // offlineNotifyDifference from true to false. A field that was not stored would come back as
    // its default and be noticed.
    record->firstFace = 3;
    record->leftRightMode = 7;
    record->autoSignOutTimeOut = -1;
    // The largest signed 64-bit number shows that nothing on the way narrows the value to 32 bits
    // or passes it through a floating-point type.
    record->webPublishMaxFileSize = 9223372036854775807LL;
    record->savePasswordClient = true;
    record->offlineNotifyDifference = false;
    record->disableChat = 0;
    record->mainMenuStyleLocal = 12;
    record->isFirstEnterSaaS204 = true;
    ASSERT_TRUE(record->save());
    const std::string written = record->entity2XmlElement()->serialized();

    const std::vector<EntityChild> children = entityFileChildren(keptFile());
    // Has to be an ASSERT: the loop indexes the default table with the same i, and a longer file
    // would read past its end.
    ASSERT_EQ(children.size(), ConfigInfo::kPersistedFieldCount);
    for (size_t i = 0; i < children.size(); ++i) {
        // Only name and type are compared with the table, since the values were changed above.
        EXPECT_EQ(children[i].name, defaultChildren()[i].name);
        EXPECT_EQ(children[i].type, defaultChildren()[i].type);
    }
    const std::string text = *pf::FileUtil::readText(keptFile());
    // The searched pieces leave out the outer blanks and the closing "=", so a copy that had been
    // trimmed or shortened would be found as well.
    EXPECT_EQ(text.find("pass word"), std::string::npos) << "no credential in the file";
    EXPECT_EQ(text.find("YWxpY2U6cHc"), std::string::npos);
    EXPECT_EQ(keychainText("userPass"), "  pass word  ");
    EXPECT_EQ(keychainText("oldPass"), "old\"pass");
    EXPECT_EQ(keychainText("authorization"), "Basic YWxpY2U6cHc=");

    // The old record goes away and a new AppConfig is registered, so what the next record holds
    // can come only from the file and the keychain.
    record.reset();
    std::shared_ptr<AppConfig> restarted = AppConfig::create();
    commonAppDelegate::setConfig(restarted);
    ConfigInfo again(*restarted);
    again.load();
    // The serialized element covers the persisted fields at once but holds no credentials, so
    // those are compared one by one afterwards.
    EXPECT_EQ(again.entity2XmlElement()->serialized(), written);
    EXPECT_EQ(again.companyCode.get(), "ACME & <Co>");
    EXPECT_EQ(again.userPass.get(), "  pass word  ");
    EXPECT_EQ(again.oldPass.get(), "old\"pass");
    EXPECT_EQ(again.authorization.get(), "Basic YWxpY2U6cHc=");
    EXPECT_EQ(again.webPublishMaxFileSize.load(), 9223372036854775807LL);
}

// One file content and one field to look at. The field must be a persisted one, because it is
// looked up by its name in the file.
struct ReadCase {
    const char* what;
    const char* children;
    const char* field;
    const char* expected;  // as the field reads (booleans 1/0)
};

// Reads through the element the record would write, not through its members, so text, integer and
// boolean fields can share one table of expected strings. A misspelt field name yields a text that
// no case expects, and the case fails.
std::string fieldText(const ConfigInfo& record, const std::string& field) {
    for (const EntityChild& child : entityChildren(*record.entity2XmlElement())) {
        if (child.name == field) return child.text;
    }
    return "(no such field)";
}

TEST_F(ConfigInfoTest, ChildrenReadAsTheEntityFormatSays) {
    // Numbers are read up to the first character that does not fit: "12abc" gives 12, and "abc"
    // gives 0 since no digit comes first. 99999999999999999999 is above the 64-bit limit and
    // becomes 9223372036854775807 instead of wrapping round. An element that is present but empty
    // counts as a value, 0 or empty text, while an absent one leaves the field alone.
    const ReadCase cases[] = {
        {"missing keeps the current value", "<userName>bob</userName>", "cacheOn", "5"},
        {"missing text keeps the current text", "", "companyCode", "preset"},
        {"first of two wins", "<sortType>4</sortType><sortType>9</sortType>", "sortType", "4"},
        {"empty integer is 0", "<cacheOn type=\"integer\"></cacheOn>", "cacheOn", "0"},
        {"empty text is empty", "<companyCode type=\"string\"/>", "companyCode", ""},
        {"number then letters", "<sortType>12abc</sortType>", "sortType", "12"},
        {"letters only", "<sortType>abc</sortType>", "sortType", "0"},
        {"leading blanks and sign", "<leftRightMode> -1</leftRightMode>", "leftRightMode", "-1"},
        {"beyond 64 bits is clamped", "<sortType>99999999999999999999</sortType>", "sortType",
         "9223372036854775807"},
        {"boolean 2 is true", "<savePasswordClient>2</savePasswordClient>", "savePasswordClient", "1"},
        {"boolean 0 is false", "<offlineNotifyDifference>0</offlineNotifyDifference>", "offlineNotifyDifference",
         "0"},
        {"escaped text", "<fullName>a &lt;b&gt; &amp; &quot;c&quot;</fullName>", "fullName", "a <b> & \"c\""},
        {"type is not consulted", "<sortType type=\"string\">6</sortType>", "sortType", "6"},
        {"unknown children are ignored", "<noSuchField>1</noSuchField><sortType>2</sortType>", "sortType", "2"},
        {"firstFace missing takes the edition default", "<sortType>1</sortType>", "firstFace", "0"},
    };
    for (const ReadCase& readCase : cases) {
        SCOPED_TRACE(readCase.what);
        // Both root names must give the same result, which shows that the name of the root element
        // is not checked.
        for (const char* root : {"ConfigInfo", "SomethingElse"}) {
            writeKeptFile(entityFile(readCase.children, root));
            ConfigInfo record(*config_);
            // Neither 5 nor "preset" is a default. If load() reset the record before reading,
            // cacheOn would come out as 1 and companyCode as empty, and the two "missing" cases
            // would fail.
            record.cacheOn = 5;
            // firstFace is the exception to the rule that absent fields keep their value: the 4 is
            // replaced by the edition's default of 0.
            record.firstFace = 4;
            record.companyCode.set("preset");
            record.load();
            EXPECT_EQ(fieldText(record, readCase.field), readCase.expected) << "root " << root;
        }
    }
}

TEST_F(ConfigInfoTest, DescriptionMasksEverySecret) {
    ConfigInfo record(*config_);
    record.userName.set("alice");
    // The four secrets share the beginning "secret-", so the single search at the end covers them
    // all, including theNewPass, which is never written to the file.
    record.userPass.set("secret-1");
    record.oldPass.set("secret-2");
    record.theNewPass.set("secret-3");
    record.authorization.set("secret-4");
    const std::string text = record.description();
    EXPECT_NE(text.find("userName = alice"), std::string::npos) << text;
    EXPECT_NE(text.find("userPass = ***"), std::string::npos) << text;
    EXPECT_EQ(text.find("secret-"), std::string::npos) << text;
}

// An earlier version kept the record, credentials included, directly in Documents.
TEST_F(ConfigInfoTest, OlderFileIsReadAndItsCredentialsMoveToTheKeychain) {
    const std::string older = entityFile(
        "<companyCode type=\"string\">ACME</companyCode><userPass type=\"string\"> pw </userPass>"
        "<oldPass type=\"string\">pw0</oldPass><authorization type=\"string\">token</authorization>"
        "<sortType type=\"integer\">3</sortType>");
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(olderFile(), older));
    // The store gets a different password beforehand, so the test can tell which source is
    // preferred when both have one.
    KeyChainDB::save(KeyChainSave::oemKeyChainDBName(), {{"userPass", pf::Value(std::string("stale"))}});

    // No ConfigInfo.xml exists in the kept folder yet, which is what makes the record turn to the
    // older place.
    auto record = loadedRecord();
    EXPECT_EQ(record->companyCode.get(), "ACME");
    EXPECT_EQ(record->userPass.get(), " pw ") << "the file's value wins over the keychain's";
    EXPECT_EQ(record->authorization.get(), "token");
    ASSERT_TRUE(record->save());

    EXPECT_EQ(keychainText("userPass"), " pw ");
    EXPECT_EQ(keychainText("oldPass"), "pw0");
    EXPECT_EQ(keychainText("authorization"), "token");
    EXPECT_EQ(entityFileChildren(keptFile()).size(), ConfigInfo::kPersistedFieldCount);
    // The older file is not deleted. The three credential elements are cut out, and the other two
    // stay with their order, types and texts.
    const std::vector<EntityChild> olderNow = entityFileChildren(olderFile());
    EXPECT_EQ(olderNow, (std::vector<EntityChild>{{"companyCode", "string", "ACME"}, {"sortType", "integer", "3"}}));
    for (const std::string& file : {keptFile(), olderFile()}) {
        const std::string text = *pf::FileUtil::readText(file);
        // Two of the searched words are element names, so an emptied credential element left
        // behind would fail the check too.
        for (const char* secret : {"pw0", "token", "userPass", "authorization"}) {
            EXPECT_EQ(text.find(secret), std::string::npos) << file << " holds " << secret;
        }
    }
    // By now neither file contains a password, so the value can have come only from the keychain.
    EXPECT_EQ(loadedRecord()->userPass.get(), " pw ") << "read back from the keychain";
}

TEST_F(ConfigInfoTest, OlderFileWithoutCredentialsIsLeftAsItIs) {
    const std::string older = entityFile("<companyCode type=\"string\">ACME</companyCode>");
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(olderFile(), older));
    auto record = loadedRecord();
    EXPECT_EQ(record->companyCode.get(), "ACME");
    ASSERT_TRUE(record->save());
    // Compared as raw text: even rewriting the file with the same content in another layout would
    // fail.
    EXPECT_EQ(pf::FileUtil::readText(olderFile()), older);
    // The older file still says ACME. Once the two places disagree, reading back NEW shows which
    // one takes precedence.
    record->companyCode.set("NEW");
    ASSERT_TRUE(record->save());
    EXPECT_EQ(loadedRecord()->companyCode.get(), "NEW") << "the kept location is read first";
}

TEST_F(ConfigInfoTest, DamagedFileLoadsDefaultsAndIsKeptAside) {
    // The text breaks off inside a closing tag, after a complete value. The record must still come
    // up with an empty companyCode, not with the ACME that could be picked out of the readable
    // part.
    const std::string damaged = "<?xml version=\"1.0\"?><ConfigInfo><companyCode>ACME</compa";
    writeKeptFile(damaged);
    testing::internal::CaptureStderr();
    auto record = loadedRecord();
    const std::string message = testing::internal::GetCapturedStderr();
    // One line break in the captured output means one message: the damage is reported, and
    // reported once.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_EQ(entityChildren(*record->entity2XmlElement()), defaultChildren());

    // The ending of the new name is not fixed, so the folder is searched for a name with the known
    // beginning.
    const auto files = pf::FileUtil::list(keptConfigFolder());
    ASSERT_TRUE(files.has_value());
    std::string aside;
    for (const std::string& name : *files) {
        if (name.rfind("ConfigInfo.xml.damaged-", 0) == 0) aside = name;
    }
    ASSERT_FALSE(aside.empty()) << "the damaged file is kept under a new name";
    EXPECT_EQ(pf::FileUtil::readText(keptConfigFolder() + "/" + aside), damaged);
    // The damaged file has been moved off the usual name, so a normal save can write a complete
    // file there.
    ASSERT_TRUE(record->save());
    EXPECT_EQ(entityFileChildren(keptFile()), defaultChildren());
}

TEST_F(ConfigInfoTest, WriteBlockedByAPlainFileFailsQuietly) {
    // A plain file takes over the folder's name, and nothing can be created below a plain file.
    // The save has to fail whatever the permissions are.
    ASSERT_TRUE(pf::FileUtil::remove(keptConfigFolder()));
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(keptConfigFolder(), std::string("not a folder")));
    ConfigInfo record(*config_);
    record.companyCode.set("ACME");
    EXPECT_FALSE(record.save());
    // The count must drop back after a failure too. A save that finds two others counted returns
    // without writing, so leftover counts would silently stop later saves.
    EXPECT_EQ(record.syncCount(), 0);
}

TEST_F(ConfigInfoTest, SavingWhileAnotherThreadWritesKeepsWholeValues) {
    ConfigInfo record(*config_);
    // Long enough that a value copied while it is being replaced would show as a mixture or a
    // wrong length.
    const std::string longer(4096, 'x');
    // Even rounds set "short" and odd ones the 4096 characters, so the text keeps changing size
    // under the saves.
    std::thread writer([&] {
        for (int i = 0; i < 50; ++i) {
            record.fullName.set(i % 2 ? longer : std::string("short"));
            record.sortType = i;
        }
    });
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(record.save());
    writer.join();
    // Which value the last save met depends on timing. Empty is allowed as well, because all ten
    // saves may finish before the writer's first set().
    const std::string saved = loadedRecord()->fullName.get();
    EXPECT_TRUE(saved.empty() || saved == "short" || saved == longer) << saved.size();
}

// Holds the first save inside the record's lock and tells when the second has been counted.
class HeldConfigInfo : public ConfigInfo {
public:
    using ConfigInfo::ConfigInfo;

    // Each latch opens once and stays open, so a thread that arrives late passes straight through
    // and no signal is lost.
    std::latch firstHoldsTheLock{1};
    std::latch secondCounted{1};
    std::latch releaseFirst{1};
    std::atomic<int> writes{0};

protected:
    // Runs for a save that has been counted but does not hold the lock yet. It is the only place
    // where the second save can be seen while the first keeps the lock.
    void saveCounted() override {
        if (++counted_ == 2) secondCounted.count_down();
    }
    void saveLocked() override {
        // Only the first entry stops here. It reports that it is inside the lock and then waits
        // until the test releases it.
        if (++writes == 1) {
            firstHoldsTheLock.count_down();
            releaseFirst.wait();
        }
    }

private:
    std::atomic<int> counted_{0};
};

TEST_F(ConfigInfoTest, ThreeSavesAtOnceWriteTwiceAndKeepTheLatestValues) {
    HeldConfigInfo record(*config_);
    record.companyCode.set("first");
    std::thread writer([&] { EXPECT_TRUE(record.save()); });
    // Without this wait the second thread could take the lock first, and the roles of the two
    // saves would be open.
    record.firstHoldsTheLock.wait();
    std::thread waiter([&] { EXPECT_TRUE(record.save()); });
    record.secondCounted.wait();
    // One save is inside the lock and one is waiting for it, which is the state the third call has
    // to meet.
    EXPECT_EQ(record.syncCount(), 2);

    record.companyCode.set("latest");
    record.userPass.set("latest-pass");
    // This must be an EXPECT. Leaving the test early would destroy two threads that are still
    // joinable, which ends the whole program.
    EXPECT_TRUE(record.save()) << "the third save returns at once";
    // Still one: the waiting save has not got in, and the third call returned without entering the
    // lock.
    EXPECT_EQ(record.writes.load(), 1);

    // Has to come before the joins, since the writer is blocked on this latch and the waiter on
    // the lock the writer holds.
    record.releaseFirst.count_down();
    writer.join();
    waiter.join();
    EXPECT_EQ(record.writes.load(), 2) << "one wrote, one waited and wrote";
    EXPECT_EQ(record.syncCount(), 0);
    EXPECT_EQ(loadedRecord()->companyCode.get(), "latest");
    EXPECT_EQ(keychainText("userPass"), "latest-pass");
}

}  // namespace
}  // namespace qv
