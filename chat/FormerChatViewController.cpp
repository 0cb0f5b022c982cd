#include "chat/FormerChatViewController.h"

namespace qv {

FormerChatViewController::FormerChatViewController() : PlaceholderScreen("FormerChatViewController") {}

}  // namespace qv
