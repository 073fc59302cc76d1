#include "sim_event_threads.h"

#include "registry/stand_ins.h"

namespace zelksim {

const std::vector<std::string>& eventThreadNames() {
  static const std::vector<std::string> names = registry::eventThreadNames();
  return names;
}

simcore::EventThread* findEventThread(const std::string& name) { return registry::eventThread(name); }

}  // namespace zelksim
