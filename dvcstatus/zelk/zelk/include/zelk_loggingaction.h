#pragma once
// An action with a name that runs a stored function; the module posts client
// notifications as such actions.
//
// Threads: built on any thread, executed on the active object it was posted
// to. It holds no lock; the function and the name never change.

#include <string>

#include <boost/function.hpp>

#include "activeobject/IAction.h"

namespace zelk {

class LoggingAction : public IAction {
public:
  LoggingAction(std::string name, boost::function<void()> function);
  LoggingAction(const LoggingAction&) = delete;
  LoggingAction& operator=(const LoggingAction&) = delete;

  // Calls the function; an empty function raises boost::bad_function_call.
  void execute() override;

  // What the action is for, such as "restoreBusy".
  const std::string& name() const;

private:
  std::string mName;
  boost::function<void()> mFunction;
};

}  // namespace zelk
