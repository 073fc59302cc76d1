/*
 * Starts the program's own executable and passes on the status of the child; a std::runtime_error
 * on the way becomes a message and status 2.
 */
#include "sim_self_child.h"

#include <iostream>
#include <stdexcept>

#include "sim_child_process.h"
#include "sim_library_loader.h"

namespace zelksim {

int runSelfAsChild(const std::vector<std::string>& arguments, std::ostream& errors) {
  constexpr int kUsage = 2;
  std::cout.flush();
  errors.flush();
  try {
    return runChildProcess(executablePath(), arguments);
  } catch (const std::runtime_error& e) {
    errors << "zelk-sim: " << e.what() << std::endl;
    return kUsage;
  }
}

}  // namespace zelksim
