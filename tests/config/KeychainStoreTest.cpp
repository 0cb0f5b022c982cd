// The keychain store: merges, failures that keep the old item, the edition's and the device's
// store names, and the base UUID made once.
#include "ConfigTestSupport.h"

#include "config/AppConfig.h"
#include "config/KeyChainDB.h"
#include "config/KeyChainSave.h"
#include "config/OemConfig.h"
#include "platform/foundation/FileUtil.h"
#include "platform/security/Keychain.h"
#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <regex>

namespace qv {
namespace {

// Fixture that installs a config before each test, because the store name comes from the installed
// config: replacing it with the OEM one makes the same KeyChainSave calls address another item.
class KeychainStoreTest : public test::ConfigSandboxTest {
protected:
    void SetUp() override {
        ConfigSandboxTest::SetUp();
        commonAppDelegate::setConfig(AppConfig::create());
    }

    static pf::Value pushInfo(std::string url) {
        return pf::Value(pf::Value::Dictionary{{"Url", pf::Value(std::move(url))}});
    }
};

TEST_F(KeychainStoreTest, BaseUuidIsMadeOnceAndReadBackByLaterStarts) {
    // Nothing may be stored yet, or the next call would read a UUID back instead of making one.
    ASSERT_FALSE(KeyChainSave::readUUID().has_value());
    std::shared_ptr<AppConfig> first = AppConfig::create();
    const std::string uuid = KeyChainSave::settleBaseUUID(*first);
    // regex_match has to cover the whole string, so lower-case digits or stray characters fail; 32
    // hex digits and 4 hyphens make 36 characters.
    EXPECT_TRUE(std::regex_match(uuid, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")))
        << uuid;
    EXPECT_EQ(first->baseUUID.get(), uuid);

    // A second config object plays the later start. Getting the same UUID means it was read from
    // the stored item, since a newly made one would differ.
    std::shared_ptr<AppConfig> second = AppConfig::create();
    commonAppDelegate::setConfig(second);
    EXPECT_EQ(KeyChainSave::settleBaseUUID(*second), uuid);
    EXPECT_EQ(second->baseUUID.get(), uuid);
}

TEST_F(KeychainStoreTest, AnEmptyStoredUuidIsReplaced) {
    // Written directly through KeyChainDB, so that the key exists but holds an empty string. That
    // must count as missing, or the config would be left with an empty base UUID.
    KeyChainDB::save(KeyChainSave::oemKeyChainDBName(), {{"QuorvaneUUID", pf::Value(std::string())}});
    std::shared_ptr<AppConfig> config = AppConfig::create();
    const std::string uuid = KeyChainSave::settleBaseUUID(*config);
    EXPECT_EQ(uuid.size(), 36u);
    // The optional is compared with a string, so a missing value fails here as well as a different
    // one.
    EXPECT_EQ(KeyChainSave::readUUID(), uuid);
}

TEST_F(KeychainStoreTest, EachEditionHasItsOwnItem) {
    KeyChainSave::saveUUID("STANDARD-UUID");
    // From here on the store name resolves to the OEM item; the standard item stays in the
    // keychain but is out of KeyChainSave's reach.
    commonAppDelegate::setConfig(OemConfig::create());
    EXPECT_EQ(KeyChainSave::oemKeyChainDBName(), "KeyChainDB.ZELM");
    EXPECT_FALSE(KeyChainSave::readUUID().has_value()) << "the standard edition's UUID is not seen";
    KeyChainSave::saveUUID("OEM-UUID");

    // Reads an item by its explicit name, bypassing the installed config, so both editions' items
    // can be checked side by side. The name is passed twice because it is both service and
    // account.
    auto stored = [](const std::string& name) {
        std::optional<pf::Value> item = pf::Keychain::standard().getValue(name, name);
        return item ? item->get("QuorvaneUUID").toString() : std::string("(none)");
    };
    EXPECT_EQ(stored("KeyChainDB.ZELM"), "OEM-UUID");
    EXPECT_EQ(stored("KeyChainDB.Quorvane"), "STANDARD-UUID");
}

TEST_F(KeychainStoreTest, TabletStoreNameEndsInHD) {
    EXPECT_EQ(KeyChainSave::oemKeyChainDBName(), "KeyChainDB.Quorvane");
    // The name is worked out at each call, so changing the idiom shows at once without a new
    // config.
    pf::Device::current().setUserInterfaceIdiom(pf::UserInterfaceIdiom::Pad);
    EXPECT_EQ(KeyChainSave::oemKeyChainDBName(), "KeyChainDB.QuorvaneHD");
}

TEST_F(KeychainStoreTest, SavesMergeAndRemovalsKeepTheOtherKeys) {
    KeyChainSave::saveUUID("UUID-1");
    KeyChainSave::saveKey("PushUnregistInfo", pushInfo("https://127.0.0.1/unregist"));
    EXPECT_EQ(KeyChainSave::readUUID(), "UUID-1");
    EXPECT_EQ(KeyChainSave::readKey("PushUnregistInfo"), pushInfo("https://127.0.0.1/unregist"));

    // Deleting one key rewrites the dictionary without it; the item itself and the UUID in it must
    // remain.
    KeyChainSave::deleteKey("PushUnregistInfo");
    EXPECT_FALSE(KeyChainSave::readKey("PushUnregistInfo").has_value());
    EXPECT_EQ(KeyChainSave::readUUID(), "UUID-1");

    // Empty keys and an empty UUID must leave no trace: afterwards the item still has one entry.
    KeyChainSave::saveKey("", pf::Value(std::string("x")));
    KeyChainSave::saveUUID("");
    KeyChainSave::deleteKey("");
    EXPECT_FALSE(KeyChainSave::readKey("").has_value());
    EXPECT_EQ(KeyChainDB::load(KeyChainSave::oemKeyChainDBName())->size(), 1u) << "only the UUID is stored";

    const pf::Value::Dictionary query = KeyChainDB::getKeychainQuery("KeyChainDB.Quorvane");
    EXPECT_EQ(query.at("kSecAttrService").toString(), "KeyChainDB.Quorvane");
    EXPECT_EQ(query.at("kSecAttrAccount").toString(), "KeyChainDB.Quorvane");
    EXPECT_EQ(query.at("kSecClass").toString(), "kSecClassGenericPassword");
}

TEST_F(KeychainStoreTest, MergesFromTwoThreadsLoseNothing) {
    constexpr int kEach = 15;
    // Both writers add to the same item, so each save is a read, a merge and a write. If two of
    // these overlapped, one would overwrite the other's key; the keys a0 to a14 and b0 to b14 are
    // distinct, so all 30 must be there.
    auto writer = [](const char* prefix) {
        for (int i = 0; i < kEach; ++i) KeyChainSave::saveKey(prefix + std::to_string(i), pf::Value(int64_t{i}));
    };
    std::thread first(writer, "a");
    std::thread second(writer, "b");
    first.join();
    second.join();
    EXPECT_EQ(KeyChainDB::load(KeyChainSave::oemKeyChainDBName())->size(), 2u * kEach);
}

TEST_F(KeychainStoreTest, WholeItemDeletionIsQuietWhenMissing) {
    KeyChainSave::saveUUID("UUID-1");
    KeyChainDB::deleteItem(KeyChainSave::oemKeyChainDBName());
    // The second call finds no item and must simply return.
    KeyChainDB::deleteItem(KeyChainSave::oemKeyChainDBName());
    EXPECT_FALSE(KeyChainSave::readUUID().has_value());
}

TEST_F(KeychainStoreTest, WriteBlockedByAPlainFileKeepsThePreviousItem) {
    KeyChainSave::saveUUID("UUID-KEPT");
    // The item's folder is moved aside and a plain file takes its path, so nothing can be created
    // below it and the write has to fail.
    const std::string folder = pf::FileUtil::parentFolder(pf::Keychain::standard().itemFile());
    const std::string aside = folder + ".aside";
    ASSERT_EQ(std::rename(folder.c_str(), aside.c_str()), 0);
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(folder, std::string("a plain file where the folder must be")));

    EXPECT_FALSE(KeyChainDB::save(KeyChainSave::oemKeyChainDBName(), {{"PushUnregistInfo", pushInfo("u")}}));

    // The plain file has to go first, because a directory cannot be renamed onto an existing file.
    ASSERT_TRUE(pf::FileUtil::remove(folder));
    ASSERT_EQ(std::rename(aside.c_str(), folder.c_str()), 0);
    EXPECT_EQ(KeyChainSave::readUUID(), "UUID-KEPT");
    EXPECT_FALSE(KeyChainSave::readKey("PushUnregistInfo").has_value());
}

// A write that fails after the item could have been deleted: the item is replaced in one
// write, so the UUID survives (a delete followed by a failed add would lose it).
TEST_F(KeychainStoreTest, WriteFailingHalfwayKeepsThePreviousItem) {
    KeyChainSave::saveUUID("UUID-KEPT");
    bool stored = false;
    {
        // The value has 65536 characters against a limit of 4096, so the write starts but cannot
        // finish. The inner block ends the limit before the checks run.
        qvtest::FileSizeLimit limit(4096);
        stored = KeyChainDB::save(KeyChainSave::oemKeyChainDBName(),
                                  {{"PushUnregistInfo", pushInfo(std::string(64 * 1024, 'u'))}});
    }

    EXPECT_FALSE(stored);
    // The old item must be readable in full, not cut short or replaced by part of the new one.
    EXPECT_EQ(KeyChainSave::readUUID(), "UUID-KEPT");
}

}  // namespace
}  // namespace qv
