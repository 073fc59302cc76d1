#pragma once
// An operation's signature (simcore/signature.h) taken from the types of its
// arguments: each argument's example is its type's default value as the
// notation writes it, its shape is read from that.

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "simcore/notation.h"
#include "simcore/signature.h"
#include "tovi/notation.h"

namespace connectorsim {

// The shape of a value in the notation.
inline std::string shapeOf(const simcore::Value& value) {
  switch (value.kind) {
    case simcore::Value::Kind::Integer:
      return "INT";
    case simcore::Value::Kind::Boolean:
      return "BOOL";
    case simcore::Value::Kind::Text:
      return "TEXT";
    case simcore::Value::Kind::Word:
      return value.text;
    case simcore::Value::Kind::Null:
      return "null";
    case simcore::Value::Kind::List:
      return value.items.empty() ? "[...]" : "[" + shapeOf(value.items.front()) + ",...]";
    case simcore::Value::Kind::Record: {
      std::string text;
      for (const auto& [field, fieldValue] : value.fields) {
        text += (text.empty() ? "" : ",") + field + '=' + shapeOf(fieldValue);
      }
      return "{" + text + "}";
    }
  }
  return "?";
}

// The example of parameter type P: its default value, as written.
template <class P>
std::string exampleOf() {
  return tovisim::format(std::decay_t<P>{});
}

// Adds P's shape and example to SIGNATURE.
template <class P>
void addArgument(simcore::Signature& signature) {
  const std::string example = exampleOf<P>();
  signature.examples.push_back(example);
  signature.shapes.push_back(shapeOf(simcore::parseValue(example)));
}

// The signature of an operation whose written arguments are of types P.
template <class... P>
simcore::Signature signatureOf(std::string name) {
  simcore::Signature signature{std::move(name), {}, {}};
  (addArgument<P>(signature), ...);
  return signature;
}

}  // namespace connectorsim
