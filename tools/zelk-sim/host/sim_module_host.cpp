/*
 * Opens the module library, takes its entry function and asks that for the module, stopping with
 * an error text at the first step that fails.
 */
#include "sim_module_host.h"

#include "activeobject/touch_recorder.h"
#include "vardo/module_entry.h"

namespace zelksim {

bool ModuleHost::load(const std::string& path) {
  // Results of an earlier load are dropped first, because open() closes the library they came
  // from.
  mModule = nullptr;
  mEntry = nullptr;
  mModuleActiveObject.reset();
  {
    // Lives only around the open, so that just what loading touches is recorded.
    const activeobject::TouchRecorder recorder;
    if (!mLoader.open(path)) {
      mError = mLoader.error();
      return false;
    }
    if (!recorder.touched().empty()) mModuleActiveObject = recorder.touched().front();
  }
  mEntry = mLoader.function<Entry>(VARDO_ENTRY_NAME);
  if (mEntry == nullptr) {
    mError = path + ": " + mLoader.error();
    return false;
  }
  mModule = mEntry(kModuleName);
  if (mModule == nullptr) {
    mError = path + ": " + VARDO_ENTRY_NAME + " knows no module named \"" + kModuleName + "\"";
    return false;
  }
  return true;
}

vardo::Module* ModuleHost::find(const std::string& name) const { return mEntry ? mEntry(name) : nullptr; }

}  // namespace zelksim
