#pragma once
// The counter server: one engine's life and day counters, with the Kestro
// counters added where the engine asks for them, and their changes passed on
// to subscribed clients.
//
// Threads: ICounterServer operations run on the callers' threads;
// countersChanged arrives on the config connector's thread and only posts; the
// notification runs on mActiveObject's thread. The scoped lock of
// mActiveObject guards mClients and mPlugin; mEngineType never changes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/optional.hpp>

#include "activeobject/IActiveObject.h"
#include "threadsafety/thread_annotations.h"
#include "tovi/counters.h"
#include "zelk_configclient.h"
#include "zelk_plugin.h"

namespace zelk {

enum class EngineType : std::int32_t { Printer = 0, Scanner = 1 };

// "Printer" or "Scanner"; any other value fails its contract.
std::string EngineTypetoStr(EngineType engineType);

// The Kestro counter rules: the value of a Kestro counter computed from the
// engine's totals, or none for an id the rule does not know. Sums wrap around
// in 32 bits instead of overflowing.
boost::optional<std::int32_t> kestroPrinterCounterValue(std::int32_t kestroId, std::int32_t a4, std::int32_t a3);
boost::optional<std::int32_t> kestroScannerCounterValue(std::int32_t kestroId, std::int32_t c43, std::int32_t c45,
                                                        std::int32_t c44, std::int32_t c46);

class ZelkCounters : public tovi::ICounterServer,
                     public ZelkConfigClient,
                     public std::enable_shared_from_this<ZelkCounters> {
public:
  ZelkCounters(std::shared_ptr<IActiveObject> activeObject, EngineType engineType);
  ~ZelkCounters() override;
  ZelkCounters(const ZelkCounters&) = delete;
  ZelkCounters& operator=(const ZelkCounters&) = delete;

  // Drops every client and withdraws the subscription with the config
  // connector; nothing happens when no client is subscribed.
  void unregisterClient();

  // Publishes this server through the billing-counter library of its engine
  // type and returns it.
  std::shared_ptr<ZelkCounters> registerBillingCounterServer();
  // Undoes registerBillingCounterServer together with every subscription, so
  // that neither the billing-counter library nor the config connector keeps
  // this server once its owner lets go of it. Both withdrawals are tried; the
  // first failure is thrown once both were, and what was withdrawn is not
  // withdrawn again by the next call.
  void releaseBillingCounterServer();
  // For an owner that lets go of this server whether or not
  // releaseBillingCounterServer succeeded: the plug-in is let go without
  // being withdrawn, so that the two no longer hold each other.
  void abandonPlugin();

  // ICounterServer
  void subscribe(std::int32_t reserved, std::shared_ptr<tovi::ICounterClient> client) override;
  void resetDayCounters() override;
  tovi::CombinedCounters getCounters() override;
  void increaseCounter(tovi::CounterId id, std::int32_t amount) override;
  void setKestroCounterMappings(const std::vector<tovi::KestroCounterMapping>& mappings) override;
  std::vector<std::int32_t> getAllAvailableKestroCounterIds() override;
  std::vector<tovi::KestroTotalCounter> getKestroTotalCounters() override;

  // IConfigClient: only counter changes matter to this server; the other
  // callbacks do nothing.
  void countersChanged(const tovi::CombinedCounters& counters) override;

private:
  void filterCounters(const tovi::CombinedCounters& in, tovi::CombinedCounters& out);
  bool addKestroPrinterCountersIfRequired(tovi::CombinedCounters& target);
  bool addKestroScannerCountersIfRequired(tovi::CombinedCounters& target);
  void notifyClients(const tovi::CombinedCounters& counters);
  // Withdraws the plug-in's publication, if there is a plug-in, and then
  // lets go of it.
  void withdrawPlugin();
  // Subscribes the config client self with the connector for this server's
  // engine type; false when the engine type names no subscription.
  bool registerWithConnector(const std::shared_ptr<IConfigClient>& self);
  // Withdraws the subscription made for the config client self and then
  // empties mClients, if it held any. False when the clients were dropped but the
  // engine type names no subscription to withdraw; the caller reports that.
  bool dropClients(const std::shared_ptr<IConfigClient>& self);

  std::shared_ptr<IPlugin> mPlugin ZELK_GUARDED_BY(mActiveObject.get());
  std::shared_ptr<IActiveObject> mActiveObject;
  const EngineType mEngineType;
  std::vector<std::shared_ptr<tovi::ICounterClient>> mClients ZELK_GUARDED_BY(mActiveObject.get());
};

}  // namespace zelk
