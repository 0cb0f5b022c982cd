/*
 * Keeps two process-wide lists, the installed applications and the documents handed to them, and
 * matches files to applications by extension. Every access to the lists goes through withRegistry,
 * which holds one lock for the whole operation. Readers receive copies, so they can go on using a
 * result while other threads add entries or reset the lists.
 */
#include "platform/ui/OtherApplications.h"

#include "platform/foundation/TextUtil.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace pf {

namespace {

struct Registry {
    std::mutex lock;
    std::vector<OtherApplication> installed;
    std::vector<HandedOverDocument> handedOver;
};

Registry& registry() {
    static auto* shared = new Registry;  // leaked: no destructor races a thread at exit
    return *shared;
}

// Runs `use` on the lists under their lock.
template <typename Use>
auto withRegistry(Use use) {
    Registry& shared = registry();
    // The mutex is not recursive, so `use` must not call back into OtherApplications. The plain
    // auto return type yields a value, copied before the guard releases the lock.
    std::lock_guard guard(shared.lock);
    return use(shared);
}

std::string lowerCaseExtension(const std::string& fileName) {
    // "Report.PDF" gives "pdf" and "a.tar.gz" gives "gz". A name such as ".profile" counts as
    // having no extension.
    std::string extension = std::filesystem::path(fileName).extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    return toLowerAscii(extension);
}

}  // namespace

bool OtherApplication::takes(const std::string& fileName) const {
    if (extensions.empty()) return true;
    const std::string extension = lowerCaseExtension(fileName);
    // A file without an extension is taken only by applications that list none.
    return !extension.empty() && std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

void OtherApplications::install(OtherApplication application) {
    withRegistry([&](Registry& shared) { shared.installed.push_back(std::move(application)); });
}

std::vector<OtherApplication> OtherApplications::installed() {
    return withRegistry([](const Registry& shared) { return shared.installed; });
}

std::vector<OtherApplication> OtherApplications::takingFile(const std::string& fileName) {
    // Filtering works on a copy, so takes() runs outside the lock.
    std::vector<OtherApplication> taking = installed();
    std::erase_if(taking, [&](const OtherApplication& application) { return !application.takes(fileName); });
    return taking;
}

void OtherApplications::recordHandOver(HandedOverDocument document) {
    withRegistry([&](Registry& shared) { shared.handedOver.push_back(std::move(document)); });
}

std::vector<HandedOverDocument> OtherApplications::handedOver() {
    return withRegistry([](const Registry& shared) { return shared.handedOver; });
}

void OtherApplications::reset() {
    withRegistry([](Registry& shared) {
        shared.installed.clear();
        shared.handedOver.clear();
    });
}

}  // namespace pf
