#pragma once
// `quorvane --window` in a process of its own against the demo emulator, on the test's
// display, in a fresh sandbox: what it prints is read line by line as it comes, and its exit
// status once it ends. Killed if still running when the fixture goes.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qvtest {

class WindowedClient {
public:
    // `display` empty: DISPLAY and WAYLAND_DISPLAY are both left out of its environment.
    // `extraVariables` ("NAME=value") come on top of the test's own environment.
    WindowedClient(const std::string& executable, const std::vector<std::string>& arguments, const std::string& home,
                   const std::string& display, const std::vector<std::string>& extraVariables = {}) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return;
        std::vector<std::string> variables{"QUORVANE_HOME=" + home};
        variables.insert(variables.end(), extraVariables.begin(), extraVariables.end());
        // No sound from a test's window: SDL's dummy driver keeps the stand-ins, unless a test's
        // own variables (first, so they win) choose another driver.
        variables.push_back("SDL_AUDIODRIVER=dummy");
        if (!display.empty()) variables.push_back("DISPLAY=" + display);
        for (char** variable = environ; *variable; ++variable) {
            const std::string text = *variable;
            if (!text.starts_with("QUORVANE_HOME=") && !text.starts_with("DISPLAY=") && !text.starts_with("WAYLAND_DISPLAY=")) {
                variables.push_back(text);
            }
        }
        std::vector<char*> environment;
        for (auto& variable : variables) environment.push_back(variable.data());
        environment.push_back(nullptr);
        std::vector<std::string> words{executable};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
        if (::posix_spawn(&pid_, executable.c_str(), &actions, nullptr, argv.data(), environment.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        output_ = ends[0];
    }
    ~WindowedClient() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) ::close(output_);
    }
    WindowedClient(const WindowedClient&) = delete;
    WindowedClient& operator=(const WindowedClient&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Reads what it prints until a line contains `part` (that line), or nothing after
    // `seconds` or at the end of its output.
    std::optional<std::string> waitForLine(const std::string& part, double seconds = 30) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
        for (;;) {
            for (size_t end; (end = pending_.find('\n')) != std::string::npos;) {
                const std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                printed_ += line + "\n";
                if (line.find(part) != std::string::npos) return line;
            }
            if (!readSome(deadline)) return std::nullopt;
        }
    }

    // Whether a line read so far, or one read until `seconds` have passed, contains `part`.
    bool hasPrinted(const std::string& part, double seconds = 30) {
        return printed_.find(part) != std::string::npos || waitForLine(part, seconds).has_value();
    }

    // Everything printed until the process ends, and its exit status (-1 when killed or
    // still running after `seconds`).
    int waitForExit(double seconds = 60) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
        while (readSome(deadline)) {
        }
        printed_ += pending_;
        pending_.clear();
        int status = 0;
        // Its output ended with it, unless the deadline came first.
        const int wait = std::chrono::steady_clock::now() < deadline ? 0 : WNOHANG;
        if (pid_ <= 0 || ::waitpid(pid_, &status, wait) != pid_) return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Every line read so far.
    const std::string& printed() const { return printed_; }

private:
    bool readSome(std::chrono::steady_clock::time_point deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (output_ < 0 || left <= 0) return false;
        pollfd ready{output_, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left)) != 1) return false;
        char buffer[4096];
        const ssize_t got = ::read(output_, buffer, sizeof buffer);
        if (got <= 0) return false;
        pending_.append(buffer, static_cast<size_t>(got));
        return true;
    }

    pid_t pid_ = -1;
    int output_ = -1;
    std::string pending_;
    std::string printed_;
};

}  // namespace qvtest
