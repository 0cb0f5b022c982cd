#include "common/commonAppDelegate.h"

#include "platform/net/Reachability.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <mutex>

namespace qv {

namespace {

// Set once by the shell and read from any thread.
struct ShellObjects {
    std::mutex lock;
    std::shared_ptr<AppConfig> config;
    std::shared_ptr<QuorvaneCloudService> cloudSrv;
    std::shared_ptr<Settings> settings;
    std::shared_ptr<ConfigInfo> configDefine;
    std::function<bool()> reachability;
};

ShellObjects& shellObjects() {
    static ShellObjects objects;
    return objects;
}

template <typename T>
std::shared_ptr<T> read(std::shared_ptr<T> ShellObjects::*member) {
    ShellObjects& objects = shellObjects();
    std::lock_guard guard(objects.lock);
    return objects.*member;
}

template <typename T>
void write(std::shared_ptr<T> ShellObjects::*member, std::shared_ptr<T> value) {
    ShellObjects& objects = shellObjects();
    std::lock_guard guard(objects.lock);
    objects.*member = std::move(value);
}

}  // namespace

std::shared_ptr<pf::Window> commonAppDelegate::window() {
    const std::shared_ptr<pf::ApplicationDelegate>& delegate = pf::Application::shared().delegate();
    return delegate ? delegate->window : nullptr;
}

std::shared_ptr<pf::View> commonAppDelegate::rootViewWindow() {
    const std::shared_ptr<pf::Window> appWindow = window();
    const std::shared_ptr<pf::ViewController> root = appWindow ? appWindow->rootViewController() : nullptr;
    return root ? root->view() : nullptr;
}

bool commonAppDelegate::isIPad() {
    return pf::Device::current().userInterfaceIdiom() == pf::UserInterfaceIdiom::Pad;
}

std::shared_ptr<AppConfig> commonAppDelegate::config() { return read(&ShellObjects::config); }

void commonAppDelegate::setConfig(std::shared_ptr<AppConfig> config) { write(&ShellObjects::config, std::move(config)); }

bool commonAppDelegate::networkReachable() {
    std::function<bool()> probe;
    {
        ShellObjects& objects = shellObjects();
        std::lock_guard guard(objects.lock);
        probe = objects.reachability;
    }
    return probe ? probe() : pf::Reachability::forInternetConnection()->isReachable();
}

void commonAppDelegate::setNetworkReachability(std::function<bool()> probe) {
    ShellObjects& objects = shellObjects();
    std::lock_guard guard(objects.lock);
    objects.reachability = std::move(probe);
}

std::shared_ptr<QuorvaneCloudService> commonAppDelegate::cloudSrv() { return read(&ShellObjects::cloudSrv); }

void commonAppDelegate::setCloudSrv(std::shared_ptr<QuorvaneCloudService> service) {
    write(&ShellObjects::cloudSrv, std::move(service));
}

std::shared_ptr<Settings> commonAppDelegate::settings() { return read(&ShellObjects::settings); }

void commonAppDelegate::setSettings(std::shared_ptr<Settings> settings) {
    write(&ShellObjects::settings, std::move(settings));
}

std::shared_ptr<ConfigInfo> commonAppDelegate::configDefine() { return read(&ShellObjects::configDefine); }

void commonAppDelegate::setConfigDefine(std::shared_ptr<ConfigInfo> record) {
    write(&ShellObjects::configDefine, std::move(record));
}

}  // namespace qv
