#include "configconnector/control.h"

#include "simulated_config_server.h"

namespace configsim {
namespace {

configconnector::SimulatedConfigServer& server() { return *configconnector::SimulatedConfigServer::instance(); }

}  // namespace

void setAnswer(const std::string& operation, const std::vector<simcore::Value>& args, const simcore::Value& value) {
  server().setAnswer(operation, args, value);
}

void setFailure(const std::string& operation, const std::string& message) { server().setFailure(operation, message); }

void clearFailure(const std::string& operation) { server().clearFailure(operation); }

void fireEvent(const std::string& operation, const std::vector<simcore::Value>& args) {
  server().fireEvent(operation, args);
}

void fireSwdlBusy(bool busy) { server().fireSwdlBusy(busy); }

void fireRestoreBusy(bool busy) { server().fireRestoreBusy(busy); }

std::size_t registeredClientCount() { return server().registeredClientCount(); }

int maxConcurrentCalls() { return server().maxConcurrentCalls(); }

void setCallHook(std::function<void(const std::string& operation)> hook) { server().setCallHook(std::move(hook)); }

void reset() { server().reset(); }

}  // namespace configsim
