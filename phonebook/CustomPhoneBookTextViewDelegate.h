#pragma once
// The owner of a growing text view: re-stacks whatever lies around it after its height changed.
// Main thread only.

namespace qv {

class CustomPhoneBookTextViewDelegate {
public:
    virtual ~CustomPhoneBookTextViewDelegate() = default;
    virtual void layoutALLViews() = 0;
};

}  // namespace qv
