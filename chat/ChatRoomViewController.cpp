#include "chat/ChatRoomViewController.h"

namespace qv {

ChatRoomViewController::ChatRoomViewController() : PlaceholderScreen("ChatRoomViewController") {}

}  // namespace qv
