#pragma once
// The history of incoming calls (log type 19): the second tab, when the edition shows incoming history of the phone-book tab bar. Titled "word_call_out_history"
// as the design has it (the string table gives the words of this list). Everything else is
// CallHistoryList's. Main thread only.

#include "phonebook/CallHistoryList.h"

#include <memory>

namespace qv {

class PhoneInViewController final : public CallHistoryList {
public:
    static const Direction& kind();
    // initWithNibName:bundle:
    static std::shared_ptr<PhoneInViewController> create();

private:
    PhoneInViewController() : CallHistoryList(kind()) {}
};

}  // namespace qv
