// The records and the offline store, each beside its anchor in the same run:
//   - 5,000 contacts read into records with their kana index and sorted by reading, beside
//     libxml2 parsing the same answer alone (goal <= 2);
//   - one entry added to a briefcase of 2,000 (500 of them sharing a name): its unique name and
//     the archive written, beside the keyed archiver writing the same list alone (goal <= 1.5);
//   - an offline root of 10,000 stored files listed with the presence check of each copy,
//     beside the same work with the anchor's libraries: each copy's path made from its key and
//     stat() of it, and the rows ordered by ICU sort keys of their names (goal <= 2).
#include "bench/Elapsed.h"
#include "bench/ListingAnchor.h"
#include "CloudServiceSDK/CloudService/CloudArchive.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "app/RoomConnections.h"
#include "bench/SideBySide.h"
#include "bench/WorkSize.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Sandbox.h"
#include "storage/offline/BriefCaseStore.h"
#include "storage/facade/HubListOrder.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/offline/OfflineFolderListing.h"
#include "storage/phonebook/PhoneBookOperations.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using qvbench::Clock;
using qvbench::report;
using qvbench::secondsSince;
using qvbench::timeBoth;


// A hub with its offline engine in a sandbox of its own, the briefcase switched on.
struct RecordsDevice {
    // The order matters: the configuration is registered before the hub is created, and the hub
    // before its configDefine is handed on. Both briefcase flags are set, the disabling one
    // cleared and the enabling one raised, so neither depends on a default.
    RecordsDevice() {
        config = qv::AppConfig::create();
        qv::commonAppDelegate::setConfig(config);
        qv::RoomConnections::install();
        hub = qv::CalendarDataManager::create();
        qv::commonAppDelegate::setCalDataManger(hub);
        qv::commonAppDelegate::setConfigDefine(hub->configDefine);
        hub->configDefine->disableOfflineBriefCase = false;
        hub->configDefine->enableOfflineBriefCase = true;
        hub->storageConfig->disableOfflineMyFolder = 1;
        engine = hub->offlineThread.get();
    }
    // Runs before the members are released, so the application delegate is told to let go of the
    // hub and configurations while they and the sandbox still exist. The next benchmark then
    // registers its own set.
    ~RecordsDevice() {
        qv::commonAppDelegate::setCalDataManger(nullptr);
        qv::commonAppDelegate::setConfigDefine(nullptr);
        qv::commonAppDelegate::setConfig(nullptr);
    }
    // Declared first, so it is built before the constructor's body creates the hub and destroyed
    // after the hub and the engine, which may still use its folder until they are gone.
    pf::TemporarySandbox sandbox;
    std::shared_ptr<qv::AppConfig> config;
    std::shared_ptr<qv::CalendarDataManager> hub;
    std::shared_ptr<qv::OffLineBatchThread> engine;
};

// Katakana, hiragana and Latin readings out of order, so the sort has rows to move. The generator
// picks from them with i % 8, which must stay equal to the number of entries here.
const char* const kReadings[] = {"ボール", "さとう", "あべ", "たなか", "わだ", "Smith", "やまだ", "かとう"};

// Builds the whole answer in memory, one item for each contact, numbered so that no two are alike.
// Contact 9 gets the key P9, the telephone number 03-9 and the reading さとう9, since 9 % 8 is 1.
std::string phoneBookAnswer(int64_t contacts) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ListBucketResult xmlns=\"" +
                      std::string(qv::StorageServiceConfig::kDefaultServerNamespace) + "\"><Name>PHONEBOOK</Name>";
    for (int64_t i = 0; i < contacts; ++i) {
        const std::string n = std::to_string(i);
        xml += "<PhoneBookItem><Name>c" + n + "</Name><shareRange>0</shareRange><keyid>P" + n +
               "</keyid><name_sei>Family " + n + "</name_sei><name_mei>Given</name_mei><name_kana>" +
               kReadings[i % 8] + n + "</name_kana><phonenumber1>03-" + n +
               "</phonenumber1><phonenumber2/><phonenumber3/><mailaddres1>c" + n +
               "@example.com</mailaddres1><company>Acme</company><organize>Sales</organize><title/><memo/>"
               "<groupIndex>-1</groupIndex><image/></PhoneBookItem>";
    }
    return xml + "</ListBucketResult>";
}

// Both sides start from the same bytes. The anchor stops at the parsed tree, so the ratio charges
// the client for making the records, indexing them and sorting them on top of its own parse.
void BM_PhoneBook5000AgainstLibxml2(benchmark::State& state) {
    const int64_t contacts = qvbench::workSize(5000, 200);
    const std::string answer = phoneBookAnswer(contacts);
    const std::string ns(qv::StorageServiceConfig::kDefaultServerNamespace);
    const auto client = [&] {
        const auto document = qv::XmlDocument::parse(answer);
        qv::PhoneBookOperations::PhoneBookList book;
        if (!document || qv::PhoneBookOperations::readPhoneBook(*document, ns, true, book) != 1) return false;
        // Contacts whose readings compare as equal keep the order of the answer.
        std::stable_sort(book.begin(), book.end(),
                         [](const auto& a, const auto& b) { return qv::HubListOrder::comparePhoneBookKana(*a, *b); });
        // A round counts only if no contact was lost and each one has a kana index of at least
        // 100; a fast but incomplete reading returns false.
        return static_cast<int64_t>(book.size()) == contacts &&
               std::all_of(book.begin(), book.end(), [](const auto& item) { return item->kanaIndex >= 100; });
    };
    const auto anchor = [&] {
        // The size is passed as an int, so the answer must stay below 2 GiB. XML_PARSE_NONET keeps
        // the parser from fetching anything over the network.
        xmlDoc* document = xmlReadMemory(answer.data(), static_cast<int>(answer.size()), nullptr, nullptr, XML_PARSE_NONET);
        const bool parsed = document != nullptr;
        // xmlFreeDoc accepts null, so a failed parse needs no branch of its own.
        xmlFreeDoc(document);
        return parsed;
    };
    qvbench::RoundFigures figures;
    const bool done = timeBoth(state, client, anchor, figures);
    reportOrSkip(state, done, "the phone book was not read",
                 "5,000 contacts read with their kana index and sorted", "libxml2 parse alone", figures, 2.0);
}
BENCHMARK(BM_PhoneBook5000AgainstLibxml2)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// The id is 17 digits padded with zeros and six letters, 23 characters that fill the buffer
// exactly with the closing null. Serial 42 and "a.txt" give the key
// "/FILE/00000000000000042abcdef/a.txt". Different serials therefore give different keys even
// under one name; a serial of 18 digits would be cut short.
std::shared_ptr<qv::fileInformation> briefCaseEntry(int64_t serial, const std::string& name) {
    auto entry = std::make_shared<qv::fileInformation>();
    char id[24];
    std::snprintf(id, sizeof id, "%017lldabcdef", static_cast<long long>(serial));
    entry->uk = "/FILE/" + std::string(id) + "/" + name;
    entry->displayName = name;
    entry->fullPath = "/Docs/" + name;
    entry->fileSize = 1024;
    return entry;
}

// The first quarter of the list is saved under one name and the rest under names of their own.
// With 2,000 entries 500 share "a.txt", so the entry added in a round has to come out as "a
// (500).txt"; with 200 entries it is "a (50).txt".
void BM_BriefCaseAddTo2000AgainstKeyedArchiver(benchmark::State& state) {
    RecordsDevice device;
    const int64_t entries = qvbench::workSize(2000, 200);
    const int64_t sharing = entries / 4;
    // A reference to the engine's own list, so what the rounds add and remove is the engine's
    // state and not a copy.
    auto& list = device.engine->arrayBriefCase;
    for (int64_t i = 0; i < entries; ++i) {
        qv::BriefCaseStore::saveToBriefCaseFileInfo(*briefCaseEntry(i, i < sharing ? "a.txt" : "f" + std::to_string(i) + ".txt"),
                                                    list);
    }
    const auto archive = qv::OffLineBatchThread::briefCaseArchivePath();
    const std::string anchorPath = archive.value_or("") + ".anchor";
    int64_t serial = entries;
    const auto client = [&] {
        // The set-up used the serials from 0 to entries - 1, and the increment comes first, so
        // each added entry has a key not yet in the list and cannot be taken for one already
        // there.
        qv::BriefCaseStore::saveToBriefCaseFileInfo(*briefCaseEntry(++serial, "a.txt"), list);
        const bool added = static_cast<int64_t>(list.size()) == entries + 1 &&
                           qv::fileInformation::textOf(list.back()->displayName) == "a (" + std::to_string(sharing) + ").txt";
        // Takes the new entry out of the list in memory, so that the next round starts from the
        // same length and expects the same number in the name. Without it the size check would
        // fail from the second round on.
        list.pop_back();
        return added && archive && pf::FileUtil::exists(*archive);
    };
    // Writes as many records as the client's list held at its longest: the list after the removal,
    // plus one new entry. That entry keeps the plain name "a.txt", so no search for a free name is
    // in the anchor's time, while turning the entries into archive values is.
    const auto anchor = [&] {
        pf::Value::Array records;
        records.reserve(list.size() + 1);
        for (const auto& entry : list) records.push_back(entry->archived());
        records.push_back(briefCaseEntry(serial, "a.txt")->archived());
        return qv::CloudArchive::writeFile(anchorPath, pf::Value(std::move(records)), pf::FileUtil::Durability::durable);
    };
    qvbench::RoundFigures figures;
    const bool done = timeBoth(state, client, anchor, figures);
    reportOrSkip(state, done, "the briefcase entry was not added and archived",
                 "one entry added to a briefcase of 2,000 (500 sharing a name), archive written",
                 "keyed archiver writing the list alone", figures, 1.5);
}
BENCHMARK(BM_BriefCaseAddTo2000AgainstKeyedArchiver)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// The set-up gives each row a real copy of 100 bytes on disk, then places the rows in the engine
// as a listing already fetched. The timed part thus reads the folder from the engine's state and
// the copies from the file system.
void BM_OfflineFolder10000AgainstStat(benchmark::State& state) {
    RecordsDevice device;
    const int64_t files = qvbench::workSize(10000, 200);
    qv::FileInfoList rows;
    std::vector<std::string> copies;
    bool written = true;
    for (int64_t i = 0; i < files; ++i) {
        auto row = briefCaseEntry(i, "file-" + std::to_string(i) + ".txt");
        const auto copy = qv::Path::getOffLineLocalPath(qv::fileInformation::textOf(row->uk));
        // The chain stops at the first failure and stays false, so later files are not written and
        // the timing below is not started.
        written = written && copy && pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(*copy)) &&
                  pf::FileUtil::writeCrashSafe(*copy, pf::Bytes(100, 'h'));
        copies.push_back(copy.value_or(""));
        rows.push_back(row);
    }
    auto stored = qv::CommandFactory::makeLsCommand("/FOLDER");
    stored->output().fileInfo = std::make_shared<qv::FileInfoList>(rows);
    // Marks the command as finished with success, the same value 1 the listing is expected to
    // return.
    stored->commandRes = 1;
    {
        // The block ends the lock right after the assignment, so it is not held while the rounds
        // run.
        std::lock_guard lock(device.engine->jobLock);
        device.engine->cmdMyFolder = stored;
    }
    const auto client = [&] {
        qv::FileInfoList listed;
        return qv::OfflineFolderListing::listPath("/OFFLINEFOLDER/FOLDER", listed) == 1 &&
               static_cast<int64_t>(listed.size()) == files;
    };
    // Keys begin with a slash, so root and key join without a separator. The result has to be the
    // path getOffLineLocalPath gave when the copies were written; otherwise the count of present
    // files falls short and the anchor fails.
    const std::string copiesRoot = qv::Path::documentDirectory() + "/OffLineData";
    // Taken out of the rows beforehand, so the anchor's rounds do not include reading the fields.
    std::vector<std::string> keys, names;
    for (const auto& row : rows) {
        keys.push_back(qv::fileInformation::textOf(row->uk));
        names.push_back(qv::fileInformation::textOf(row->displayName));
    }
    // Built once outside the anchor, so its rounds pay for making the keys and not for setting up
    // the collation.
    const qvbench::IcuSortKeys sortKeys(pf::Locale::currentIdentifier(), true);
    const auto anchor = [&] {
        int64_t present = 0;
        struct stat info {};
        for (const auto& key : keys) present += ::stat((copiesRoot + key).c_str(), &info) == 0 ? 1 : 0;
        std::vector<std::string> nameKeys;
        nameKeys.reserve(names.size());
        for (const auto& name : names) nameKeys.push_back(sortKeys.key(name, false));
        // Requires each copy to be found, and uses the computed order, so the sort is part of the
        // checked result.
        return present == files && qvbench::stableOrder(nameKeys).size() == names.size();
    };
    qvbench::RoundFigures figures;
    // A failed set-up skips the timing and is reported through the same message as a failed round.
    const bool done = written && timeBoth(state, client, anchor, figures);
    reportOrSkip(state, done, "the offline folder was not listed whole",
                 "offline folder of 10,000 stored files listed with presence checks",
                 "the copies' paths made and stat, the names' ICU sort keys and order",
                 figures, 2.0);
}
BENCHMARK(BM_OfflineFolder10000AgainstStat)->Unit(benchmark::kMillisecond)->Iterations(qvbench::kRounds)->UseRealTime();

}  // namespace
