#pragma once
// Sends one chat post: the marker of the device, the name, the place in the room's folder for
// the current month and the body (ChatPostFormat), uploaded at once with API version 2.1 and
// upload type 2 as a new file. The caller shows what the result means; nothing is queued, so a
// post that was not sent is still only in the editor.
//
//   body of 100,001 units or more ─▶ kTooLong, nothing sent
//   device ID not ASCII            ─▶ kNoMarker, nothing sent (a line on standard error)
//   otherwise                      ─▶ the upload's result code (1 success)
//
// Main thread: the upload waits for its answer while the main loop turns.

#include "chat/ChatAttachment.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

class ChatPostSender {
public:
    ChatPostSender() = delete;

    static constexpr int64_t kTooLong = -1;
    static constexpr int64_t kNoMarker = -2;

    [[nodiscard]] static int64_t send(const std::string& roomPath, const std::string& text,
                                      const std::optional<ChatAttachment>& attachment);
};

}  // namespace qv
