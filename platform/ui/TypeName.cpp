/*
 * Demangles a type's name and keeps what follows the last "::"; if demangling fails, the raw name
 * is used and freeing the null buffer does nothing.
 */
#include "platform/ui/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>

namespace pf {

std::string unqualifiedTypeName(const std::type_info& type) {
    const char* mangled = type.name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    const auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

}  // namespace pf
