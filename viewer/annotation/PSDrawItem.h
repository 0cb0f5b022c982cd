#pragma once
// Anything a page's shape list holds and the drawing layer draws: the shapes (PSDrawBaseView
// and its subclasses) and, while a select gesture drags it, the rubber band.
// Main thread only.

namespace pf {
class GraphicsContext;
}  // namespace pf

namespace qv {

class PSDrawItem {
public:
    virtual ~PSDrawItem() = default;
    // Drawing may bring derived state up to date (a text box measures its lines).
    virtual void drawInContext(pf::GraphicsContext& context) = 0;
};

}  // namespace qv
