// Fuzzes the value notation of scenario arguments: splitting a line into
// tokens, reading a value, and reading a value as each Tovi type. Besides
// crashes and sanitizer reports it fails when what a reader accepted does not
// survive being written and read again, or when a text is written as
// something other than valid UTF-8.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "simcore/notation.h"
#include "tovi/notation.h"

namespace {

void require(bool condition, const char* what, const std::string& input) {
  if (condition) return;
  std::fprintf(stderr, "fuzz_notation: %s for input [%s]\n", what, input.c_str());
  std::abort();
}

// A value of type T read from VALUE is written and read back unchanged.
template <class T>
void roundTrip(const simcore::Value& value, const std::string& input) {
  T typed;
  try {
    typed = tovisim::parse<T>(value);
  } catch (const simcore::ParseError&) {
    return;
  }
  const std::string written = tovisim::format(typed);
  require(simcore::validUtf8(written) == written, "a typed value written as invalid UTF-8", input);
  simcore::Value again;
  try {
    again = simcore::parseValue(written);
  } catch (const simcore::ParseError&) {
    require(false, "a written typed value does not read back", input);
  }
  require(tovisim::format(tovisim::parse<T>(again)) == written, "a typed value changed in its round trip", input);
}

void readAsEveryType(const simcore::Value& value, const std::string& input) {
  roundTrip<std::int32_t>(value, input);
  roundTrip<bool>(value, input);
  roundTrip<std::string>(value, input);
  roundTrip<tovi::CounterId>(value, input);
  roundTrip<tovi::Counter>(value, input);
  roundTrip<tovi::KestroCounterMapping>(value, input);
  roundTrip<tovi::CombinedCounters>(value, input);
  roundTrip<tovi::KestroTotalCounter>(value, input);
  roundTrip<tovi::DateTime>(value, input);
  roundTrip<tovi::EngineSessionIdentifier>(value, input);
  roundTrip<tovi::SettingItem>(value, input);
  roundTrip<tovi::GeneralInfo>(value, input);
  roundTrip<tovi::PrintEngineStateInfo>(value, input);
  roundTrip<tovi::ModuleStatus>(value, input);
  roundTrip<tovi::WasteContainerDetails>(value, input);
  roundTrip<tovi::SwdlProgress>(value, input);
  roundTrip<tovi::PossibleValues>(value, input);
  roundTrip<tovi::ConsumableStateInfo>(value, input);
  roundTrip<tovi::ItemValueList>(value, input);
  roundTrip<tovi::SerialBilling>(value, input);
  roundTrip<std::vector<std::string>>(value, input);
  roundTrip<std::vector<tovi::SettingItem>>(value, input);
  roundTrip<std::vector<tovi::KestroTotalCounter>>(value, input);
}

void readValue(const std::string& input) {
  simcore::Value value;
  try {
    value = simcore::parseValue(input);
  } catch (const simcore::ParseError&) {
    return;
  }
  const std::string written = value.describe();
  simcore::Value again;
  try {
    again = simcore::parseValue(written);
  } catch (const simcore::ParseError&) {
    require(false, "a written value does not read back", input);
  }
  require(again.describe() == written, "a value changed in its round trip", input);
  if (value.kind == simcore::Value::Kind::Text) {
    const std::string quoted = simcore::formatText(value.text);
    require(simcore::validUtf8(quoted) == quoted, "a text written as invalid UTF-8", input);
  }
  readAsEveryType(value, input);
}

void splitLine(const std::string& input) {
  try {
    for (const std::string& token : simcore::splitTokens(input)) readValue(token);
  } catch (const simcore::ParseError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  readValue(input);
  splitLine(input);
  require(simcore::validUtf8(simcore::formatText(input)) == simcore::formatText(input),
          "a text written as invalid UTF-8", input);
  return 0;
}
