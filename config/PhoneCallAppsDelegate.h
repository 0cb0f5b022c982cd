#pragma once
// Told when a call attempt has ended with a URL opened, a fallback tried or the no-application
// alert shown; not told when the person cancelled the choice or the call-recording question,
// nor when the number could not be dialled. Main thread.

namespace qv {

class PhoneCallAppsDelegate {
public:
    virtual ~PhoneCallAppsDelegate() = default;
    virtual void callPhoneFinish() = 0;
};

}  // namespace qv
