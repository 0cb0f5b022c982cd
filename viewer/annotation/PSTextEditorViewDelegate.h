#pragma once
// What the text annotation editor reads its starting settings from and hands its result to: the
// viewer, which keeps them as the tool bar's text settings and passes the text to the current
// page. Main thread only.

#include "platform/graphics/Color.h"
#include "platform/ui/Screen.h"

#include <cstdint>
#include <string>

namespace qv {

class PSTextEditorViewDelegate {
public:
    virtual ~PSTextEditorViewDelegate() = default;
    virtual int64_t getPSDrawTextTypeForTextEditor() const = 0;
    virtual double getPSDrawTextSizeForTextEditor() const = 0;
    virtual pf::Color getPSDrawColorForTextEditor() const = 0;
    virtual pf::Color getPSDrawTextBackColorForTextEditor() const = 0;
    virtual void setPSDrawTextTypeForTextEditor(int64_t type) = 0;
    virtual void setPSDrawTextSizeForTextEditor(double size) = 0;
    virtual void setPSDrawColorForTextEditor(const pf::Color& color) = 0;
    virtual void setPSDrawTextBackColorForTextEditor(const pf::Color& color) = 0;
    // The text exactly as typed, also when empty.
    virtual void showCurrentEditingTextShowView(const std::string& text) = 0;
    // Where the picker dialogs start turned.
    virtual pf::InterfaceOrientation getPDFViewControllerInterfaceOrientation() const = 0;
};

}  // namespace qv
