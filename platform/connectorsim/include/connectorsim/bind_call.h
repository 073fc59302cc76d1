#pragma once
// Turns a callback operation named in a scenario, with its arguments in
// notation, into a call of the matching member function of a subscriber.

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "simcore/notation.h"
#include "tovi/notation.h"

namespace connectorsim {

template <class T>
using Delivery = std::function<void(T&)>;

namespace detail {

template <class P>
P readArgument(const std::string& operation, const std::vector<simcore::Value>& args, std::size_t index) {
  try {
    return tovisim::parse<P>(args[index]);
  } catch (const std::exception& e) {
    throw std::invalid_argument(operation + ": argument " + std::to_string(index + 1) + ": " + e.what());
  }
}

template <class T, class... P, std::size_t... I>
Delivery<T> bind(void (T::*method)(P...), const std::string& operation, const std::vector<simcore::Value>& args,
                 std::index_sequence<I...>) {
  (void)operation;  // unused when the operation takes no arguments
  (void)args;
  // Braced initialisation converts the arguments in order, first to last.
  std::tuple<std::decay_t<P>...> values{readArgument<std::decay_t<P>>(operation, args, I)...};
  return [method, values](T& target) { std::apply([&](const auto&... v) { (target.*method)(v...); }, values); };
}

}  // namespace detail

// The call of METHOD with ARGS converted to its parameter types. Throws
// std::invalid_argument when the count or a value does not fit.
template <class T, class... P>
Delivery<T> bindCall(void (T::*method)(P...), const std::string& operation, const std::vector<simcore::Value>& args) {
  if (args.size() != sizeof...(P)) {
    throw std::invalid_argument(operation + " takes " + std::to_string(sizeof...(P)) + " argument(s), got " +
                                std::to_string(args.size()));
  }
  return detail::bind(method, operation, args, std::index_sequence_for<P...>{});
}

}  // namespace connectorsim
