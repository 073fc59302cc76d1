/*
 * Forwards the control functions to the one simulated server, so they all act on the same state as
 * the code under simulation. Answers, failures, listeners' busy signals and resets are passed on
 * directly, while client events are first bound to their arguments and then posted. The check
 * functions run the same validation as the real ones and drop the result.
 */
#include "configconnector/control.h"

#include "answer_book.h"
#include "config_events.h"
#include "simulated_config_server.h"

namespace configsim {
namespace {

configconnector::SimulatedConfigServer& server() { return *configconnector::SimulatedConfigServer::instance(); }

}  // namespace

void setAnswer(const std::string& operation, const std::vector<simcore::Value>& args, const simcore::Value& value) {
  server().setAnswer(operation, args, value);
}

// The failure book is built from the names in the answer table, so operations without a result are
// included.
const std::vector<std::string>& serverOperations() { return server().failures().operations(); }

void setFailure(const std::string& operation, const std::string& message, simcore::Failing failing) {
  server().failures().set(operation, message, failing);
}

void clearFailure(const std::string& operation) { server().failures().clear(operation); }

// These are the four listener operations of Connector, held in a failure book separate from that
// of the server operations.
const std::vector<std::string>& connectorOperations() { return server().connectorFailures().operations(); }

void setConnectorFailure(const std::string& operation, const std::string& message, simcore::Failing failing) {
  server().connectorFailures().set(operation, message, failing);
}

void clearConnectorFailure(const std::string& operation) { server().connectorFailures().clear(operation); }

// Binds and fires in one step, so an error in binding reaches the caller before anything is
// posted.
void fireEvent(const std::string& operation, const std::vector<simcore::Value>& args) { bindEvent(operation, args)(); }

BoundEvent bindEvent(const std::string& operation, const std::vector<simcore::Value>& args) {
  // The arguments are bound now, when the capture is initialised, but the receiving clients are
  // chosen each time the returned function runs.
  return [delivery = configconnector::configEvents().bind(operation, args)] { server().fireEvent(delivery); };
}

const std::vector<std::string>& eventOperations() {
  // The static copy keeps the returned reference valid after the call.
  static const std::vector<std::string> names = configconnector::configEvents().names();
  return names;
}

const std::vector<simcore::Signature>& eventSignatures() {
  static const std::vector<simcore::Signature> signatures = configconnector::configEvents().signatures();
  return signatures;
}

// The bound event is dropped without being run, so no client is called.
void checkEvent(const std::string& operation, const std::vector<simcore::Value>& args) { bindEvent(operation, args); }

const std::vector<simcore::Signature>& answerSignatures() { return configconnector::AnswerBook::answerSignatures(); }

void checkAnswer(const std::string& operation, const std::vector<simcore::Value>& args, const simcore::Value& value) {
  // canonicalAnswer is static and touches no stored answers, so this needs neither the server nor
  // its mutex.
  configconnector::AnswerBook::canonicalAnswer(operation, args, value);
}

void fireSwdlBusy(bool busy) { server().fireSwdlBusy(busy); }

void fireRestoreBusy(bool busy) { server().fireRestoreBusy(busy); }

std::size_t registeredClientCount() { return server().registeredClientCount(); }

int maxConcurrentCalls() { return server().maxConcurrentCalls(); }

void setCallHook(std::function<void(const std::string& operation)> hook) { server().setCallHook(std::move(hook)); }

void resetEngine() { server().resetEngine(); }

void reset() { server().reset(); }

simcore::EventThread& eventThread() { return server().events(); }

}  // namespace configsim
