/*
 * Exercises a request body that collects appended bytes in memory, charges them to a budget shared
 * with other bodies, and moves to a spool file once either limit is passed. Each body must be
 * started with the spool settings before bytes are appended. The helpers count the spool files and
 * read back what a body writes out, so both storage forms are held to the same content. Budget and
 * folder must be back at zero once the bodies are gone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/FileHandle.h"
#include "server/MemoryBudget.h"
#include "server/RequestBody.h"
#include "support/TempFolder.h"

namespace qvserver {

namespace {

namespace fs = std::filesystem;

std::size_t filesIn(const fs::path& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
    return count;
}

std::string written(const RequestBody& body, const fs::path& path) {
    FileHandle::Failure failure = FileHandle::Failure::none;
    {
        // The inner scope destroys the handle before the path is opened for reading.
        const FileHandle file = FileHandle::create(path, failure);
        EXPECT_TRUE(body.writeTo(file));
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(RequestBody, SmallBodiesStayInMemoryWhileTheSharedBudgetLastsLargerOnesGoToFiles) {
    const qvtest::TempFolder folder;
    const fs::path spoolFolder = folder.path("incoming");
    fs::create_directories(spoolFolder);
    MemoryBudget budget(10);
    const RequestBody::Spool spool{spoolFolder, 8, &budget};
    {
        RequestBody first;
        ASSERT_TRUE(first.start(spool, std::nullopt));
        ASSERT_TRUE(first.append("abcde"));
        EXPECT_FALSE(first.spooled());
        RequestBody second;
        ASSERT_TRUE(second.start(spool, 7));
        ASSERT_TRUE(second.append("0123456"));  // 7 bytes, only 5 left in the budget
        EXPECT_TRUE(second.spooled());
        ASSERT_TRUE(first.append("fghij"));  // past the 8 bytes a body may keep in memory
        EXPECT_TRUE(first.spooled());
        // The first body held 5 bytes of the budget; growing to 10 exceeds its own limit of 8, so
        // it moves to a file and gives them back.
        EXPECT_EQ(budget.inUse(), 0U);
        RequestBody announced;
        ASSERT_TRUE(announced.start(spool, 9));  // announced larger than memory takes: a file at once
        EXPECT_TRUE(announced.spooled());
        EXPECT_EQ(filesIn(spoolFolder), 3U);

        EXPECT_EQ(first.size(), 10U);
        EXPECT_EQ(first.text(10), "abcdefghij");
        // The argument is an upper limit: 10 bytes fit in 10, but not in 9, and no shortened text
        // is returned.
        EXPECT_EQ(first.text(9), std::nullopt);
        EXPECT_EQ(first.prefix(4), "abcd");
        EXPECT_EQ(written(first, folder.path("first.out")), "abcdefghij");
        EXPECT_EQ(written(second, folder.path("second.out")), "0123456");
        RequestBody moved = std::move(second);
        EXPECT_EQ(moved.text(100), "0123456");
    }
    EXPECT_EQ(filesIn(spoolFolder), 0U);  // each spool file goes with its body
    EXPECT_EQ(budget.inUse(), 0U);

    RequestBody inMemory;
    ASSERT_TRUE(inMemory.start(spool, 3));
    ASSERT_TRUE(inMemory.append("xyz"));
    EXPECT_EQ(budget.inUse(), 3U);
    EXPECT_EQ(written(inMemory, folder.path("memory.out")), "xyz");
    // Assigning over a body that still holds 3 budgeted bytes must release them.
    inMemory = RequestBody("given");
    EXPECT_EQ(budget.inUse(), 0U);
}

}  // namespace qvserver
