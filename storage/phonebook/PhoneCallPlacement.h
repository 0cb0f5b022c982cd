#pragma once
// The steps of a call after its method was chosen (installed as CallPlacementSeam's placer):
//
//   method's URL opens?  ── yes ─> look up, log under the method's key, open it     (a)
//          │ no
//   errorDisplay != 0 ───> "tel://<number>" opens? yes: look up, log under the
//          │                standard telephone's key, open it; no: nothing more      (b)
//   errorDisplay == 0 ───> the alert "message_call_phone_no_app_error", no log       (c)
//
// then callPhoneFinish to the delegate, if it is still there. A URL that is not valid counts
// as one no application opens. A call is logged only when a URL was opened.
//
// The name: the number is looked up in the company phone book (search type 2). A contact
// found gives its full name; none found (9) or a look-up that gave up gives the localised
// "call_history_unknown_ipphone"; the refusals 8, 16, 19, 21, 25, 26, 27, 30 and 31 leave
// the call unlogged; any other answer keeps the name passed in. A name that is blank after
// all becomes "call_history_unknown_ipphone". The hub logs the call (savePhoneOutOnLine:
// first in its history at once, uploaded on a global queue), and the URL opens without
// waiting for the upload.
//
// Main thread: the look-up waits for the server while the main run loop turns.

#include "config/CallPlacementSeam.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class PhoneCallPlacement {
public:
    PhoneCallPlacement() = delete;

    static constexpr std::string_view kStandardMethodKey = "UK_word_call_with_sandard";
    static constexpr std::string_view kTelephoneTemplate = "tel://%@";
    static constexpr int64_t kPhoneBookSearch = 2;

    static void place(const CallPlacementSeam::Call& call);

    // The name the call is logged with; nothing when the call must stay unlogged.
    static std::optional<std::string> nameToLog(const std::optional<std::string>& name, const std::string& number);

private:
    static void openAndLog(const CallPlacementSeam::Call& call, const std::string& url, std::string_view methodKey);
};

}  // namespace qv
