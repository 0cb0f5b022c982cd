// The outgoing-call methods: their archive, the start-up load with the migration from the
// older file, the rebuild from the edition's defaults, and copies.
#include "ConfigTestSupport.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "config/AppConfig.h"
#include "config/OemConfig.h"
#include "config/PhoneCallApps.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/KeyedArchive.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using Apps = PhoneCallApps::Apps;

// A set flag means the method is switched off: allowCallMethod leaves such entries out. The
// default of -1 equals the errorDisplay of a newly made PhoneCallApp.
std::shared_ptr<PhoneCallApp> method(const std::string& key, bool off = false, int64_t errorDisplay = -1,
                                     const std::string& uri = "x://%@") {
    return std::make_shared<PhoneCallApp>(off, errorDisplay, key, uri);
}

// key:flag:errorDisplay:template of each entry.
std::vector<std::string> described(const std::optional<Apps>& apps) {
    std::vector<std::string> texts;
    // A missing list gets a text of its own, so that it differs from an empty list, which yields
    // no texts.
    if (!apps) return {"(no list)"};
    for (const auto& app : *apps) {
        texts.push_back(app->disName.value_or("(none)") + ":" + std::to_string(app->flag) + ":" +
                        std::to_string(app->errorDisplay) + ":" + app->urI.value_or("(none)"));
    }
    return texts;
}

class CallMethodsTest : public test::ConfigSandboxTest {
protected:
    static std::string file(std::string_view entity) { return Path::pathOfConfigEntity(std::string(entity), true); }
    static void writeList(std::string_view entity, const Apps& apps) {
        pf::Value::Array items;
        for (const auto& app : apps) items.push_back(app->archived());
        // A failed ASSERT leaves only this helper, not the test that called it, and it needs the
        // function to return void.
        ASSERT_TRUE(pf::KeyedArchive::writeFile(file(entity), pf::Value(std::move(items)), pf::FileUtil::Durability::crashSafe));
    }
    static std::optional<Apps> savedList() {
        // Loads through a new object, so the result shows what is on disk and not what a config
        // holds in memory.
        PhoneCallApps apps;
        apps.loadAllAppsFromLocal2();
        return apps.allApps();
    }
};

TEST_F(CallMethodsTest, FirstStartTakesTheEditionsDefaults) {
    EXPECT_EQ(described(AppConfig::create()->callApps->allApps()),
              std::vector<std::string>{"UK_word_call_with_sandard:0:-1:tel://%@"});
    const std::shared_ptr<OemConfig> oem = OemConfig::create();
    EXPECT_EQ(described(oem->callApps->allApps()),
              std::vector<std::string>{"UK_word_call_with_050plus:0:1:" + oem->dialerUrlScheme() + "://keypad?%@"});
    EXPECT_FALSE(pf::FileUtil::exists(file(PhoneCallApps::kSettingEntity))) << "start-up writes nothing";
}

TEST_F(CallMethodsTest, SavedListIsRebuiltInTheDefaultsOrder) {
    // The defaults hold one method, so smartalk has no place in the result. Of the two entries
    // that share a key the first wins, and its saved flag 1 and errorDisplay 0 replace the
    // default's 0 and -1.
    writeList(PhoneCallApps::kSettingEntity,
              {method("UK_word_call_with_smartalk"), method("UK_word_call_with_sandard", true, 0, "tel://%@"),
               method("UK_word_call_with_sandard", false, 1, "second")});
    EXPECT_EQ(described(AppConfig::create()->callApps->allApps()),
              std::vector<std::string>{"UK_word_call_with_sandard:1:0:tel://%@"})
        << "unknown methods are dropped and the first of a repeated key is kept";
}

TEST_F(CallMethodsTest, OlderListOfTheDefaultsLengthIsMigrated) {
    // One entry against one default allows pairing by position: "old-key" gives way to the
    // default's key, while flag, errorDisplay and template are carried over. The result goes to
    // the new file and the older file is removed.
    writeList(PhoneCallApps::kOlderSettingEntity, {method("old-key", true, 0, "old://%@")});
    std::shared_ptr<AppConfig> config = AppConfig::create();
    const std::vector<std::string> expected{"UK_word_call_with_sandard:1:0:old://%@"};
    EXPECT_EQ(described(config->callApps->allApps()), expected);
    EXPECT_EQ(described(savedList()), expected);
    EXPECT_FALSE(pf::FileUtil::exists(file(PhoneCallApps::kOlderSettingEntity)));
}

TEST_F(CallMethodsTest, OlderListOfAnotherLengthIsLeftAlone) {
    // Two entries against one default rule out pairing by position, yet the older list is still
    // used: the entry whose key matches keeps its flag and template, and lalacall is dropped. Both
    // files stay as they were, so the next start finds the same input.
    writeList(PhoneCallApps::kOlderSettingEntity,
              {method("UK_word_call_with_sandard", true, 0, "kept://%@"), method("UK_word_call_with_lalacall")});
    const std::string before = *pf::FileUtil::readText(file(PhoneCallApps::kOlderSettingEntity));
    std::shared_ptr<AppConfig> config = AppConfig::create();
    EXPECT_EQ(described(config->callApps->allApps()), std::vector<std::string>{"UK_word_call_with_sandard:1:0:kept://%@"});
    EXPECT_EQ(pf::FileUtil::readText(file(PhoneCallApps::kOlderSettingEntity)), before);
    EXPECT_FALSE(pf::FileUtil::exists(file(PhoneCallApps::kSettingEntity)));
}

TEST_F(CallMethodsTest, DamagedSavedListFallsBackToTheDefaults) {
    ASSERT_TRUE(pf::FileUtil::createDirectories(keptConfigFolder()));
    // Text that is not an archive must lead to the same list as a first start, not to an empty
    // one.
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(file(PhoneCallApps::kSettingEntity), std::string("<not an archive/>")));
    EXPECT_EQ(described(AppConfig::create()->callApps->allApps()),
              std::vector<std::string>{"UK_word_call_with_sandard:0:-1:tel://%@"});
}

TEST_F(CallMethodsTest, ArchiveKeepsItsKeysAndReadsMissingOnesAsEmpty) {
    PhoneCallApps apps;
    // Has no template and keeps the constructor's errorDisplay of -1, to show that both survive
    // saving and loading.
    auto noTemplate = std::make_shared<PhoneCallApp>();
    noTemplate->disName = "UK_word_call_with_agephone";
    apps.setAllApps(Apps{method("UK_word_call_with_sandard", true, 1, "tel://%@"), noTemplate});
    ASSERT_TRUE(apps.saveAllAppsToLocal2());
    EXPECT_EQ(described(savedList()), (std::vector<std::string>{"UK_word_call_with_sandard:1:1:tel://%@",
                                                                 "UK_word_call_with_agephone:0:-1:(none)"}));

    const auto root = pf::KeyedArchive::readFile(file(PhoneCallApps::kSettingEntity), {"PhoneCallApp"});
    ASSERT_TRUE(root && root->asArray());
    const pf::Value& first = root->asArray()->front();
    EXPECT_EQ(pf::KeyedArchive::classNameOf(first), "PhoneCallApp");
    // These names are the file format: after a rename, lists already saved would read back as
    // empty or zero values, as the last check here shows.
    for (const char* key : {"flag", "errorDisplay", "disName", "urI"}) EXPECT_TRUE(first.contains(key)) << key;

    // An object without keys reads back with errorDisplay 0, not with the -1 of a newly made
    // PhoneCallApp.
    ASSERT_TRUE(pf::KeyedArchive::writeFile(file(PhoneCallApps::kSettingEntity),
                                            pf::Value(pf::Value::Array{pf::KeyedArchive::object("PhoneCallApp")}),
                                            pf::FileUtil::Durability::crashSafe));
    EXPECT_EQ(described(savedList()), std::vector<std::string>{"(none):0:0:(none)"});
}

TEST_F(CallMethodsTest, CopiesAreDeepAndOnlyMethodsSwitchedOnAreOffered) {
    PhoneCallApps apps;
    EXPECT_TRUE(apps.allAppsCopy().empty());
    apps.setAllApps(Apps{method("UK_word_call_with_sandard"), method("UK_word_call_with_050plus", true)});
    Apps copy = apps.allAppsCopy();
    // The edits stay in the copy because allAppsCopy clones the entries as well; copying only the
    // shared pointers would change the stored method too.
    copy[0]->flag = true;
    copy[0]->disName = "changed";
    EXPECT_FALSE((*apps.allApps())[0]->flag);
    EXPECT_EQ((*apps.allApps())[0]->disName, "UK_word_call_with_sandard");
    ASSERT_EQ(apps.allowCallMethod().size(), 1u);
    EXPECT_EQ(apps.allowCallMethod()[0]->disName, "UK_word_call_with_sandard");

    EXPECT_EQ(method("UK_word_call_with_lalacall")->disNameShow(), "word_call_with_biz_lala_call");
    // A key that is not known is shown unchanged, and a difference in case is enough to make it
    // unknown.
    EXPECT_EQ(method("uk_word_call_with_sandard")->disNameShow(), "uk_word_call_with_sandard") << "keys are exact";
    EXPECT_EQ(PhoneCallApp::callHistoryNumber("UK_word_call_with_agephone"), 9);
}

}  // namespace
}  // namespace qv
