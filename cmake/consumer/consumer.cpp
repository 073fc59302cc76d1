// Loads the installed module library, finds the module through its export and
// drives one whole lifecycle, checking that every step is confirmed in order.

#include <dlfcn.h>

#include <iostream>
#include <string>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "simcore/recorder.h"
#include "threadsafety/mutex.h"
#include "vardo/module.h"
#include "vardo/module_entry.h"

int main() {
  void* library = dlopen(ZELK_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::cerr << "consumer: cannot load " << ZELK_MODULE_PATH << ": " << dlerror() << '\n';
    return 1;
  }
  auto entry = reinterpret_cast<GetVardoModuleFunction>(dlsym(library, VARDO_ENTRY_NAME));
  if (entry == nullptr) {
    std::cerr << "consumer: no " << VARDO_ENTRY_NAME << " in " << ZELK_MODULE_PATH << '\n';
    return 1;
  }
  vardo::Module* module = entry("ZELK Module");
  if (module == nullptr) {
    std::cerr << "consumer: no module named \"ZELK Module\"\n";
    return 1;
  }

  // The confirmations come from the module's own thread.
  threadsafety::Mutex mutex;
  std::vector<std::string> confirmations;
  simcore::setRecorder([&](const std::string& line) {
    threadsafety::MutexLock lock(mutex);
    if (line.rfind("host confirm ", 0) == 0) confirmations.push_back(line);
  });
  module->registerModule();
  module->connectModule();
  module->prepareModule();
  module->stopModule();
  module->disconnectModule();
  module->terminateModule();
  activeobject::waitAllIdle();
  simcore::setRecorder(nullptr);

  const std::vector<std::string> expected = {"host confirm registerModule",   "host confirm connectModule",
                                             "host confirm prepareModule",    "host confirm stopModule",
                                             "host confirm disconnectModule", "host confirm terminateModule"};
  for (const std::string& line : confirmations) std::cout << line << '\n';
  if (confirmations != expected) {
    std::cerr << "consumer: the lifecycle was not confirmed step by step\n";
    return 1;
  }
  std::cout << "consumer: " << module->name() << " ran its lifecycle\n";
  return 0;
}
