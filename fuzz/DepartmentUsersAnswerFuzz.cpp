// The organisation service's department users: any answer gives users or none, never a crash,
// and never more users than the reader keeps. An input that begins with '#' stands for its
// remainder written up to 100,000 times inside a namespaced root (an answer far past the
// limits), the whole kept under 16 MiB so that the run stays within the fuzzer's memory.

#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "fuzz/FuzzInput.h"
#include "storage/schedule/CompanionInfo.h"
#include "storage/phonebook/DepartmentUsers.h"

#include <algorithm>
#include <string>

namespace {

constexpr size_t kRepeats = 100000;
constexpr size_t kMaxAmplified = 16u << 20;

std::string answerOf(const std::string& input, const std::string& ns) {
    if (input.empty() || input.front() != '#') return input;
    const size_t part = std::max<size_t>(input.size() - 1, 1);
    const size_t repeats = std::min(kRepeats, kMaxAmplified / part);
    std::string body = "<OrganizeResult xmlns=\"" + ns + "\">";
    body.reserve(body.size() + part * repeats + 20);
    for (size_t i = 0; i < repeats; ++i) body.append(input, 1, std::string::npos);
    return body + "</OrganizeResult>";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string ns(qv::StorageServiceConfig::kDefaultServerNamespace);
    const auto users = qv::DepartmentUsers::readAnswer(answerOf(qvfuzz::textOf(data, size), ns), ns);
    if (!users) return 0;
    qvfuzz::require(users->size() <= qv::DepartmentUsers::kMaxElements, "the users handed back stay within the limit");
    for (const auto& user : *users) {
        qvfuzz::require(user && user->user_id && user->user_nm && user->user_key, "every user has its three texts");
    }
    return 0;
}
