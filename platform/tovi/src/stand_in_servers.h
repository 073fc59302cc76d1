#pragma once
// The servers that the sibling libraries hand out when another component of
// the controller would have published one. They answer trivially; their class
// names are what a transcript shows for them (<TrayLibraryServer>, ...).

#include <memory>
#include <utility>

#include "tovi/counters.h"
#include "tovi/siblings.h"

namespace tovisim {

// A sibling library's published object: its first operation always hands out
// the same actual server.
template <class Library, class Server>
class SiblingLibraryServer : public Library {
public:
  using ServerPointer = decltype(std::declval<Library&>().getServer());
  ServerPointer getServer() override { return mServer; }

private:
  std::shared_ptr<Server> mServer = std::make_shared<Server>();
};

class TrayServer final : public tovitray::ITrayServer {};
class TrayLibraryServer final : public SiblingLibraryServer<tovitray::IServer, TrayServer> {};

class PrinterErrorServer final : public toviprintererror::IPrinterErrorServer {};
class PrinterErrorLibraryServer final : public SiblingLibraryServer<toviprintererror::IServer, PrinterErrorServer> {};

class ScannerErrorServer final : public toviscannererror::IScannerErrorServer {};
class ScannerErrorLibraryServer final : public SiblingLibraryServer<toviscannererror::IServer, ScannerErrorServer> {};

class WaitInfoServer final : public toviwaitinfo::IWaitInfoServer {};
class WaitInfoLibraryServer final : public SiblingLibraryServer<toviwaitinfo::IServer, WaitInfoServer> {};

class ColorCalibrationServer final : public tovicolorcalibration::IColorCalibrationServer {};
class ColorCalibrationLibraryServer final
    : public SiblingLibraryServer<tovicolorcalibration::IServer, ColorCalibrationServer> {};

class ConsumableBlacklistServer final : public toviconsumableblacklist::IConsumableBlacklistServer {};
class ConsumableBlacklistLibraryServer final
    : public SiblingLibraryServer<toviconsumableblacklist::IServer, ConsumableBlacklistServer> {};

// The counter server of a billing-counter provider outside the module: no
// counters, no Kestro counters, and nothing it is told has an effect.
class ExternalCounterServer final : public tovi::ICounterServer {
public:
  void subscribe(std::int32_t, std::shared_ptr<tovi::ICounterClient>) override {}
  void resetDayCounters() override {}
  tovi::CombinedCounters getCounters() override { return {}; }
  void increaseCounter(tovi::CounterId, std::int32_t) override {}
  void setKestroCounterMappings(const std::vector<tovi::KestroCounterMapping>&) override {}
  std::vector<std::int32_t> getAllAvailableKestroCounterIds() override { return {}; }
  std::vector<tovi::KestroTotalCounter> getKestroTotalCounters() override { return {}; }
};

// The published object of that outside provider, for either billing-counter
// library.
template <class Library>
class ExternalBillingCounterLibrary final : public Library {
public:
  std::shared_ptr<tovi::ICounterServer> getCounterServer() override { return mServer; }

private:
  std::shared_ptr<ExternalCounterServer> mServer = std::make_shared<ExternalCounterServer>();
};

}  // namespace tovisim
