/*
 * Holds the installed factories in process-wide tables: maps keyed by kind, plus a single slot for
 * the photo picker. Each table sits behind an accessor that creates it on first use, so
 * installation does not depend on the order in which static objects are initialised. Install calls
 * store a function, and the make and show calls look it up and run it, answering with an empty
 * result when there is none.
 */
#include "screens/ScreenRegistry.h"

#include "platform/ui/ViewController.h"

#include <map>

namespace qv {

namespace {

std::map<ScreenKind, ScreenRegistry::Maker>& makers() {
    // Never being destroyed, the map stays usable even for calls made while static objects are
    // torn down at exit.
    static auto* installed = new std::map<ScreenKind, ScreenRegistry::Maker>;  // leaked on purpose
    return *installed;
}

std::map<DialogKind, ScreenRegistry::Shower>& showers() {
    static auto* installed = new std::map<DialogKind, ScreenRegistry::Shower>;  // leaked on purpose
    return *installed;
}

std::map<ViewerKind, ScreenRegistry::ViewerMaker>& viewerMakers() {
    static auto* installed = new std::map<ViewerKind, ScreenRegistry::ViewerMaker>;  // leaked on purpose
    return *installed;
}

std::map<DateFolderKind, ScreenRegistry::DateFolderMaker>& dateFolderMakers() {
    static auto* installed = new std::map<DateFolderKind, ScreenRegistry::DateFolderMaker>;  // leaked on purpose
    return *installed;
}

ScreenRegistry::PhotoPickerMaker& photoPickerMaker() {
    // Starts as an empty function, which is how makePhotoPicker recognises that nothing is
    // installed.
    static auto* installed = new ScreenRegistry::PhotoPickerMaker;  // leaked on purpose
    return *installed;
}

}  // namespace

void ScreenRegistry::installPhotoPicker(PhotoPickerMaker maker) { photoPickerMaker() = std::move(maker); }

std::shared_ptr<pf::ViewController> ScreenRegistry::makePhotoPicker(int64_t maxCount,
                                                                    std::weak_ptr<VeskImagePickerControllerDelegate> delegate,
                                                                    PhotoPickMode mode) {
    const auto& maker = photoPickerMaker();
    return maker ? maker(maxCount, std::move(delegate), mode) : nullptr;
}

// Installing again for the same kind replaces the earlier maker, and installing an empty function
// amounts to removing it.
void ScreenRegistry::install(ScreenKind kind, Maker maker) { makers()[kind] = std::move(maker); }

std::shared_ptr<pf::ViewController> ScreenRegistry::make(ScreenKind kind) {
    const auto found = makers().find(kind);
    // Looks up with find because operator[] would add an entry for an unknown kind. The second
    // test matters too: calling an empty std::function throws.
    return found != makers().end() && found->second ? found->second() : nullptr;
}

void ScreenRegistry::installDialog(DialogKind kind, Shower shower) { showers()[kind] = std::move(shower); }

bool ScreenRegistry::show(DialogKind kind) {
    const auto found = showers().find(kind);
    if (found == showers().end() || !found->second) return false;
    found->second();
    // True means that the shower was called; it says nothing about what the user chose.
    return true;
}

void ScreenRegistry::installViewer(ViewerKind kind, ViewerMaker maker) { viewerMakers()[kind] = std::move(maker); }

std::shared_ptr<pf::ViewController> ScreenRegistry::makeViewer(ViewerKind kind, const ViewerRequest& request) {
    const auto found = viewerMakers().find(kind);
    // The request is passed by reference, so a maker has to copy whatever its screen needs after
    // the call.
    return found != viewerMakers().end() && found->second ? found->second(request) : nullptr;
}

void ScreenRegistry::installDateFolder(DateFolderKind kind, DateFolderMaker maker) {
    dateFolderMakers()[kind] = std::move(maker);
}

DateFolderJump ScreenRegistry::makeDateFolder(DateFolderKind kind, const std::shared_ptr<fileInformation>& folder) {
    const auto found = dateFolderMakers().find(kind);
    // The fallback has a null screen and an empty open, so callers should check empty() before
    // running open, which would otherwise throw.
    return found != dateFolderMakers().end() && found->second ? found->second(folder) : DateFolderJump{};
}

}  // namespace qv
