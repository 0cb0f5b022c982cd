#pragma once
// The captions of the phone book's forms (the contact and group editors): 14-point black text
// on clear, a line 20 points high reaching 10 points short of the screen's right edge.

#include <memory>
#include <string>

namespace pf {
class Label;
}  // namespace pf

namespace qv {

std::shared_ptr<pf::Label> formCaption(const std::string& text, double left, double top);

}  // namespace qv
