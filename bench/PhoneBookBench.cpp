// The phone book's writing and the call-method file, each beside its anchor in the same run:
//   - 5,000 contacts written as request bodies (each record's element serialised as one UTF-8
//     document),
//     beside libxml2 building the same tree (35 typed children a contact) with xmlNewChild and
//     xmlSetProp and dumping it with xmlDocDumpMemory (goal <= 1.5);
//   - the call-method file of 10 methods saved and loaded 200 times (the keyed archive written
//     crash-safe, as the write policy has it for a setting: temporary file, rename; then read and
//     decoded), beside libplist building the same archive dictionary, plist_to_bin, the same
//     crash-safe write and plist_from_bin (goal <= 1.3).
#include "bench/SideBySide.h"
#include "bench/WorkSize.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "config/PhoneCallApps.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "storage/phonebook/PhoneBookItem.h"

#include <benchmark/benchmark.h>
#include <libxml/tree.h>
#include <plist/plist.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using qvbench::report;
using qvbench::timeBoth;

// A cast alone: no copy is made and no encoding is converted, so the text must already be UTF-8,
// as libxml2 expects, and must outlive the call it is passed to.
const xmlChar* xml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// The number i keeps contacts apart: contact 7 gets keyid "P7" and phonenumber1 "03-1111-7".
// Fields not set here keep their defaults. The ampersand in company and the angle brackets in memo
// make both sides escape text, and the Japanese names make them write multi-byte UTF-8.
std::vector<std::shared_ptr<qv::PhoneBookItem>> contacts(int64_t count) {
    std::vector<std::shared_ptr<qv::PhoneBookItem>> book;
    for (int64_t i = 0; i < count; ++i) {
        auto item = std::make_shared<qv::PhoneBookItem>();
        const std::string n = std::to_string(i);
        item->keyid = "P" + n;
        item->name_sei = "山田 " + n;
        item->name_mei = "太郎";
        item->name_kana = "やまだ";
        item->phonenumber1 = "03-1111-" + n;
        item->mailaddres1 = "c" + n + "@example.com";
        item->company = "Acme & Sons";
        item->memo = "<note>";
        item->shareRange = 2;
        book.push_back(std::move(item));
    }
    return book;
}

// The children of a contact's element, (name, text, type), as the client writes them.
using Child = std::tuple<std::string, std::string, bool>;
// Takes the anchor's input from the client's own output, so that both sides write the same names,
// texts and types. The strings are copied out, and the result does not depend on the documents
// read here.
std::vector<std::vector<Child>> childrenOf(const std::vector<std::shared_ptr<qv::PhoneBookItem>>& book) {
    std::vector<std::vector<Child>> all;
    for (const auto& item : book) {
        const auto document = item->entity2XmlElement();
        std::vector<Child> children;
        for (xmlNode* child = document->rootElement()->children; child != nullptr; child = child->next) {
            // Siblings can also be text or comment nodes, which have no place in the list of 35
            // children.
            if (child->type != XML_ELEMENT_NODE) continue;
            xmlChar* text = xmlNodeGetContent(child);
            xmlChar* type = xmlGetProp(child, xml("type"));
            // Both pointers may be null. A missing text becomes an empty string, and a missing
            // type counts as not integer, which the anchor then writes as "string".
            children.emplace_back(reinterpret_cast<const char*>(child->name),
                                  text ? reinterpret_cast<const char*>(text) : "",
                                  type && std::string(reinterpret_cast<const char*>(type)) == "integer");
            // Both strings were allocated by libxml2 for the caller, so they are released here,
            // after emplace_back has copied them.
            xmlFree(text);
            xmlFree(type);
        }
        all.push_back(std::move(children));
    }
    return all;
}

void BM_ContactBodies5000AgainstLibxml2(benchmark::State& state) {
    const auto book = contacts(qvbench::workSize(5000, 200));
    // Built before the timing starts, so the anchor is not charged for the client's serialising or
    // for reading the trees back.
    const auto trees = childrenOf(book);
    // Summing the sizes makes use of every serialised body, and a total of zero counts as failure.
    const auto client = [&] {
        size_t bytes = 0;
        for (const auto& item : book) bytes += item->entity2XmlElement()->serialized().size();
        return bytes > 0;
    };
    const auto anchor = [&] {
        size_t bytes = 0;
        for (const auto& children : trees) {
            // One document per contact, as on the client's side. Building, dumping and freeing all
            // fall within the anchor's time.
            xmlDoc* document = xmlNewDoc(xml("1.0"));
            xmlNode* root = xmlNewNode(nullptr, xml("PhoneBookItem"));
            xmlDocSetRootElement(document, root);
            for (const auto& [name, text, integer] : children) {
                // xmlNewTextChild takes raw text and escapes it. xmlNewChild would read the
                // ampersand in "Acme & Sons" as the start of an entity reference.
                xmlNode* node = xmlNewTextChild(root, nullptr, xml(name.c_str()), xml(text.c_str()));
                xmlSetProp(node, xml("type"), xml(integer ? "integer" : "string"));
            }
            xmlChar* dumped = nullptr;
            int size = 0;
            // With the encoding named, the Japanese text is dumped as UTF-8 bytes; with none,
            // libxml2 would write numeric character references and the output would differ in
            // size.
            xmlDocDumpMemoryEnc(document, &dumped, &size, "UTF-8");
            bytes += static_cast<size_t>(size);
            xmlFree(dumped);
            xmlFreeDoc(document);
        }
        return bytes > 0;
    };
    qvbench::RoundFigures figures;
    // The count of 35 guards the comparison: if the client's element gains or loses a child, the
    // run counts as not done until this number is changed too. The test for empty comes before
    // front(), which needs an element.
    const bool done = timeBoth(state, client, anchor, figures) && !trees.empty() && trees.front().size() == 35;
    reportOrSkip(state, done, "the contacts were not written", "5,000 contacts written as request bodies",
                 "libxml2 building and dumping the same trees", figures, 1.5);
}
BENCHMARK(BM_ContactBodies5000AgainstLibxml2)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

qv::PhoneCallApps::Apps tenMethods() {
    const char* keys[] = {"UK_word_call_with_sandard",        "UK_word_call_with_050plus",  "UK_word_call_with_mobile_choice",
                          "UK_word_call_with_mobile_choice_050", "UK_word_call_with_smartalk", "UK_word_call_with_lalacall",
                          "UK_word_call_with_SIPPhone",        "UK_word_call_with_ip_phone", "UK_word_call_with_call_recording",
                          "UK_word_call_with_agephone"};
    qv::PhoneCallApps::Apps apps;
    int64_t index = 0;
    for (const char* key : keys) {
        // The remainder varies the entries: index 0 passes true and -1, index 1 false and 0, index
        // 2 false and 1, and index 3 starts again. The %@ stays in the string as plain text.
        apps.push_back(std::make_shared<qv::PhoneCallApp>(index % 3 == 0, index % 3 - 1, key, "dial" + std::to_string(index) + "://call?n=%@"));
        ++index;
    }
    return apps;
}

// The write the client makes of the call-method file (crash-safe): temporary file, rename.
bool writeCrashSafe(const std::string& path, const uint8_t* data, size_t size) {
    // The temporary file lies beside its target, so the rename stays on one filesystem and
    // replaces the old file in a single step.
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // A short write counts as a failure. The rename is then not reached, and the target keeps its
    // earlier content.
    const bool written = ::write(fd, data, size) == static_cast<ssize_t>(size);
    ::close(fd);
    return written && ::rename(temporary.c_str(), path.c_str()) == 0;
}

// The caller owns the returned root and frees it with plist_free. Setting or appending an item
// hands it to its container, so that one call releases the whole tree.
plist_t archiveTree(const qv::PhoneCallApps::Apps& apps) {
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "$archiver", plist_new_string("QVKeyedArchive"));
    plist_dict_set_item(root, "$version", plist_new_uint(1));
    plist_t top = plist_new_array();
    for (const auto& app : apps) {
        plist_t entry = plist_new_dict();
        plist_dict_set_item(entry, "$class", plist_new_string("PhoneCallApp"));
        plist_dict_set_item(entry, "flag", plist_new_bool(app->flag ? 1 : 0));
        // The cast wraps a negative value: -1 is stored as 18446744073709551615.
        plist_dict_set_item(entry, "errorDisplay", plist_new_uint(static_cast<uint64_t>(app->errorDisplay)));
        // Both strings must be set, since they are dereferenced unchecked; tenMethods gives every
        // entry both. libplist keeps its own copy.
        plist_dict_set_item(entry, "disName", plist_new_string(app->disName->c_str()));
        plist_dict_set_item(entry, "urI", plist_new_string(app->urI->c_str()));
        plist_array_append_item(top, entry);
    }
    plist_dict_set_item(root, "$top", top);
    return root;
}

void BM_CallMethodFile200AgainstLibplist(benchmark::State& state) {
    pf::TemporarySandbox sandbox;
    const int64_t rounds = qvbench::workSize(200, 20);
    const auto methods = tenMethods();
    const std::string file = qv::Path::pathOfConfigEntity(std::string(qv::PhoneCallApps::kSettingEntity), true);
    // A name of its own keeps the anchor from overwriting the client's file, while both stay in
    // one folder. That folder is made before the timing, because writeCrashSafe creates none.
    const std::string anchorFile = file + ".anchor";
    (void)pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(file));
    const auto client = [&] {
        for (int64_t round = 0; round < rounds; ++round) {
            qv::PhoneCallApps saved;
            saved.setAllApps(methods);
            if (!saved.saveAllAppsToLocal2()) return false;
            // A second object does the loading, so the list set on the first cannot pass for one
            // read back. The check compares the number of entries, not their fields.
            qv::PhoneCallApps loaded;
            loaded.loadAllAppsFromLocal2();
            if (!loaded.allApps() || loaded.allApps()->size() != methods.size()) return false;
        }
        return true;
    };
    const auto anchor = [&] {
        for (int64_t round = 0; round < rounds; ++round) {
            plist_t tree = archiveTree(methods);
            char* binary = nullptr;
            uint32_t length = 0;
            // The binary is a separate buffer, so the tree can go at once. The buffer itself must
            // last until the write is over.
            plist_to_bin(tree, &binary, &length);
            plist_free(tree);
            const bool written = binary != nullptr && writeCrashSafe(anchorFile, reinterpret_cast<uint8_t*>(binary), length);
            plist_to_bin_free(binary);
            const auto bytes = pf::FileUtil::read(anchorFile);
            // A file from an earlier round can still be readable after a failed write, so reading
            // bytes alone does not prove this round worked.
            if (!written || !bytes) return false;
            plist_t read = nullptr;
            plist_from_bin(reinterpret_cast<const char*>(bytes->data()), static_cast<uint32_t>(bytes->size()), &read);
            // Worked out before the tree is freed, since it looks inside it. A failed parse leaves
            // read null, which is caught first.
            const bool decoded = read != nullptr && plist_array_get_size(plist_dict_get_item(read, "$top")) == methods.size();
            plist_free(read);
            if (!decoded) return false;
        }
        return true;
    };
    qvbench::RoundFigures figures;
    const bool done = timeBoth(state, client, anchor, figures);
    reportOrSkip(state, done, "the call-method file was not saved and loaded",
                 "the call-method file of 10 methods saved and loaded 200 times",
                 "libplist tree, plist_to_bin, the same write, plist_from_bin", figures, 1.3);
}
// Real time includes waiting on the file calls, which CPU time would leave out.
BENCHMARK(BM_CallMethodFile200AgainstLibplist)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
