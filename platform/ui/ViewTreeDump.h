#pragma once
// A text picture of a view tree, one view per line, indented by depth:
//   Class (x,y,w,h) tag=N label="…" text="…" hidden alpha=A <state>
// Only what is set is written; children of hidden views are left out. Stable across runs, so
// tests compare it with an expected text.

#include <string>

namespace pf {

class View;

class ViewTreeDump {
public:
    static std::string dump(const View& view);
    // One view's line without indentation or children.
    static std::string describe(const View& view);
    // A number as the dump writes it: up to six significant digits, no trailing zeros.
    static std::string number(double value);
};

}  // namespace pf
