#pragma once
// Counter server and its client.

#include <cstdint>
#include <memory>
#include <vector>

#include "tovi/types.h"

namespace tovi {

class ICounterClient {
public:
  virtual void countersChanged(const CombinedCounters& counters) = 0;
  virtual ~ICounterClient() = default;
};

class ICounterServer {
public:
  // The leading argument is part of the interface and carries no meaning here.
  virtual void subscribe(std::int32_t reserved, std::shared_ptr<ICounterClient> client) = 0;
  virtual void resetDayCounters() = 0;
  virtual CombinedCounters getCounters() = 0;
  virtual void increaseCounter(CounterId id, std::int32_t amount) = 0;
  virtual void setKestroCounterMappings(const std::vector<KestroCounterMapping>& mappings) = 0;
  virtual std::vector<std::int32_t> getAllAvailableKestroCounterIds() = 0;
  virtual std::vector<KestroTotalCounter> getKestroTotalCounters() = 0;
  virtual ~ICounterServer() = default;
};

}  // namespace tovi
