#pragma once
// Random (version 4) UUIDs in the platform's text form: upper-case, canonical,
// "XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX".

#include <string>

namespace pf {

class Uuid {
public:
    static std::string make();
};

}  // namespace pf
