// The shipped strings files: a key written twice silently takes its last text, so one of two
// places that share the key shows a message meant for the other.

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

TEST(ShippedStrings, EachFileDefinesEachKeyOnce) {
    const std::string folder = pf::FileUtil::join(pf::Bundle::main().resourcesPath(), "strings");
    for (const char* language : {"en", "ja"}) {
        const auto text = pf::FileUtil::readText(pf::FileUtil::join(folder, std::string(language) + ".strings"));
        ASSERT_TRUE(text.has_value()) << language;
        const std::regex entry(R"re(^\s*"((?:[^"\\]|\\.)*)"\s*=)re");
        std::map<std::string, int> firstLine;
        std::istringstream lines(*text);
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, entry)) continue;
            const auto [at, added] = firstLine.emplace(match[1].str(), number);
            EXPECT_TRUE(added) << language << ".strings line " << number << ": \"" << match[1].str()
                               << "\" is already defined on line " << at->second;
        }
        EXPECT_GT(firstLine.size(), 100u) << language;
    }
}

}  // namespace
