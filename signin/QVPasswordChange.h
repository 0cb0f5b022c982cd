#pragma once
// The application-wide password-change prompt, owned by the application delegate: used while
// the session runs in offline work after an automatic sign-in (or a retry of the automatic
// sign-in loop) was answered 30. Its second button signs out (asking first when uploads are
// queued); after a change it signs in again and, on success, leaves offline work.
// isPasswordChanging marks a change under way: the automatic sign-in loop skips its retries
// while it is true (it reads it from its own thread), and forced logout closes the prompt.
// Main thread only, but for that read.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace qv {

class PasswordChangeDialog;

class QVPasswordChange : public std::enable_shared_from_this<QVPasswordChange> {
public:
    static constexpr int64_t kSignOutQuestionTag = 1006;
    static constexpr int64_t kQueuedUploadsTag = 1500;

    static std::shared_ptr<QVPasswordChange> create();

    // Opens the password dialog; false after the network alert when the network is
    // unreachable. Callers store the answer in isPasswordChanging.
    bool changePassword(bool fromSender);
    void forceClose();

    std::atomic<bool> isPasswordChanging{false};
    // How many uploads the command service's batch queue holds (its getBatchCount); the shell
    // connects it when it builds the service.
    std::function<int64_t()> queuedUploadCount;
    const std::shared_ptr<PasswordChangeDialog>& dialog() const { return dialog_; }

    // Continuations of the prompt's own questions.
    void alertViewTag(int64_t tag, int64_t index);

private:
    QVPasswordChange() = default;
    void askSignOut();
    void signOut();
    void signInAgain();

    std::shared_ptr<PasswordChangeDialog> dialog_;
};

}  // namespace qv
