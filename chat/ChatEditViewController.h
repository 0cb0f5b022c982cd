#pragma once
// The editor of a chat room's text post.
// Not built yet: a placeholder screen titled with its name that shows the post it was opened
// on. Main thread only.

#include "screens/PostedTextPlaceholder.h"

namespace qv {

class ChatEditViewController : public PostedTextPlaceholder {
public:
    ChatEditViewController() : PostedTextPlaceholder("ChatEditViewController") {}
};

}  // namespace qv
