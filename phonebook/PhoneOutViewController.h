#pragma once
// The history of outgoing calls (log type 20): the first tab of the phone-book tab bar. Titled "word_call_in_history"
// as the design has it (the string table gives the words of this list). Everything else is
// CallHistoryList's. Main thread only.

#include "phonebook/CallHistoryList.h"

#include <memory>

namespace qv {

class PhoneOutViewController final : public CallHistoryList {
public:
    static const Direction& kind();
    // initWithNibName:bundle:
    static std::shared_ptr<PhoneOutViewController> create();

private:
    PhoneOutViewController() : CallHistoryList(kind()) {}
};

}  // namespace qv
