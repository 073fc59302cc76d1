/*
 * Pairs a name with a callable that execute runs synchronously; an empty callable makes it throw
 * boost::bad_function_call.
 */
#include "zelk_loggingaction.h"

#include <utility>

namespace zelk {

LoggingAction::LoggingAction(std::string name, boost::function<void()> function)
    : mName(std::move(name)), mFunction(std::move(function)) {}

void LoggingAction::execute() { mFunction(); }

const std::string& LoggingAction::name() const { return mName; }

}  // namespace zelk
