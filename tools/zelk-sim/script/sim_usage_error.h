#pragma once
// A scenario line or an option that the simulator cannot use: a usage error.
// The message says what was expected; the runner adds file and line. It ends
// the simulator with status 2.

#include <stdexcept>

namespace zelksim {

class UsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

}  // namespace zelksim
