#pragma once
// Binds an interface operation, named in a scenario line, to its arguments in
// the value notation: the arguments are read into the operation's parameter
// types when the line is prepared (so a line whose arguments do not fit runs
// nothing), and the call is made later on a target object. Client arguments
// (shared pointers to a Tovi client interface) are not written in the
// scenario: the handle's recording client of the matching role fills them.
//
// Every check throws simcore::ParseError naming the operation, the argument
// and what was expected.

#include <any>
#include <cstddef>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "connectorsim/signature.h"
#include "sim_client_handle.h"
#include "simcore/notation.h"
#include "simcore/object_name.h"
#include "tovi/counters.h"
#include "tovi/machine.h"
#include "tovi/notation.h"
#include "tovi/printer.h"
#include "tovi/scanner.h"

namespace zelksim {

// What a call returned: nothing, or a value with its transcript text.
struct CallResult {
  bool hasResult = false;
  std::string text;  // the value in the notation; server objects as <Name> or null
  std::any value;    // the value itself
};

// The recording-client role that fills a client argument of interface C.
// CALL_ROLE is the role of the server called, which decides for the counter
// clients (counters-printer or counters-scanner).
template <class C>
struct ClientArgumentRole : std::false_type {};

#define ZELK_SIM_CLIENT_ROLE(Interface, roleName)                  \
  template <>                                                      \
  struct ClientArgumentRole<Interface> : std::true_type {          \
    static std::string of(const std::string&) { return roleName; } \
  }

ZELK_SIM_CLIENT_ROLE(tovi::IPrinterStatusClient, "printer");
ZELK_SIM_CLIENT_ROLE(tovi::IScannerStatusClient, "scanner");
ZELK_SIM_CLIENT_ROLE(tovi::IFinishingClient, "finishing");
ZELK_SIM_CLIENT_ROLE(tovi::ICleaningClient, "cleaning");
ZELK_SIM_CLIENT_ROLE(tovi::IDfdSettingsClient, "dfd");
ZELK_SIM_CLIENT_ROLE(tovi::IConsumableClient, "consumable");
ZELK_SIM_CLIENT_ROLE(tovi::ISwdlClient, "swdl");
ZELK_SIM_CLIENT_ROLE(tovi::IEngineBackupClient, "backup");
ZELK_SIM_CLIENT_ROLE(tovi::IEngineSessionIdentifierClient, "sessionid");
ZELK_SIM_CLIENT_ROLE(tovi::IColorCalibrationClient, "colorcalibration-client");

#undef ZELK_SIM_CLIENT_ROLE

template <>
struct ClientArgumentRole<tovi::ICounterClient> : std::true_type {
  static std::string of(const std::string& callRole) { return callRole; }
};

template <class T>
struct IsClientArgument : std::false_type {};
template <class C>
struct IsClientArgument<std::shared_ptr<C>> : ClientArgumentRole<C> {};

// How many arguments the scenario writes for parameters P: all but the
// client arguments.
template <class... P>
constexpr std::size_t writtenArgumentCount() {
  return (std::size_t{0} + ... + (IsClientArgument<std::decay_t<P>>::value ? 0 : 1));
}

// Argument INDEX of ARGS read as a T.
template <class T>
T readArgument(const std::string& operation, const std::vector<simcore::Value>& args, std::size_t index) {
  try {
    return tovisim::parse<T>(args[index]);
  } catch (const simcore::ParseError& e) {
    throw simcore::ParseError(operation + ": argument " + std::to_string(index + 1) + ": " + e.what());
  }
}

inline void checkArgumentCount(const std::string& operation, std::size_t expected, std::size_t given) {
  if (given != expected) {
    throw simcore::ParseError(operation + " takes " + std::to_string(expected) + " argument(s), got " +
                              std::to_string(given));
  }
}

// Throws unless ARGS fit the parameters of METHOD, one written value each.
template <class T, class R, class... P>
void checkArguments(R (T::*)(P...), const std::string& operation, const std::vector<simcore::Value>& args) {
  checkArgumentCount(operation, sizeof...(P), args.size());
  std::size_t index = 0;
  (void)index;  // unused when the operation takes no arguments
  ((void)readArgument<std::decay_t<P>>(operation, args, index++), ...);
}

// Adds P's shape and example to SIGNATURE unless P is a client argument.
template <class P>
void addWrittenArgument(simcore::Signature& signature) {
  if constexpr (!IsClientArgument<P>::value) connectorsim::addArgument<P>(signature);
}

// The signature of an operation with parameters P, as a scenario writes it.
template <class... P>
simcore::Signature writtenSignature(std::string name) {
  simcore::Signature signature{std::move(name), {}, {}};
  (addWrittenArgument<std::decay_t<P>>(signature), ...);
  return signature;
}

namespace detail {

// One argument of a bound call: a value read from the scenario, or the role
// of the recording client that fills it when the call is made.
template <class T, bool Client = IsClientArgument<T>::value>
struct ArgumentSlot {
  T value;
  const T& get(ClientHandle&) const { return value; }
};

template <class T>
struct ArgumentSlot<T, true> {
  std::string role;
  T get(ClientHandle& handle) const { return handle.clientAs<typename T::element_type>(role); }
};

template <class T>
ArgumentSlot<T> makeSlot(const std::string& operation, const std::vector<simcore::Value>& args, std::size_t& next,
                         const std::string& callRole) {
  if constexpr (IsClientArgument<T>::value) {
    return ArgumentSlot<T>{ClientArgumentRole<typename T::element_type>::of(callRole)};
  } else {
    const std::size_t index = next++;
    return ArgumentSlot<T>{readArgument<T>(operation, args, index)};
  }
}

template <class T>
std::string resultText(const std::shared_ptr<T>& object) {
  return simcore::objectRef(object);
}

template <class T>
std::string resultText(const T& value) {
  return tovisim::format(value);
}

}  // namespace detail

// An operation bound to its arguments, ready to run on a target of type I.
template <class I>
using BoundCall = std::function<CallResult(I& target, ClientHandle& handle)>;

// Binds METHOD to ARGS (the written arguments, in order). Throws ParseError
// when their count or a value does not fit.
template <class I, class R, class... P>
BoundCall<I> bindOperation(R (I::*method)(P...), const std::string& operation, const std::vector<simcore::Value>& args,
                           const std::string& callRole) {
  checkArgumentCount(operation, writtenArgumentCount<P...>(), args.size());
  std::size_t next = 0;
  (void)next;  // unused when the operation takes no arguments
  // Braced initialisation reads the arguments in order, first to last.
  std::tuple<detail::ArgumentSlot<std::decay_t<P>>...> slots{
      detail::makeSlot<std::decay_t<P>>(operation, args, next, callRole)...};
  return [method, slots](I& target, ClientHandle& handle) {
    return std::apply(
        [&](const auto&... slot) {
          if constexpr (std::is_void_v<R>) {
            (target.*method)(slot.get(handle)...);
            return CallResult{};
          } else {
            R result = (target.*method)(slot.get(handle)...);
            std::string text = detail::resultText(result);
            return CallResult{true, std::move(text), std::any(std::move(result))};
          }
        },
        slots);
  };
}

}  // namespace zelksim
