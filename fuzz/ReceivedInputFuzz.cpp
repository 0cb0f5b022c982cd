// What reaches the application from outside without a request: a URL handed over by another
// application, and a push notification's payload (given here as a property list). The first
// byte's lowest bit picks which. Any bytes never crash; a received file is taken only from
// directly inside the Inbox folder, and then its name is one path component; a payload without an
// "aps" dictionary is never shown. "/SANDBOX" in a URL stands for the sandbox's folder, so
// that seeds can name the Inbox.

#include "app/shell/PushNotifications.h"
#include "app/shell/ReceivedDocuments.h"
#include "config/CommonAppConfig.h"
#include "fuzz/FuzzInput.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/TextUtil.h"

#include <filesystem>

namespace {

void receivedUrl(const std::string& url) {
    const std::string name = qv::ReceivedDocuments::getFileNameFromUrl(url);
    const auto file = qv::ReceivedDocuments::inboxFileOfUrl(url);
    if (!file) return;
    const auto inbox = std::filesystem::weakly_canonical(qv::CommonAppConfig::inboxFolder());
    qvfuzz::require(std::filesystem::path(*file).parent_path() == inbox, "a received file lies directly in the Inbox");
    qvfuzz::require(!name.empty() && name.find('/') == std::string::npos, "a received file's name is one component");
}

void pushPayload(const pf::Bytes& bytes) {
    const auto payload = pf::PropertyList::parse(bytes);
    if (!payload) return;
    const auto display = qv::PushNotifications::displayOf(*payload);
    if (!payload->get("aps").isDictionary()) qvfuzz::require(!display.shown, "only a payload with \"aps\" is shown");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static pf::TemporarySandbox sandbox;
    static const bool inboxMade = pf::FileUtil::createDirectories(qv::CommonAppConfig::inboxFolder());
    qvfuzz::require(inboxMade, "the Inbox folder exists");
    if (size == 0) return 0;
    if ((data[0] & 1) != 0) {
        receivedUrl(pf::replaceAll(qvfuzz::textOf(data + 1, size - 1), "/SANDBOX", sandbox.path()));
    } else {
        pushPayload(qvfuzz::bytesOf(data + 1, size - 1));
    }
    return 0;
}
