#pragma once
// The contact editor, as a placeholder: a screen the photo picker may be opened over. The
// phone-book issue replaces it. Main thread only.

#include "screens/QVViewController.h"

namespace qv {

class PhoneBookEditView : public QVViewController {};

}  // namespace qv
