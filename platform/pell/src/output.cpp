#include "output.h"

namespace pell {
namespace detail {

Output& output() {
  static Output* instance = new Output;
  return *instance;
}

}  // namespace detail
}  // namespace pell
