// The refresh's merge of an answer (newest first) into the listed messages, as a table: what
// goes on top and in which order, what a deletion entry takes out and when, what counts as
// the same message.

#include "chat/ChatRefreshMerge.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "storage/schedule/CalendarLogMemoInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::test {
namespace {

// "k@t:text" a post (key k, timestamp t, text; "k@t" without text), "-k" the deletion entry of k.
std::shared_ptr<CalendarLogMemoInfo> record(const std::string& shorthand) {
    auto entry = std::make_shared<fileInformation>();
    auto message = std::make_shared<CalendarLogMemoInfo>();
    message->fileInfo = entry;
    if (shorthand.starts_with("-")) {
        entry->displayName = "DELETEED_RESNAME_CHATPLAIN_Team/" + shorthand.substr(1);
        // The name alone ties the entry to its post: "-a" stands for the key "/CHATPLAIN/Team/a".
        // The uk set below is the same for each deletion entry and matches no post made here, so a
        // merge that compared uk would remove nothing.
        entry->uk = "/CHATPLAIN/Team/.CHAT./2026/05/x";
        return message;
    }
    // A post's shorthand must contain "@". In "a@1:old" it is at 1 and the colon at 3, so the
    // timestamp is the 3 - 1 - 1 = 1 character between them.
    const size_t at = shorthand.find('@');
    const size_t colon = shorthand.find(':');
    entry->uk = "/CHATPLAIN/Team/" + shorthand.substr(0, at);
    entry->timestamp = shorthand.substr(at + 1, colon == std::string::npos ? std::string::npos : colon - at - 1);
    // Without a colon fileName stays unset, which is not the same as an empty text.
    if (colon != std::string::npos) message->fileName = shorthand.substr(colon + 1);
    return message;
}

ChatListLoaders::Messages records(const std::vector<std::string>& shorthands) {
    ChatListLoaders::Messages made;
    for (const auto& shorthand : shorthands) made.push_back(record(shorthand));
    return made;
}

std::vector<std::string> shorthandsOf(const ChatListLoaders::Messages& rows) {
    std::vector<std::string> shorthands;
    for (const auto& row : rows) {
        // 16 is the length of "/CHATPLAIN/Team/", the prefix record() puts before the key; the two
        // must change together.
        std::string shorthand = fileInformation::textOf(row->fileInfo->uk).substr(16) + "@" +
                           fileInformation::textOf(row->fileInfo->timestamp);
        if (row->fileName) shorthand += ":" + *row->fileName;
        shorthands.push_back(shorthand);
    }
    return shorthands;
}

TEST(ChatRefreshMergeTest, AnswersMergedAsTheTableSays) {
    using D = ChatRefreshMerge::Deletions;
    struct Case {
        const char* what;
        std::vector<std::string> rows, answer;
        D deletions;
        std::vector<std::string> expected;
        size_t removed;
    };
    // A row is the same message only if key, timestamp and text all agree, while a deletion entry
    // goes by the key alone and takes one row: "-a" removes "a@1:a" and leaves "a@0:a". In the
    // last case the deletion stands above its post because the answer is newest first, so the post
    // must be in the list before the deletion takes effect.
    const std::vector<Case> cases = {
        {"three new messages on top in the answer's order", {"a@1:old"}, {"d@4:d", "c@3:c", "b@2:b"}, D::apply,
         {"d@4:d", "c@3:c", "b@2:b", "a@1:old"}, 0},
        {"a message already listed changes nothing", {"b@2:b", "a@1:a"}, {"a@1:a"}, D::apply, {"b@2:b", "a@1:a"}, 0},
        {"the same key with a new timestamp is a new row", {"a@1:a"}, {"a@5:a"}, D::apply, {"a@5:a", "a@1:a"}, 0},
        {"the same key and time with another text is a new row", {"a@1:a"}, {"a@1:edited"}, D::apply,
         {"a@1:edited", "a@1:a"}, 0},
        {"a message twice in one answer is listed once", {}, {"a@1:a", "a@1:a"}, D::apply, {"a@1:a"}, 0},
        {"records without text are the same when all else is", {"a@1"}, {"a@1"}, D::apply, {"a@1"}, 0},
        {"a deletion entry takes the first listed row of its key", {"b@2:b", "a@1:a", "a@0:a"}, {"-a"}, D::apply,
         {"b@2:b", "a@0:a"}, 1},
        {"after one's own post deletion entries are skipped", {"b@2:b", "a@1:a"}, {"c@3:c", "-a"}, D::skip,
         {"c@3:c", "b@2:b", "a@1:a"}, 0},
        {"a deletion entry of an unlisted message is ignored", {"a@1:a"}, {"-z"}, D::apply, {"a@1:a"}, 0},
        {"a post deleted after it was written goes in the same answer", {"a@1:a"}, {"-b", "b@2:b"}, D::apply,
         {"a@1:a"}, 1},
    };
    for (const auto& [what, rows, answer, deletions, expected, removed] : cases) {
        // Rows and answer are built as separate objects, so the merge has to recognise a message
        // by its values, not by its pointer.
        auto listed = records(rows);
        ChatListLoaders::Messages dropped;
        const auto outcome = ChatRefreshMerge::merge(listed, records(answer), deletions, dropped);
        EXPECT_EQ(shorthandsOf(listed), expected) << what;
        EXPECT_EQ(outcome.removed, removed) << what;
        EXPECT_EQ(dropped.size(), removed) << what;
        // A post inserted and deleted in one merge counts on both sides: in the last case 1 + 1 -
        // 1 = 1. A duplicate within the answer must not be counted as inserted.
        EXPECT_EQ(listed.size(), rows.size() + outcome.inserted - outcome.removed) << what;
    }
}

}  // namespace
}  // namespace qv::test
