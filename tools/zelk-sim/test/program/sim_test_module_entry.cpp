// The export of the simulator's test module libraries: each library holds
// one static module object of its own, under the name the host asks for.

#include "vardo/module_entry.h"

#if defined(_WIN32)
#define SIM_MODULE_EXPORT __declspec(dllexport)
#else
#define SIM_MODULE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" SIM_MODULE_EXPORT vardo::Module* GetVardoModule(const std::string& name) {
  return vardo::Module::GetModule(name);
}
