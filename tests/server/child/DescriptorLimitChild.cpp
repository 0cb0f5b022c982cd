// The child process of the descriptor-limit tests (DescriptorLimitTest): an HttpListener on
// 127.0.0.1 in a process whose descriptor limit leaves room for only a few connections.
//
//   server_descriptor_child SLOTS
//
// A request with "Authorization: member" is signed in, any other a guest; each is answered
// 200 with the body "ok". Once listening it prints "<port> <free descriptors>" on a line of
// its own (at least SLOTS free), then answers every line read from stdin with its CPU time so
// far in microseconds (user and system), and stops at the end of stdin. Exit status 2 for bad
// arguments, 1 when it cannot listen or set the limit.
#include "server/HttpListener.h"

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct OpenDescriptors {
    int highest = -1;
    int count = 0;
};

// The descriptors open now, the one that lists them left out.
OpenDescriptors openDescriptors() {
    OpenDescriptors open;
    DIR* folder = ::opendir("/proc/self/fd");
    if (folder == nullptr) return open;
    const int own = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] == '.') continue;
        const int fd = std::atoi(entry->d_name);
        if (fd == own) continue;
        ++open.count;
        if (fd > open.highest) open.highest = fd;
    }
    ::closedir(folder);
    return open;
}

long long cpuMicroseconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto micros = [](const timeval& time) { return static_cast<long long>(time.tv_sec) * 1000000 + time.tv_usec; };
    return micros(usage.ru_utime) + micros(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const int slots = std::atoi(argv[1]);
    if (slots < 1) return 2;
    // Descriptors the parent left open would leave holes below the limit: room for more.
    ::close_range(3, ~0U, 0);
    qvserver::HttpListener listener(
        [](const qvserver::HttpRequest&, qvserver::HttpResponse& response) {
            response.status = 200;
            response.body = "ok";
        },
        qvserver::HttpListener::Limits{},
        std::nullopt,
        [](const qvserver::HttpRequest& head) {
            return head.header("Authorization") == "member" ? qvserver::HttpListener::Sender::signedIn
                                                             : qvserver::HttpListener::Sender::guest;
        });
    const int port = listener.start("127.0.0.1", 0);
    if (port == 0) return 1;
    const OpenDescriptors open = openDescriptors();
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(open.highest + 1 + slots);
    if (open.highest < 0 || ::setrlimit(RLIMIT_NOFILE, &limit) != 0) return 1;
    std::printf("%d %d\n", port, static_cast<int>(limit.rlim_cur) - open.count);
    std::fflush(stdout);
    char line[64];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        std::printf("%lld\n", cpuMicroseconds());
        std::fflush(stdout);
    }
    listener.stop();
    return 0;
}
