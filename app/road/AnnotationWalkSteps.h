#pragma once
// The steps the annotations walk offers for the annotation editor (`do NAME ARGUMENT` lines):
//   notes-curve X1 Y1 X2 Y2   one finger from a window point to another along an arc that bulges
//                             upwards by a third of their distance (a straight drag draws a
//                             straight curve)
//   notes-type TEXT           types into the text editor on screen, its text view taking the
//                             keyboard as a tap on it would
// Main thread only.

#include "platform/ui/DriverScriptRunner.h"

namespace pf {
class Driver;
}

namespace qv {

class AnnotationWalkSteps {
public:
    AnnotationWalkSteps() = delete;
    static void add(pf::DriverScriptRunner::Options& options, pf::Driver& driver);
};

}  // namespace qv
