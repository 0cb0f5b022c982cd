#pragma once
// A view that takes typing while it is first responder (what the keyboard talks to).

#include "platform/ui/TextInputTraits.h"

#include <string>

namespace pf {

class TextInput {
public:
    virtual ~TextInput() = default;
    // Typed or pasted text replacing the selection; false when the input or its delegate refused.
    virtual bool insertText(const std::string& text) = 0;
    // The character before the caret (or the selection); false when nothing was deleted.
    virtual bool deleteBackward() = 0;
    // The return key.
    virtual void pressReturn() = 0;
    virtual bool hasText() const = 0;
    virtual TextInputTraits& textInputTraits() = 0;
};

}  // namespace pf
