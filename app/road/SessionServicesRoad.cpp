// The session-services stretch: the application launched through its delegate signs in on
// the login screen, then shows a pushed notice, takes a document another application
// handed over, follows a feature switch the server sends in its policy headers, and ends
// the session when the server refuses the device. The server's answers are steered through
// its control channel ("/__control/"). Each step prints its result; the screens are drawn
// into the "services" folder of the output folder.
#include "app/road/Road.h"

#include "app/QuorvaneAppDelegate.h"
#include "app/shell/ReceivedDocuments.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/CommonAppConfig.h"
#include "config/ConfigInfo.h"
#include "screens/QVNavigationController.h"
#include "signin/LoginViewController.h"

#include "CloudServiceSDK/CloudService/CloudService.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "platform/foundation/FileUtil.h"
#include "platform/net/HttpRequest.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Driver.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace qv::road {

namespace {

// Pads the label to 44 columns so that the results line up. A longer label is not cut: the 45
// characters of "server refuses the device on the next listing" push their result one column to
// the right.
void servicesStep(const std::string& what, const std::string& result) {
    std::printf("services     %-44s %s\n", what.c_str(), result.c_str());
}

// State shared by the steps of one walk. launchAndSignIn has to run first, because it fills
// delegate and ties driver to the window, and the other steps use both without a check. The folder
// has to be set before the first draw.
struct ServicesRun {
    std::shared_ptr<QuorvaneAppDelegate> delegate;
    pf::Driver driver;
    std::filesystem::path folder;

    // Asks the delegate on each call instead of keeping a pointer, so a step works with the hub
    // the delegate holds at that moment.
    std::shared_ptr<CalendarDataManager> hub() const { return delegate->calDataManger(); }
    bool loginScreenOnTop() const {
        // Without a root navigation the answer is false, so a wait on this condition simply goes
        // on.
        const auto navigation = delegate->rootNavigation();
        return navigation && navigation->topIs<LoginViewController>();
    }
    std::string alertText() const {
        const auto alert = driver.visibleAlert();
        return alert ? "\"" + alert->title() + "\" / \"" + alert->message() + "\"" : std::string("none");
    }
    void draw(const char* name) {
        // Pending screen work is settled first, so that the drawing shows the state the step has
        // reached.
        driver.settle();
        servicesStep(std::string("drawn ") + name, drawWindow(*delegate->window, folder, name).shown);
    }
    // Closes the alert a person sees with its first button.
    void dismissAlert() {
        const auto alert = driver.visibleAlert();
        // With no alert, or one without buttons, there is nothing to tap; the check also keeps
        // front() off an empty list.
        if (!alert || alert->actions().empty()) return;
        (void)driver.tapAlertAction(alert->actions().front()->title());
        driver.settle();
    }
    // A listing of My Folder through the command service; its result code.
    int64_t listMyFolder() const {
        auto listing = CommandFactory::makeLsCommand("/FOLDER/");
        // The result code is read right after this call, which relies on kRunNow completing the
        // command before doCommand returns.
        hub()->cloudSrv->doCommand(CloudService::kRunNow, listing);
        return listing->commandRes;
    }

    // True when the screen is as a step expects it: nothing presented, no overlay; else says what is.
    bool nothingInTheWay(const char* before) const {
        // Prints a line just when something is found, so a clear screen leaves no trace in the
        // output.
        const std::string found = inTheWay(*delegate->window);
        if (!found.empty()) servicesStep(std::string("NOT ready ") + before, found);
        return found.empty();
    }

    bool launchAndSignIn(const Context& context);
    void showPush();
    void receiveDocument();
    bool switchMemoOff(const Context& context);
    bool refuseTheDevice(const Context& context);
};

// Returns true when the account is signed in, the offline check has ended and nothing covers the
// screen. The caller skips the remaining steps otherwise.
bool ServicesRun::launchAndSignIn(const Context& context) {
    const auto launch = launchInFreshSandbox(context, "services-home");
    delegate = launch.delegate;
    // The login screen is given three fields below and the device ID is not among them, so it goes
    // straight into the record before the sign-in.
    hub()->configDefine->deviceID.set(demoValue("deviceID"));
    driver = pf::Driver(delegate->window);
    driver.settle();
    servicesStep("launched onto the login screen", launch.launched && loginScreenOnTop() ? "yes" : "NO");
    if (!nothingInTheWay("for the sign-in")) return false;

    const auto screen = std::dynamic_pointer_cast<LoginViewController>(delegate->rootNavigation()->viewControllers().front());
    const std::pair<std::shared_ptr<pf::TextField>, std::string> fields[] = {{screen->compField(), demoValue("companyCode")},
                                                                             {screen->userField(), demoValue("userName")},
                                                                             {screen->passwordField(), demoValue("userPass")}};
    bool typed = true;
    // The && chain stops at the first tap or typing that fails: later fields are left alone and
    // the button below is not tapped.
    for (const auto& [field, text] : fields) typed = typed && driver.tap(field) && driver.typeText(text);
    const bool tapped = typed && driver.tap("button_user_login");
    driver.settle();
    // A successful tap is not enough; the hub's login status decides whether the sign-in worked.
    const bool signedIn = tapped && hub()->loginStatus() == CalendarDataManager::kSignedIn;
    servicesStep("signed in on the login screen", signedIn ? "as \"" + hub()->configDefine->fullName.get() + "\"" : "NO: " + driver.lastError());
    // The notices below come to a screen where the sign-in's offline check has ended.
    std::string check;
    // After a failed sign-in the wait is skipped and check stays empty, so the line below prints
    // "NOT ended: " with nothing after it.
    const bool checked = signedIn && offlineCheckEnded(kOfflineCheckSeconds, check);
    driver.settle();
    servicesStep("offline check after the sign-in", checked ? check : "NOT ended: " + check);
    return checked && nothingInTheWay("signed in");
}

void ServicesRun::showPush() {
    // The arguments fill the placeholders of the localized format in this order: the person, the
    // folder, the file.
    const pf::Value::Array args{pf::Value("Ann"), pf::Value("/Team"), pf::Value("plan.pdf")};
    const pf::Value alert(pf::Value::Dictionary{{"loc-key", pf::Value("NEW_FILE_NOTIFICATION_FORMAT")}, {"loc-args", pf::Value(args)}});
    // Follows the usual remote-notification layout, with the alert inside the "aps" dictionary.
    // The alert carries a text key and arguments instead of a finished sentence, so the wording is
    // found on the device.
    const pf::Value payload(pf::Value::Dictionary{{"aps", pf::Value(pf::Value::Dictionary{{"alert", alert}})}});
    pf::Application::shared().receiveRemoteNotification(payload);
    driver.settle();
    servicesStep("push payload (a new file) shown", alertText());
    // Drawn before the alert is dismissed, or the picture would miss it. The dismissal matters as
    // well: the policy switch later expects a screen with nothing presented.
    draw("push");
    dismissAlert();
}

void ServicesRun::receiveDocument() {
    const std::string inbox = CommonAppConfig::inboxFolder();
    // The file is written when its folder could be created, and the URL is opened when the file
    // could be written, so "NOT opened" can also mean that the preparation failed.
    const bool handedOver = pf::FileUtil::createDirectories(inbox) &&
                            pf::FileUtil::writeCrashSafe(inbox + "/Quarter plan.txt", std::string("plan"));
    // The name has a space on disk and %20 in the URL, so the step also exercises the decoding of
    // the path.
    const bool opened = handedOver && pf::Application::shared().handleOpenURL("file://" + inbox + "/Quarter%20plan.txt");
    driver.settle();
    const auto source = hub()->copyingSourceFileInfo.get();
    servicesStep("document handed over into the Inbox", opened ? "opened" : "NOT opened");
    servicesStep("paste source", source ? "\"" + fileInformation::textOf(source->displayName) + "\"" : std::string("none"));
    std::string names;
    // The separator goes before each name except the first: a.txt and b.txt become "a.txt, b.txt",
    // and an empty list prints as [].
    for (const std::string& name : delegate->config()->importFileArray()) names += (names.empty() ? "" : ", ") + name;
    servicesStep("received files listed", "[" + names + "]");
    // The refusal is the expected outcome. The method returns nothing, so "TAKEN" shows up in the
    // output without stopping the walk.
    const bool foreign = pf::Application::shared().handleOpenURL("file:///etc/hosts");
    servicesStep("a file outside the Inbox", foreign ? "TAKEN" : "refused");
}

bool ServicesRun::switchMemoOff(const Context& context) {
    auto& record = *hub()->configDefine;
    // Filled beforehand so that "cleared" below means something; a folder that was empty from the
    // start would print the same.
    record.uploadFolderOfMemo.set("/FOLDER/Memos");
    const bool set = controlServer(context.server, "PUT", "policy", R"({"X-Xqs-Disablememo": "1"})");
    servicesStep("server sends \"X-Xqs-Disablememo: 1\"", set ? "set" : "NOT set");
    // The policy travels in the headers of an answer, so a request has to go out before the client
    // can learn of the switch.
    const int64_t result = listMyFolder();
    servicesStep("listing of My Folder", "result " + std::to_string(result));
    servicesStep("memo switch stored", record.disableMemo.load() != 0 ? "off" : "ON");
    servicesStep("memo upload folder", record.uploadFolderOfMemo.get().empty() ? "cleared" : "\"" + record.uploadFolderOfMemo.get() + "\"");
    const bool back = controlServer(context.server, "DELETE", "policy", "");
    // Needs both control calls to succeed and the switch to be stored. The listing's result and
    // the memo folder are printed but do not count.
    return set && back && record.disableMemo.load() != 0;
}

bool ServicesRun::refuseTheDevice(const Context& context) {
    // The fault is meant for one GET under /FOLDER, which the "/FOLDER/" listing below matches. It
    // answers 401 with an XML error whose code names the device. The adjacent raw strings join
    // into one JSON text, in which the XML's own quotes stay escaped.
    const bool set = controlServer(context.server, "POST", "faults",
                             R"({"method": "GET", "path": "/FOLDER*", "status": 401, "count": 1,)"
                             R"( "body": "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Error><Code>Device not authorized</Code>)"
                             R"(<Message>This device is not registered for the user</Message></Error>"})");
    servicesStep("server refuses the device on the next listing", set ? "set" : "NOT set");
    const int64_t result = listMyFolder();
    servicesStep("listing of My Folder", "result " + std::to_string(result));
    // The return to the login screen may still be pending when the listing returns, so the main
    // run loop is kept going until that screen is on top or the limit of 30 is reached.
    const bool back = pf::RunLoop::main()->runUntil([&] { return loginScreenOnTop(); }, 30);
    driver.settle();
    servicesStep("forced logout: login screen on top", back ? "yes" : "NO");
    servicesStep("login status", std::to_string(hub()->loginStatus()));
    // Capitals in these results mark the unexpected outcome: after a forced logout the password
    // should not be kept and the Inbox should be gone.
    servicesStep("password kept for the next sign-in", hub()->configDefine->savePasswordClient.load() ? "YES" : "no");
    servicesStep("received files left", pf::FileUtil::exists(CommonAppConfig::inboxFolder()) ? "SOME" : "none");
    servicesStep("alert", alertText());
    draw("forced-logout");
    (void)controlServer(context.server, "DELETE", "faults", "");
    // The step passes on the login screen and a login status of 0; the password, Inbox and alert
    // lines are for the reader of the output.
    return back && hub()->loginStatus() == 0;
}

}  // namespace

bool showSessionServices(const Context& context) {
    ServicesRun run;
    // Set before the first step, since draw writes into this folder.
    run.folder = stretchFolder(context, "services");
    bool walked = run.launchAndSignIn(context);
    if (walked) {
        run.showPush();
        run.receiveDocument();
        // The order matters: the refusal ends the session that the memo switch needs for its
        // listing. Each && also stops the walk at the first failure, with the screen checked
        // before either step.
        walked = run.nothingInTheWay("for the policy switch") && run.switchMemoOff(context) &&
                 run.nothingInTheWay("for the refusal") && run.refuseTheDevice(context);
    }
    // Reached after a failed walk too, so the application launched above is ended in both cases.
    pf::Application::shared().terminate();
    return walked;
}

}  // namespace qv::road
