#pragma once
// Loads the module library as the controller's module host does and finds
// the module object through the library's export GetVardoModule.
//
// The library stays loaded for the rest of the process: the simulator ends
// without unloading it, as a host process does. The active object the
// library makes as it loads (its module object's) is kept, without owning
// it, for the gates.
//
// Threads: used by the scenario thread only.

#include <memory>
#include <string>

#include "activeobject/IActiveObject.h"
#include "sim_library_loader.h"
#include "vardo/module.h"

namespace zelksim {

class ModuleHost {
public:
  static constexpr const char* kModuleName = "ZELK Module";

  // Loads the library at the path and asks it for the module named
  // kModuleName; false, with error() telling why, when either fails.
  bool load(const std::string& path);

  vardo::Module* module() const { return mModule; }
  // What the loaded library's GetVardoModule answers for NAME (null for a
  // name it does not know, or when no library is loaded).
  vardo::Module* find(const std::string& name) const;
  const std::string& error() const { return mError; }
  // The first active object the library made as it loaded; empty when it
  // made none.
  const std::weak_ptr<IActiveObject>& moduleActiveObject() const { return mModuleActiveObject; }

private:
  using Entry = vardo::Module*(const std::string&);

  LibraryLoader mLoader;
  Entry* mEntry = nullptr;
  vardo::Module* mModule = nullptr;
  std::weak_ptr<IActiveObject> mModuleActiveObject;
  std::string mError;
};

}  // namespace zelksim
