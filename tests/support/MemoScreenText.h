#pragma once
// How the opening tests name a memo screen the file opener pushed: its class name, then what
// it was opened with, as the placeholders before it showed them:
//   "QVMemoEditViewController | name | key |  | text"
//   "MemoEditViewController | name | key"
//   "MemoCreateViewController | name | key | time stamp"
// Nothing for any other screen.

#include "memo/MemoCreateViewController.h"
#include "memo/MemoEditViewController.h"
#include "memo/QVMemoEditViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace qv::test {

inline std::optional<std::string> memoScreenText(const std::shared_ptr<pf::ViewController>& screen) {
    if (const auto editor = std::dynamic_pointer_cast<QVMemoEditViewController>(screen)) {
        return "QVMemoEditViewController | " + editor->displayName() + " | " + editor->remoteFileUrl().value_or("") +
               " |  | " + editor->defaultText();
    }
    if (const auto reader = std::dynamic_pointer_cast<MemoEditViewController>(screen)) {
        return "MemoEditViewController | " + reader->displayName() + " | " + reader->remoteFileUrl().value_or("");
    }
    if (const auto binder = std::dynamic_pointer_cast<MemoCreateViewController>(screen)) {
        return "MemoCreateViewController | " + binder->displayName() + " | " + binder->remoteFileUrl().value_or("") +
               " | " + binder->timestamp().value_or("");
    }
    return std::nullopt;
}

}  // namespace qv::test
