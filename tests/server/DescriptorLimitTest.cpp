// The listener in a process that runs out of file descriptors (a child process with a low
// limit, tests/server/child/DescriptorLimitChild.cpp): it neither spins on the failing accept
// nor gives up, and serves a signed-in client as soon as room is made.
#include "support/RawConnection.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qvserver::testing {

namespace {

using qvtest::RawConnection;
using namespace std::chrono_literals;

const std::string kSignedInRequest = "GET /x HTTP/1.1\r\nHost: a\r\nAuthorization: member\r\n\r\n";

std::string answerStatus(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

// The child, spoken to through its standard input and output.
class DescriptorLimitChild {
public:
    explicit DescriptorLimitChild(int slots) {
        int toChild[2];
        int fromChild[2];
        if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) std::abort();
        const std::string slotText = std::to_string(slots);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(toChild[0], 0);
            ::dup2(fromChild[1], 1);
            ::execl(QV_DESCRIPTOR_CHILD, QV_DESCRIPTOR_CHILD, slotText.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        input_ = toChild[1];
        output_ = ::fdopen(fromChild[0], "r");
        const std::string first = line();
        if (std::sscanf(first.c_str(), "%d %d", &port_, &free_) != 2) port_ = 0;
    }
    ~DescriptorLimitChild() {
        ::close(input_);  // the child stops at the end of its input
        if (output_ != nullptr) std::fclose(output_);
        for (int waited = 0; waited < 200; ++waited) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(100ms);
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    DescriptorLimitChild(const DescriptorLimitChild&) = delete;
    DescriptorLimitChild& operator=(const DescriptorLimitChild&) = delete;

    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] int freeDescriptors() const { return free_; }

    // The child's CPU time so far (user and system), from its own getrusage.
    double cpuSeconds() {
        if (::write(input_, "cpu\n", 4) != 4) return -1;
        return std::stod(line()) / 1e6;
    }

private:
    std::string line() {
        char text[128] = {};
        if (output_ == nullptr || std::fgets(text, sizeof text, output_) == nullptr) return "-1";
        return text;
    }

    pid_t pid_ = -1;
    int input_ = -1;
    FILE* output_ = nullptr;
    int port_ = 0;
    int free_ = 0;
};

// Signed-in connections on every descriptor the child has left but `spare`: none of them is
// ever closed to make room.
std::vector<std::unique_ptr<RawConnection>> holdSignedIn(const DescriptorLimitChild& child, int spare) {
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < child.freeDescriptors() - spare; ++i) {
        held.push_back(std::make_unique<RawConnection>(child.port()));
        held.back()->send(kSignedInRequest);
        EXPECT_EQ(answerStatus(held.back()->answer()), "HTTP/1.1 200 OK");
    }
    return held;
}

}  // namespace

TEST(DescriptorLimitTest, WithoutDescriptorsTheListenerWaitsQuietlyAndServesOnceOneCloses) {
    DescriptorLimitChild child(3);
    ASSERT_NE(child.port(), 0);
    auto held = holdSignedIn(child, 0);
    RawConnection waiting(child.port());
    ASSERT_TRUE(waiting.connected());  // in the listening queue: accept fails for want of a descriptor
    waiting.send(kSignedInRequest);
    const double before = child.cpuSeconds();
    // A loop that polls the listening socket again at once burns all of this on a core.
    std::this_thread::sleep_for(1s);
    const double spent = child.cpuSeconds() - before;
    ASSERT_GE(before, 0);
    EXPECT_LT(spent, 0.1) << "CPU seconds spent while out of descriptors";
    held.pop_back();
    EXPECT_EQ(answerStatus(waiting.answer()), "HTTP/1.1 200 OK");
}

TEST(DescriptorLimitTest, WithoutDescriptorsAConnectionWaitingForItsHeadMakesRoom) {
    DescriptorLimitChild child(3);
    ASSERT_NE(child.port(), 0);
    auto held = holdSignedIn(child, 1);
    RawConnection idle(child.port());  // takes the last descriptor and sends nothing
    RawConnection member(child.port());
    member.send(kSignedInRequest);
    EXPECT_EQ(answerStatus(member.answer()), "HTTP/1.1 200 OK");
    EXPECT_TRUE(idle.closedByServer());
}

}  // namespace qvserver::testing
