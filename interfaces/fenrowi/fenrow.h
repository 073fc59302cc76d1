#pragma once
// The fenrow registry: one table per loaded module from a settings key to a
// text getter and one to a text setter, each entry bound to a typed member
// function of an accessor object that the entry keeps alive.
//
// Threads: any thread may call. One recursive mutex guards both tables and is
// held during every registration, lookup, entry call and clearing, so the
// accessors of all threads run one key at a time; an entry may itself call
// get or set on its own thread.
//
// Value texts: integers in decimal, booleans as "1"/"0", texts unchanged and
// any other type through its stream operators, always in the classic locale
// whatever locale the process has made global (no digit grouping). A setter
// entry reads its value as a stream's formatted input does (leading white
// space skipped, the rest after the value ignored; a text value is the first
// word); a text that holds no value of the setter's type is reported and not
// passed on, except that a blank text gives a text setter the empty word.
// Integers, booleans and words are converted without a stream: the same
// results at a fraction of the cost of building a stream and its locale.

#include <charconv>
#include <cstdint>
#include <functional>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace fenrow {

using GetterEntry = std::function<std::string()>;
using SetterEntry = std::function<void(const std::string& value)>;

// The text the getter of KEY produces. A key without a getter is a contract
// failure "key not found: KEY: [it != getterMapping.end()]".
std::string get(const std::string& key);
// Passes VALUE to the setter of KEY. A key without a setter is a contract
// failure "key not found: KEY: [it != setterMapping.end()]".
void set(const std::string& key, const std::string& value);
// Empties both tables, releasing the entries' accessor objects.
void clear();

// The keys that have a getter, or a setter, in ascending byte order.
std::vector<std::string> readableKeys();
std::vector<std::string> writableKeys();

namespace detail {

// Enter the entry under KEY unless the key already has one; a second
// registration is dropped.
void addGetter(const std::string& key, GetterEntry entry);
void addSetter(const std::string& key, SetterEntry entry);

// The fatal diagnostic for a TEXT that holds no value of KEY's type.
void reportInvalidValue(const std::string& key, const std::string& text);

template <class T>
std::string toText(const T& value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << value;
  return out.str();
}

inline std::string toText(const std::string& value) { return value; }

inline std::string toText(std::int32_t value) {
  char digits[16];
  const char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return std::string(digits, static_cast<std::size_t>(end - digits));
}

inline std::string toText(bool value) { return value ? "1" : "0"; }

// Reads one value as formatted input does; false when the text holds none.
template <class T>
bool fromText(const std::string& text, T& value) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  in >> value;
  return !in.fail();
}

// White space as the classic locale classifies it.
constexpr bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline const char* skipSpace(const char* first, const char* last) {
  while (first != last && isSpace(*first)) ++first;
  return first;
}

// A decimal integer after optional white space and one optional sign; the
// reading stops at the first character that cannot continue it. A text
// without a digit there, or a number outside 32 bits, holds no value.
inline bool fromText(const std::string& text, std::int32_t& value) {
  const char* const last = text.data() + text.size();
  const char* first = skipSpace(text.data(), last);
  // from_chars reads a minus sign itself but no plus sign, and after a plus
  // sign a minus sign is no number.
  if (first != last && *first == '+') {
    ++first;
    if (first != last && *first == '-') return false;
  }
  std::int32_t number = 0;
  if (std::from_chars(first, last, number).ec != std::errc()) return false;
  value = number;
  return true;
}

// A boolean in numeric form: an integer text whose number is 0 or 1.
inline bool fromText(const std::string& text, bool& value) {
  std::int32_t number = 0;
  if (!fromText(text, number) || (number != 0 && number != 1)) return false;
  value = number == 1;
  return true;
}

// A text value is the first word. An empty or blank text gives the empty
// word, which is still passed on: the accessor judges its own words.
inline bool fromText(const std::string& text, std::string& value) {
  const char* const last = text.data() + text.size();
  const char* const first = skipSpace(text.data(), last);
  const char* end = first;
  while (end != last && !isSpace(*end)) ++end;
  value.assign(first, end);
  return true;
}

template <class MemberFunction>
struct SetterArgument;

template <class Class, class Argument>
struct SetterArgument<void (Class::*)(Argument)> {
  using type = std::decay_t<Argument>;
};

template <class Class, class Argument>
struct SetterArgument<void (Class::*)(Argument) noexcept> {
  using type = std::decay_t<Argument>;
};

}  // namespace detail

// Enters under KEY a getter entry that calls GETTER on the object HANDLER
// owns and turns its result into text.
template <class Handler, class Getter>
void registerGetter(const std::string& key, std::shared_ptr<Handler> handler, Getter getter) {
  detail::addGetter(key, [handler, getter]() { return detail::toText(std::invoke(getter, *handler)); });
}

// Enters under KEY a setter entry that reads the setter's argument from the
// value text and calls SETTER on the object HANDLER owns.
template <class Handler, class Setter>
void registerSetter(const std::string& key, std::shared_ptr<Handler> handler, Setter setter) {
  detail::addSetter(key, [key, handler, setter](const std::string& text) {
    typename detail::SetterArgument<Setter>::type value{};
    if (!detail::fromText(text, value)) {
      detail::reportInvalidValue(key, text);
      return;
    }
    std::invoke(setter, *handler, value);
  });
}

template <class Handler, class Getter, class Setter>
void registerAccessors(const std::string& key, std::shared_ptr<Handler> handler, Getter getter, Setter setter) {
  registerGetter(key, handler, getter);
  registerSetter(key, handler, setter);
}

}  // namespace fenrow
