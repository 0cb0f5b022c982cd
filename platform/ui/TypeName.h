#pragma once
// The name of a class without its namespaces ("pf::Window" → "Window"), for titles, dumps and
// diagnostics.

#include <string>
#include <typeinfo>

namespace pf {

std::string unqualifiedTypeName(const std::type_info& type);

}  // namespace pf
