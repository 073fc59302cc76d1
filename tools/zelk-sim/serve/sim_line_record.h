#pragma once
// A transcript line in text form read back into a PanelRecord: the kind, the
// actor words its kind has, the operation, the arguments and the result.

#include <string>

#include "sim_panel_record.h"

namespace zelksim {

class LineRecord {
public:
  // Parts that are no value of the notation are left out.
  static PanelRecord read(const std::string& line);
};

}  // namespace zelksim
