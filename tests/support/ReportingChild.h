#pragma once
// A helper program run as a child process that reports its progress one byte at a time on a
// pipe of its own (descriptor kReportFd in the child), for the kill tests: the test reads its
// reports, kills it with SIGKILL at an instant of its choosing and reaps it. A child still
// running when the object goes is killed.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace qvtest {

// A number from the environment (the kill tests' QV_KILL_COUNT and QV_KILL_SEED), else `fallback`.
inline unsigned environmentNumber(const char* name, unsigned fallback) {
    const char* text = std::getenv(name);
    return text && *text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : fallback;
}

class ReportingChild {
public:
    static constexpr int kReportFd = 3;
    static constexpr int kSilenceLimitMs = 120000;  // a child that says nothing for this long hangs

    // `arguments`: the program first; the report descriptor's number is the caller's to pass.
    explicit ReportingChild(std::vector<std::string> arguments) {
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) return;
        reports_ = pipeFds[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], kReportFd);  // dup2 clears close-on-exec
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
    }
    ~ReportingChild() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            (void)reap();
        }
        if (reports_ >= 0) ::close(reports_);
    }
    ReportingChild(const ReportingChild&) = delete;
    ReportingChild& operator=(const ReportingChild&) = delete;

    bool started() const { return pid_ > 0; }

    // The next byte the child reports; nothing once it has ended (or hangs silent).
    std::optional<char> nextReport() {
        pollfd wanted{reports_, POLLIN, 0};
        if (::poll(&wanted, 1, kSilenceLimitMs) != 1) {
            ADD_FAILURE() << "the child said nothing for " << kSilenceLimitMs / 1000 << " s";
            ::kill(pid_, SIGKILL);
            return std::nullopt;
        }
        char report = 0;
        return ::read(reports_, &report, 1) == 1 ? std::optional<char>(report) : std::nullopt;
    }

    void kill() const { ::kill(pid_, SIGKILL); }

    // Its exit status, or the negated signal that ended it.
    int reap() {
        int status = 0;
        const pid_t reaped = ::waitpid(pid_, &status, 0);
        pid_ = -1;
        if (reaped <= 0) return -1000;
        return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
    }

    // Lets the child run to its end: its exit status.
    int finish() {
        while (nextReport()) {
        }
        return reap();
    }

private:
    pid_t pid_ = -1;
    int reports_ = -1;
};

}  // namespace qvtest
