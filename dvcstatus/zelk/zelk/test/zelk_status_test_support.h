#pragma once
// Helpers shared by the tests of the printer status, finishing and cleaning
// servers: event arguments in transcript notation and the pieces that make a
// posted notification run after unregisterClient.

#include <algorithm>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "simcore/notation.h"
#include "zelk_consumables.h"

namespace statustest {

using Lines = std::vector<std::string>;

// Event arguments written in transcript notation, parsed for fireEvent.
inline std::vector<simcore::Value> values(const Lines& texts) {
  std::vector<simcore::Value> out;
  for (const auto& text : texts) out.push_back(simcore::parseValue(text));
  return out;
}

// One config connector notification, arguments in transcript notation.
struct ConfigEvent {
  std::string operation;
  Lines args;
};

// Every notification of the config connector's callback interface, in
// interface order.
inline const std::vector<ConfigEvent>& everyConfigEvent() {
  static const std::vector<ConfigEvent> events = {
      {"printEngineStateChanged", {"{state=6,warmUpTime=3}"}},
      {"printerValueAChanged", {"1"}},
      {"moduleStatusChanged", {R"({name="m",offline=true})"}},
      {"printerValueBChanged", {"2"}},
      {"maintenanceRequired", {"{value=3}"}},
      {"consumableStateChanged", {R"("toner")", "3", "{value=2}"}},
      {"generalInfoChanged", {"{}"}},
      {"printerValueCChanged", {"4"}},
      {"scannerStateChanged", {"4"}},
      {"scanMediaInfoChanged", {"{value=5}"}},
      {"adfCoverStateChanged", {"{value=1}"}},
      {"scannerFlagChanged", {"true"}},
      {"countersChanged", {"{billing=[{id=4,value=7}],day=[]}"}},
      {"configurationEvent", {}},
      {"cleaningValueAChanged", {"6"}},
      {"cleaningValueBChanged", {"7"}},
      {"outputLocationStatusChanged", {R"("tray1")", "{value=1}"}},
      {"finishingConsumableStateChanged", {R"("staples")", "8", "{value=9}"}},
      {"wasteContainerChanged", {R"("box")", "2"}},
      {"finishingValueAChanged", {"10"}},
      {"finishingValueBChanged", {"11"}},
      {"finishingValueCChanged", {"12"}},
      {"finishingValueDChanged", {"13"}},
      {"finishingNamedValueChanged", {R"("glue")", "14"}},
      {"finishingFlagChanged", {"true"}},
  };
  return events;
}

// Every notification but those a server acts on.
inline std::vector<ConfigEvent> configEventsOtherThan(const std::vector<std::string>& actedOn) {
  std::vector<ConfigEvent> others;
  for (const auto& event : everyConfigEvent()) {
    if (std::find(actedOn.begin(), actedOn.end(), event.operation) == actedOn.end()) others.push_back(event);
  }
  return others;
}

// Opens when the config connector delivers configurationEvent: by then it has
// handed every event fired before to every registered client. The
// consumables server ignores every config event, which makes it a
// convenient base.
class EngineMarker : public zelk::ZelkConsumables {
public:
  void configurationEvent() override { mReached.set_value(); }
  std::shared_future<void> reached() { return mFuture; }

private:
  std::promise<void> mReached;
  std::shared_future<void> mFuture = mReached.get_future().share();
};

// For a client that withdraws its server from within its first callback:
// the callback waits until the marker opens, that is until the next
// notification has been posted behind it, so that this one runs after
// unregisterClient.
template <class Server>
class Withdrawal {
public:
  explicit Withdrawal(std::shared_future<void> marker) : mMarker(std::move(marker)) {}
  void watch(const std::shared_ptr<Server>& server) { mServer = server; }
  void withdrawOnceMarked() {
    mMarker.wait();
    if (const auto server = mServer.lock()) server->unregisterClient();
  }

private:
  std::shared_future<void> mMarker;
  std::weak_ptr<Server> mServer;
};

}  // namespace statustest
