#pragma once
// One search of a chat folder's posts ("/CHATSEARCH…") as the message lists run it: behind the
// overlay titled "word_searching", the folder escaped and the keyword encoded once more than
// the search itself encodes it; results 27 and 26 alerted here (3 by the search). The hits come
// newest created first, those whose text holds the search field's text (letter case aside).
// Main thread only.

#include "chat/ChatListLoaders.h"

#include <optional>
#include <string>

namespace qv {

class ChatMessageSearch {
public:
    ChatMessageSearch() = delete;

    // What becomes of a hit without text (its post's name did not split).
    enum class Textless { neverPasses, alwaysPasses };

    // Nothing when the search failed (the caller keeps what it shows).
    [[nodiscard]] static std::optional<ChatListLoaders::Messages> run(const std::string& folder,
                                                                      const std::string& keyword,
                                                                      const std::string& fieldText, Textless textless);
    // Whether a message passes a search field's text, lowered.
    [[nodiscard]] static bool passes(const CalendarLogMemoInfo& message, const std::string& loweredText,
                                     Textless textless);
};

}  // namespace qv
