#include "tovi/to_string.h"

#include <istream>
#include <ostream>

// Trace texts are short: a counter is "id:value", a Kestro mapping
// "kestroId->counterId", an enumeration its number.

namespace tovi {
namespace {

template <class T, class Format>
std::string bracketed(const std::vector<T>& items, Format formatItem) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ",";
    out += formatItem(items[i]);
  }
  return out + "]";
}

std::string number(std::int32_t value) { return std::to_string(value); }

std::string counterText(const Counter& counter) { return ToString(counter.getId()) + ":" + number(counter.getValue()); }

std::string mappingText(const KestroCounterMapping& mapping) {
  return number(mapping.getKestroCounterId()) + "->" + ToString(mapping.getCounterId());
}

// Sets decimal reading and writing on a stream for one operation and puts the
// caller's number base back afterwards, also when the operation throws.
class DecimalBase {
public:
  explicit DecimalBase(std::ios_base& stream)
      : mStream(stream), mSaved(stream.setf(std::ios_base::dec, std::ios_base::basefield)) {}
  ~DecimalBase() { mStream.setf(mSaved, std::ios_base::basefield); }
  DecimalBase(const DecimalBase&) = delete;
  DecimalBase& operator=(const DecimalBase&) = delete;

private:
  std::ios_base& mStream;
  std::ios_base::fmtflags mSaved;
};

}  // namespace

std::string ToString(const CombinedCounters& counters) {
  return "billing " + bracketed(counters.getBillingCounters(), counterText) + " day " +
         bracketed(counters.getDayCounters(), counterText) + " kestro " +
         bracketed(counters.getKestroCounterMappings(), mappingText);
}

std::string ToString(const ItemValueList& values) { return bracketed(values.getValues(), number); }

std::string ToString(const std::vector<KestroCounterMapping>& mappings) { return bracketed(mappings, mappingText); }

std::string ToString(CounterId id) { return number(static_cast<std::int32_t>(id)); }

std::string ToString(ScannerState state) { return number(static_cast<std::int32_t>(state)); }

std::string ToString(Units unit) { return number(static_cast<std::int32_t>(unit)); }

std::ostream& operator<<(std::ostream& out, CleanMode mode) {
  const DecimalBase decimal(out);
  return out << static_cast<std::int32_t>(mode);
}

std::istream& operator>>(std::istream& in, CleanMode& mode) {
  const DecimalBase decimal(in);
  // The standard extraction sets failbit both when no number starts here and
  // when the number does not fit; only a complete read changes the mode.
  std::int32_t value = 0;
  if (in >> value) mode = static_cast<CleanMode>(value);
  return in;
}

}  // namespace tovi
