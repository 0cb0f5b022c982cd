/*
 * Offers the file behind a file URL to other applications through a menu, and hands over its bytes
 * when one is picked. Presenting looks up takers by the file's name, tells the delegate and shows
 * the menu. From then on the weak menu_ is what the other calls go by, so a menu that is closed or
 * destroyed counts as not shown. A pick goes through the same dismissal as a plain close, then
 * reads the file.
 */
#include "platform/ui/DocumentInteractionController.h"

#include "platform/foundation/CharacterSet.h"
#include "platform/foundation/FileUtil.h"
#include "platform/ui/DocumentInteractionControllerDelegate.h"
#include "platform/ui/OpenInMenuViewController.h"
#include "platform/ui/OtherApplications.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace pf {

namespace {
constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kLocalHost = "localhost";
}  // namespace

std::shared_ptr<DocumentInteractionController> DocumentInteractionController::interactionControllerWithURL(
    std::string fileUrl) {
    // The constructor is private, out of make_shared's reach. A shared_ptr has to own the object,
    // or shared_from_this() would throw later.
    return std::shared_ptr<DocumentInteractionController>(new DocumentInteractionController(std::move(fileUrl)));
}

std::string DocumentInteractionController::fileURLWithPath(const std::string& path) {
    return std::string(kFileScheme) + percentEncode(path, CharacterSet::urlPathAllowed());
}

std::string DocumentInteractionController::pathOfFileURL(const std::string& url) {
    if (!url.starts_with(kFileScheme)) return {};
    std::string_view rest = std::string_view(url).substr(kFileScheme.size());
    if (rest.starts_with(kLocalHost)) rest.remove_prefix(kLocalHost.size());
    if (!rest.starts_with('/')) return {};
    const auto path = percentDecode(rest);
    // An escaped zero byte ("%00") is refused, since C file functions would end the path there and
    // open a different file.
    if (!path || path->find('\0') != std::string::npos) return {};
    return *path;
}

DocumentInteractionController::~DocumentInteractionController() = default;

std::string DocumentInteractionController::name() const { return FileUtil::lastComponent(pathOfFileURL(url_)); }

// The stand-in's menu covers the screen, so where it would point does not matter.
bool DocumentInteractionController::presentOpenInMenuFromRect(Rect /*rect*/, View& view, bool animated) {
    PF_REQUIRE_MAIN_THREAD();
    if (isMenuVisible()) return false;
    const std::vector<OtherApplication> applications = OtherApplications::takingFile(name());
    Window* window = view.window();
    const auto presenter = window ? ViewController::topmost(window->rootViewController()) : nullptr;
    // Every refusal comes before the delegate is told, so a false result means it heard nothing.
    if (applications.empty() || !presenter) return false;

    auto menu = std::make_shared<OpenInMenuViewController>(weak_from_this(), name(), applications);
    const auto self = shared_from_this();
    if (const auto listener = delegate()) listener->documentInteractionControllerWillPresentOpenInMenu(*this);
    // Set after the delegate's call, so isMenuVisible() still reads false inside that callback.
    menu_ = menu;
    presenter->presentViewController(menu, animated);
    return true;
}

bool DocumentInteractionController::isMenuVisible() const {
    const auto menu = menu_.lock();
    return menu && !menu->isClosed();
}

void DocumentInteractionController::dismissMenuAnimated(bool animated) {
    PF_REQUIRE_MAIN_THREAD();
    const auto menu = menu_.lock();
    if (!menu || menu->isClosed()) return;
    const auto self = shared_from_this();  // a delegate may let go of this controller
    menu->close(animated);
    if (const auto listener = delegate()) listener->documentInteractionControllerDidDismissOpenInMenu(*this);
}

bool DocumentInteractionController::chooseApplication(const std::string& name) {
    PF_REQUIRE_MAIN_THREAD();
    const auto menu = menu_.lock();
    if (!menu || menu->isClosed()) return false;
    const auto& listed = menu->applications();
    const auto chosen = std::find_if(listed.begin(), listed.end(),
                                     [&](const OtherApplication& application) { return application.name == name; });
    if (chosen == listed.end()) return false;
    const std::string bundleIdentifier = chosen->bundleIdentifier;

    const auto self = shared_from_this();  // a delegate may let go of this controller
    if (const auto listener = delegate()) listener->willBeginSendingToApplication(*this, bundleIdentifier);
    // Does nothing if the delegate already dismissed the menu from the callback above; the file is
    // handed over all the same.
    dismissMenuAnimated(true);
    handOver(bundleIdentifier);
    if (const auto listener = delegate()) listener->didEndSendingToApplication(*this, bundleIdentifier);
    return true;
}

void DocumentInteractionController::handOver(const std::string& application) {
    const std::string path = pathOfFileURL(url_);
    // Read at the moment of the pick, so changes made while the menu was open are included. When
    // the URL gives no path or the read fails, the hand-over is still recorded, without content,
    // and the delegate still hears the end.
    std::optional<Bytes> content = path.empty() ? std::nullopt : FileUtil::read(path);
    if (!content) std::fprintf(stderr, "pf: %s could not read the file handed over\n", application.c_str());
    OtherApplications::recordHandOver({application, url_, std::move(content)});
}

}  // namespace pf
