#pragma once
// The question a copy or move asks when the destination already holds an object of its
// name: "message_question_file_exist_update" with "alert_yes" and "alert_no".
//
//   asked ─┬─ "alert_yes": option "overwrite" "YES" (a move also "x-xqs-uptype" "0"), the
//          │   same command runs again now; a 5 counts as 4; the copy's alert of the result
//          └─ "alert_no": 4, no alert
//          ─▶ "CopyOverCompleted" posted once, with the result
//
// The question holds the command and the source record until it is answered; exactly one
// answer runs, on the main thread. Nothing cancels a pending question.

#include <cstdint>
#include <memory>
#include <string_view>

namespace qv {

class CloudServiceCommand;
class fileInformation;

class OverwriteQuestion {
public:
    OverwriteQuestion() = delete;

    // Posted once per question after its answer; the result is the user information's
    // "result" (a number).
    static constexpr std::string_view kCopyOverCompleted = "CopyOverCompleted";
    static constexpr std::string_view kResultKey = "result";

    static void ask(const std::shared_ptr<CloudServiceCommand>& command, const std::shared_ptr<fileInformation>& source,
                    bool isMove);
};

}  // namespace qv
