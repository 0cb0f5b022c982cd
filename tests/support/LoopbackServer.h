#pragma once
// Test servers on 127.0.0.1 with an ephemeral port: an httplib server run on its own thread,
// and a gate that handlers wait on so that a test can keep an answer pending.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace qvtest {

// Handlers wait() here until the test opens it; entered() tells the test a handler is in.
class Gate {
public:
    void wait() {
        std::unique_lock lock(mutex_);
        ++entered_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    // False when no handler came in within 10 s (the test then fails instead of hanging).
    bool waitUntilEntered() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return entered_ > 0; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int entered_ = 0;
    bool open_ = false;
};

class LoopbackServer {
public:
    explicit LoopbackServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>(),
                            std::string scheme = "http")
        : server_(std::move(server)), scheme_(std::move(scheme)) {
        // One request per connection unless a test asks for more: clients keep connections
        // open, and stopping the server would wait out their keep-alive period.
        server_->set_keep_alive_max_count(1);
    }

    ~LoopbackServer() {
        gate.open();
        server_->stop();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    httplib::Server& http() { return *server_; }

    // Binds now (so connections queue at once) and accepts on a thread. Returns once the
    // server is accepting: a stop() before that would be lost and the thread never end.
    void start() {
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server_->is_running() && std::chrono::steady_clock::now() < limit) {
            std::this_thread::yield();
        }
    }

    int port() const { return port_; }
    std::string origin() const { return scheme_ + "://127.0.0.1:" + std::to_string(port_); }
    std::string url(const std::string& path) const { return origin() + path; }

    Gate gate;

private:
    std::unique_ptr<httplib::Server> server_;
    std::string scheme_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace qvtest
