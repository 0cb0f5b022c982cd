#pragma once
// A screen's say over editing in a text view. Ranges count UTF-16 code units.

#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TextInputTraits.h"

#include <string>

namespace pf {

class TextView;

class TextViewDelegate : public ScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(TextView& /*view*/) { return true; }
    virtual void textViewDidBeginEditing(TextView& /*view*/) {}
    virtual bool textViewShouldEndEditing(TextView& /*view*/) { return true; }
    virtual void textViewDidEndEditing(TextView& /*view*/) {}
    virtual bool shouldChangeTextInRange(TextView& /*view*/, TextRange /*range*/, const std::string& /*replacement*/) {
        return true;
    }
    // After a change a person made (not after setText).
    virtual void textViewDidChange(TextView& /*view*/) {}
    virtual void textViewDidChangeSelection(TextView& /*view*/) {}
};

}  // namespace pf
