/*
 * Derives a type's short name from its type_info by demangling it, then dropping template
 * arguments and enclosing scopes.
 */
#include "simcore/object_name.h"

#include <cxxabi.h>

#include <cstdlib>

namespace simcore {

std::string demangle(const char* mangled) {
  int status = 0;
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // A name that cannot be demangled is returned as it came.
  if (status != 0 || plain == nullptr) return mangled;
  std::string out(plain);
  // __cxa_demangle allocates its result with malloc, so it is freed here, after the copy.
  std::free(plain);
  return out;
}

std::string lastNameComponent(const std::string& qualifiedName) {
  // Drop template arguments, keeping track of nesting, and remember where the
  // last top-level "::" ended.
  std::string plain;
  int depth = 0;
  for (char c : qualifiedName) {
    if (c == '<') {
      ++depth;
    } else if (c == '>') {
      --depth;
    } else if (depth == 0) {
      plain += c;
    }
  }
  // For a::Box<b::Item> the text left is a::Box, which gives Box.
  const auto pos = plain.rfind("::");
  return pos == std::string::npos ? plain : plain.substr(pos + 2);
}

std::string objectName(const std::type_info& type) { return lastNameComponent(demangle(type.name())); }

}  // namespace simcore
