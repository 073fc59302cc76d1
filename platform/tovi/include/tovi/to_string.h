#pragma once
// Trace texts of Tovi values and the CleanMode stream operators, which write
// and read the decimal value ("2").

#include <iosfwd>
#include <string>
#include <vector>

#include "tovi/types.h"

namespace tovi {

std::string ToString(const CombinedCounters& counters);
std::string ToString(const ItemValueList& values);
std::string ToString(const std::vector<KestroCounterMapping>& mappings);
std::string ToString(CounterId id);
std::string ToString(ScannerState state);
std::string ToString(Units unit);

std::ostream& operator<<(std::ostream& out, CleanMode mode);
// Reads a decimal integer into mode; sets failbit (mode unchanged) when the
// text holds none or it does not fit 32 bits.
std::istream& operator>>(std::istream& in, CleanMode& mode);

}  // namespace tovi
