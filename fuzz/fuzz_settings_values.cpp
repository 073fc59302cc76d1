// Fuzzes the settings registry's value conversions: the input is a value text
// set on a key of each type the module's keys have (32-bit integer, bool,
// text, cleaning mode), through the registry's public operations. A text the
// key's type does not hold is reported and changes nothing; a text it holds
// gives a value whose text, set again, gives the same value and text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "fenrowi/fenrow.h"
#include "pell/capture.h"
#include "tovi/to_string.h"
#include "tovi/types.h"

namespace {

template <class T>
struct Accessor {
  T value{};
  T get() const { return value; }
  void set(T newValue) { value = newValue; }
};

struct TextAccessor {
  std::string value;
  std::string get() const { return value; }
  void set(const std::string& newValue) { value = newValue; }
};

void require(bool condition, const char* what, const std::string& key, const std::string& input) {
  if (condition) return;
  std::fprintf(stderr, "fuzz_settings_values: %s: %s for input [%s]\n", key.c_str(), what, input.c_str());
  std::abort();
}

// Sets INPUT on KEY, whose accessor is ACCESSOR, and checks what follows.
template <class Handler>
void check(const std::string& key, Handler& accessor, const std::string& input) {
  pell::Capture capture(0);
  const auto before = accessor.value;
  fenrow::set(key, input);
  if (!capture.diags().empty()) {
    require(accessor.value == before, "a rejected text changed the value", key, input);
    return;
  }
  const auto value = accessor.value;
  const std::string text = fenrow::get(key);
  fenrow::set(key, text);
  require(capture.diags().empty(), "the text of an accepted value is rejected", key, input);
  require(accessor.value == value, "the value changed when its own text was set", key, input);
  require(fenrow::get(key) == text, "the text changed when it was set again", key, input);
}

template <class Handler>
std::shared_ptr<Handler> registered(const std::string& key) {
  auto accessor = std::make_shared<Handler>();
  fenrow::registerAccessors(key, accessor, &Handler::get, &Handler::set);
  return accessor;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto integer = registered<Accessor<std::int32_t>>("fuzz:integer");
  static const auto flag = registered<Accessor<bool>>("fuzz:bool");
  static const auto text = registered<TextAccessor>("fuzz:text");
  static const auto mode = registered<Accessor<tovi::CleanMode>>("fuzz:cleanmode");

  const std::string input(reinterpret_cast<const char*>(data), size);
  check("fuzz:integer", *integer, input);
  check("fuzz:bool", *flag, input);
  check("fuzz:text", *text, input);
  check("fuzz:cleanmode", *mode, input);
  return 0;
}
