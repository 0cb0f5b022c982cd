/*
 * Paints the separator in its constructor and leaves position and size to the owner.
 */
#include "common/QVBackViewLine.h"

namespace qv {

QVBackViewLine::QVBackViewLine(pf::Rect frame) : pf::View(frame) { setBackgroundColor(pf::Color::fromRgb255(188, 187, 193)); }

std::shared_ptr<QVBackViewLine> QVBackViewLine::createNewQVBackViewLine() { return std::make_shared<QVBackViewLine>(); }

}  // namespace qv
