#include "chat/AllChatListViewController.h"

namespace qv {

AllChatListViewController::AllChatListViewController() = default;

}  // namespace qv
