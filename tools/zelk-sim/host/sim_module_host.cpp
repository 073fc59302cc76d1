#include "sim_module_host.h"

#include "vardo/module_entry.h"

namespace zelksim {

bool ModuleHost::load(const std::string& path) {
  mModule = nullptr;
  if (!mLoader.open(path)) {
    mError = mLoader.error();
    return false;
  }
  auto* entry = mLoader.function<vardo::Module*(const std::string&)>(VARDO_ENTRY_NAME);
  if (entry == nullptr) {
    mError = path + ": " + mLoader.error();
    return false;
  }
  mModule = entry(kModuleName);
  if (mModule == nullptr) {
    mError = path + ": " + VARDO_ENTRY_NAME + " knows no module named \"" + kModuleName + "\"";
    return false;
  }
  return true;
}

}  // namespace zelksim
