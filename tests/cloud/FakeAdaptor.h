/*
 * Each override ignores its arguments and hands a fixed operation name to run(), which counts the
 * call, runs the hook set for that name and returns the scripted result. Output parameters such as
 * the listing of ls() are left as the caller passed them. The overloads of login share one name,
 * and so one count, one hook and one result. One mutex guards the three maps, so a test may script
 * or count from one thread while another is inside an operation.
 */
#pragma once
// A storage adaptor whose operations answer scripted results and count their calls, for
// tests of the code above the transport.

#include "CloudServiceSDK/CloudService/StorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace qv::test {

class FakeAdaptor : public StorageServiceAdaptor {
public:
    FakeAdaptor() : StorageServiceAdaptor(std::make_shared<StorageServiceConfig>()) {}

    // The result of the named operation ("connect", "login", "ls", …); 1 when not scripted.
    void answer(const std::string& operation, int64_t result) {
        std::lock_guard guard(lock_);
        results_[operation] = result;
    }
    // Runs inside the named operation before it answers (to block or observe it).
    void during(const std::string& operation, std::function<void()> hook) {
        std::lock_guard guard(lock_);
        hooks_[operation] = std::move(hook);
    }
    // An operation that was not called yet counts 0. A call still blocked in its hook is already
    // counted.
    int calls(const std::string& operation) const {
        std::lock_guard guard(lock_);
        auto found = calls_.find(operation);
        return found == calls_.end() ? 0 : found->second;
    }

    using StorageServiceAdaptor::login;
    using StorageServiceAdaptor::mv;
    int64_t connect() override { return run("connect"); }
    int64_t login(const std::string&, pf::Value::Dictionary&, const CommandOptions&) override { return run("login"); }
    int64_t logout() override { return run("logout"); }
    int64_t changePassword(const std::string&, pf::Value::Dictionary&, const CommandOptions&) override {
        return run("changePassword");
    }
    int64_t cd(const std::string&) override { return run("cd"); }
    using StorageServiceAdaptor::ls;
    int64_t ls(const std::string&, FileInfoList&, const CommandOptions&, ListingDigest*) override { return run("ls"); }
    int64_t mkdir(const std::string&) override { return run("mkdir"); }
    int64_t relogin() override { return run("relogin"); }
    int64_t mv(const std::string&, const std::string&, const std::string&, bool, const CommandOptions&) override {
        return run("mv");
    }
    int64_t login(const std::string&) override { return run("login"); }

private:
    // The hook and the result are copied under the lock and the hook runs after it is released, so
    // a hook may block, or call answer() and calls(), without a deadlock. The result is read
    // before the hook runs: an answer() made inside the hook takes effect from the next call.
    int64_t run(const std::string& operation) {
        std::function<void()> hook;
        int64_t result = 1;
        {
            std::lock_guard guard(lock_);
            ++calls_[operation];
            if (auto found = hooks_.find(operation); found != hooks_.end()) hook = found->second;
            if (auto found = results_.find(operation); found != results_.end()) result = found->second;
        }
        if (hook) hook();
        return result;
    }

    // Mutable so that calls(), which is const, can take it.
    mutable std::mutex lock_;
    std::map<std::string, int64_t> results_;
    std::map<std::string, std::function<void()>> hooks_;
    std::map<std::string, int> calls_;
};

}  // namespace qv::test
