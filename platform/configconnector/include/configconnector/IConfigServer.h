/*
 * Declares the abstract server of the engine, two small listener interfaces and the static
 * Connector that gives access to them. A caller fetches the server from Connector, registers
 * clients for notifications, and reads or writes engine values through the get and set methods.
 * Software-download and restore listeners are handed to Connector instead of the server interface.
 * The method names and signatures of the server also feed the operation table in answer_book.cpp,
 * so changing one here changes which answers are accepted there.
 */
#pragma once
// The config connector's server: engine items, counters, general
// information and maintenance functions of the engine. One exists per
// process; Connector::getConfigServer() returns it.
//
// Threads: any thread may call; callbacks to registered clients come from the
// connector's own thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "configconnector/IConfigClient.h"
#include "tovi/types.h"

namespace configconnector {

// Method names have to stay unique and the methods non-const: the operation table takes each
// member's address by name, which is ambiguous for an overload, and specFor matches only non-const
// member pointers.
class IConfigServer {
public:
  // Registration comes in three kinds, each paired with its own withdrawal. All of them take the
  // full client interface, so a counter client also has to implement the pure virtual callbacks
  // that have nothing to do with counters.
  virtual void registerClient(std::shared_ptr<zelk::IConfigClient> client) = 0;
  virtual void unregisterClient(std::shared_ptr<zelk::IConfigClient> client) = 0;
  virtual void registerScannerCounterClient(std::shared_ptr<zelk::IConfigClient> client) = 0;
  virtual void unregisterScannerCounterClient(std::shared_ptr<zelk::IConfigClient> client) = 0;
  virtual void registerPrinterCounterClient(std::shared_ptr<zelk::IConfigClient> client) = 0;
  virtual void unregisterPrinterCounterClient(std::shared_ptr<zelk::IConfigClient> client) = 0;
  virtual void setEiItem(const std::string& resource, const std::string& item, std::int32_t value) = 0;
  virtual void setEiItemList(const std::string& resource, const std::string& item,
                             const tovi::ItemValueList& values) = 0;
  virtual std::int32_t getEiItem(const std::string& resource, const std::string& item) = 0;
  virtual tovi::ItemValueList getEiItemList(const std::string& resource, const std::string& item) = 0;
  virtual void setNextRebootForceEngineSwDownload(bool force) = 0;
  virtual bool getNextRebootForceEngineSwDownload() = 0;
  virtual void setAutoBackup(bool enabled) = 0;
  virtual bool getAutoBackup() = 0;
  virtual void forceBackup() = 0;
  virtual std::int32_t getMaintenanceCounter(std::int32_t unit, std::int32_t counter) = 0;
  // The order is unit, counter, value. All three are std::int32_t, so swapped arguments still
  // compile.
  virtual void setMaintenanceCounter(std::int32_t unit, std::int32_t counter, std::int32_t value) = 0;
  virtual void setCleaningLevel(tovi::CleanMode mode) = 0;
  virtual tovi::CleanMode getCleaningLevel() = 0;
  virtual void startWhiteSheetsSeries() = 0;
  virtual void stopWhiteSheetsSeries() = 0;
  virtual void printerRequestA() = 0;
  virtual void printerRequestB(std::int32_t value) = 0;
  virtual void printerRequestC() = 0;
  virtual void printerRequestD() = 0;
  virtual void setGeneralInfo(const tovi::GeneralInfo& info) = 0;
  virtual std::int32_t getWarmUpTime() = 0;
  virtual tovi::GeneralInfo getGeneralInfo() = 0;
  virtual void scannerRequestA(std::int32_t value) = 0;
  virtual void keepGlueWarm(std::int32_t value) = 0;
  virtual void setMaxStackerFillHeight(std::int32_t height) = 0;
  virtual std::int32_t getMaxStackerFillHeight() = 0;
  virtual void setMinFillLevel(std::int32_t level) = 0;
  virtual std::int32_t getMinFillLevel() = 0;
  // Hands its result back through the reference although it returns void. answer_book.cpp has a
  // specFor overload for exactly this signature, so that the operation still counts as having a
  // result.
  virtual void getCombinedCounters(tovi::CombinedCounters& out) = 0;
  virtual void increaseCounter(tovi::CounterId id, std::int32_t amount) = 0;
  virtual void resetDayCounters(std::int32_t engineType) = 0;
  virtual std::int32_t getBillingCounter(std::int32_t number) = 0;
  virtual bool isBillingCounterProvider() = 0;
  virtual bool areKestroCountersRequired() = 0;
  virtual std::vector<tovi::KestroCounterMapping> getKestroCounterMappings() = 0;
  virtual void setKestroCounterMappings(const std::vector<tovi::KestroCounterMapping>& mappings) = 0;
  virtual std::vector<std::int32_t> getKestroTotalCounterIds() = 0;
  virtual bool getHighVolumeModeEnabledIfPossible() = 0;
  virtual void setHighVolumeModeEnabledIfPossible(bool enabled) = 0;
  virtual ~IConfigServer() = default;
};

// Software-download and restore listeners that the connector calls on its
// own thread.
class ISwdlServer {
public:
  virtual void swdlBusy(bool busy) = 0;
  virtual ~ISwdlServer() = default;
};

// Same shape as ISwdlServer but a separate type, so a listener cannot be passed to the wrong
// setter by mistake.
class IRestoreServer {
public:
  virtual void restoreBusy(bool busy) = 0;
  virtual ~IRestoreServer() = default;
};

// Has static functions only; the listeners are kept by the server instance, not by Connector
// objects.
class Connector {
public:
  // The process's one config server; never empty.
  static std::shared_ptr<IConfigServer> getConfigServer();
  static void setSwdlServer(std::shared_ptr<ISwdlServer> server);
  static void setRestoreServer(std::shared_ptr<IRestoreServer> server);
  // No further calls to the cleared listener after these return.
  static void clearRestoreServer();
  static void clearSwdlServer();
};

}  // namespace configconnector
