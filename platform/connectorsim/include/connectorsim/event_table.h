#pragma once
// The callback operations of interface T that a simulated library fires by
// name: each entry names one member function of T, and everything else about
// the operation (its parameters, how a scenario's arguments convert to them)
// comes from that member pointer. A library keeps exactly one table per
// callback interface, and every list of the interface's operation names (the
// simulator's checks, the tests' lists) is read from it.

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "connectorsim/bind_call.h"
#include "connectorsim/signature.h"
#include "simcore/notation.h"

namespace connectorsim {

template <class T>
class EventTable {
public:
  using Bind = std::function<Delivery<T>(const std::vector<simcore::Value>& args)>;

  struct Event {
    std::string name;
    Bind bind;
    simcore::Signature signature;
  };

  // The entry of METHOD under NAME (see CONNECTORSIM_EVENT).
  template <class... P>
  static Event event(std::string name, void (T::*method)(P...)) {
    return {name, [name, method](const std::vector<simcore::Value>& args) { return bindCall(method, name, args); },
            signatureOf<P...>(name)};
  }

  // WHAT names the interface in the message of an unknown operation.
  EventTable(std::string what, std::vector<Event> events) : mWhat(std::move(what)), mEvents(std::move(events)) {}

  // The call of OPERATION with ARGS converted to its parameter types. Throws
  // std::invalid_argument for an unknown operation or arguments that do not
  // fit.
  Delivery<T> bind(const std::string& operation, const std::vector<simcore::Value>& args) const {
    for (const Event& event : mEvents) {
      if (event.name == operation) return event.bind(args);
    }
    throw std::invalid_argument("unknown " + mWhat + " operation: " + operation);
  }

  // Every operation, in table order.
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const Event& event : mEvents) all.push_back(event.name);
    return all;
  }

  // How every operation is written, in table order.
  std::vector<simcore::Signature> signatures() const {
    std::vector<simcore::Signature> all;
    for (const Event& event : mEvents) all.push_back(event.signature);
    return all;
  }

private:
  const std::string mWhat;
  const std::vector<Event> mEvents;
};

}  // namespace connectorsim

// The table entry of Interface::name, named as the member function is.
#define CONNECTORSIM_EVENT(Interface, name) connectorsim::EventTable<Interface>::event(#name, &Interface::name)
