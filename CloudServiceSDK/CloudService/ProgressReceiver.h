#pragma once
// Receives the progress of a running transfer, as a fraction from 0 to 1.

namespace qv {

class ProgressReceiver {
public:
    virtual ~ProgressReceiver() = default;
    virtual void setProgress(float fraction) = 0;
};

}  // namespace qv
