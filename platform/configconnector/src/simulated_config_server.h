#pragma once
// The simulated engine behind the config connector: answers queries from its
// answer book, keeps the module's writes, records every call, and calls its
// registered clients and listeners back on its own "engine" thread.
//
// Threads: every operation may be called from any thread. mStateMutex guards
// the answer book (the failure books guard themselves) and is held while a call's line is recorded, so that the
// lines of writes come out in the order the writes took effect; the
// subscriber lists and the call hook have mutexes of their own. No mutex is
// held while a client, listener or the call hook runs.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "answer_book.h"
#include "configconnector/IConfigServer.h"
#include "connectorsim/bind_call.h"
#include "simcore/event_thread.h"
#include "simcore/failure_book.h"
#include "simcore/notation.h"
#include "simcore/subscribers.h"
#include "threadsafety/mutex.h"

namespace configconnector {

class SimulatedConfigServer : public IConfigServer {
public:
  using CallHook = std::function<void(const std::string& operation)>;

  // The process's one server; never destroyed, so that it outlives every
  // client that still calls it while the process ends.
  static const std::shared_ptr<SimulatedConfigServer>& instance();

  SimulatedConfigServer();
  SimulatedConfigServer(const SimulatedConfigServer&) = delete;
  SimulatedConfigServer& operator=(const SimulatedConfigServer&) = delete;

  // ---- control ----
  void setAnswer(const std::string& operation, const std::vector<simcore::Value>& args, const simcore::Value& value);
  simcore::FailureBook& failures() { return mFailures; }
  simcore::FailureBook& connectorFailures() { return mConnectorFailures; }
  void fireEvent(const connectorsim::Delivery<zelk::IConfigClient>& delivery);
  void fireSwdlBusy(bool busy);
  void fireRestoreBusy(bool busy);
  std::size_t registeredClientCount() const;
  int maxConcurrentCalls() const;
  void setCallHook(CallHook hook);
  void resetEngine();
  void reset();

  // ---- listeners set through the static Connector operations ----
  void setSwdlServer(std::shared_ptr<ISwdlServer> server);
  void setRestoreServer(std::shared_ptr<IRestoreServer> server);

  // ---- IConfigServer ----
  void registerClient(std::shared_ptr<zelk::IConfigClient> client) override;
  void unregisterClient(std::shared_ptr<zelk::IConfigClient> client) override;
  void registerScannerCounterClient(std::shared_ptr<zelk::IConfigClient> client) override;
  void unregisterScannerCounterClient(std::shared_ptr<zelk::IConfigClient> client) override;
  void registerPrinterCounterClient(std::shared_ptr<zelk::IConfigClient> client) override;
  void unregisterPrinterCounterClient(std::shared_ptr<zelk::IConfigClient> client) override;
  void setEiItem(const std::string& resource, const std::string& item, std::int32_t value) override;
  void setEiItemList(const std::string& resource, const std::string& item, const tovi::ItemValueList& values) override;
  std::int32_t getEiItem(const std::string& resource, const std::string& item) override;
  tovi::ItemValueList getEiItemList(const std::string& resource, const std::string& item) override;
  void setNextRebootForceEngineSwDownload(bool force) override;
  bool getNextRebootForceEngineSwDownload() override;
  void setAutoBackup(bool enabled) override;
  bool getAutoBackup() override;
  void forceBackup() override;
  std::int32_t getMaintenanceCounter(std::int32_t unit, std::int32_t counter) override;
  void setMaintenanceCounter(std::int32_t unit, std::int32_t counter, std::int32_t value) override;
  void setCleaningLevel(tovi::CleanMode mode) override;
  tovi::CleanMode getCleaningLevel() override;
  void startWhiteSheetsSeries() override;
  void stopWhiteSheetsSeries() override;
  void printerRequestA() override;
  void printerRequestB(std::int32_t value) override;
  void printerRequestC() override;
  void printerRequestD() override;
  void setGeneralInfo(const tovi::GeneralInfo& info) override;
  std::int32_t getWarmUpTime() override;
  tovi::GeneralInfo getGeneralInfo() override;
  void scannerRequestA(std::int32_t value) override;
  void keepGlueWarm(std::int32_t value) override;
  void setMaxStackerFillHeight(std::int32_t height) override;
  std::int32_t getMaxStackerFillHeight() override;
  void setMinFillLevel(std::int32_t level) override;
  std::int32_t getMinFillLevel() override;
  void getCombinedCounters(tovi::CombinedCounters& out) override;
  void increaseCounter(tovi::CounterId id, std::int32_t amount) override;
  void resetDayCounters(std::int32_t engineType) override;
  std::int32_t getBillingCounter(std::int32_t number) override;
  bool isBillingCounterProvider() override;
  bool areKestroCountersRequired() override;
  std::vector<tovi::KestroCounterMapping> getKestroCounterMappings() override;
  void setKestroCounterMappings(const std::vector<tovi::KestroCounterMapping>& mappings) override;
  std::vector<std::int32_t> getKestroTotalCounterIds() override;
  bool getHighVolumeModeEnabledIfPossible() override;
  void setHighVolumeModeEnabledIfPossible(bool enabled) override;

  // The thread the library calls back on.
  simcore::EventThread& events() { return mEvents; }

private:
  // Which registration operation added a client.
  enum Registration { General, ScannerCounters, PrinterCounters };

  class CallInProgress;

  // A call without result: records it and then applies EFFECT (under the
  // state mutex), or records and throws the failure set for it. An effect
  // that touches the answers says ZELK_REQUIRES(mStateMutex); the analysis
  // takes its word, as it cannot follow the call through std::function.
  void perform(const std::string& operation, const std::vector<std::string>& argTexts,
               const std::function<void()>& effect = nullptr);
  // A query: the answer for these arguments (the default value when none is
  // set), recorded as the call's result.
  template <class R>
  R query(const std::string& operation, const std::vector<std::string>& argTexts);
  void enroll(const char* operation, std::shared_ptr<zelk::IConfigClient> client, Registration kind);
  void withdraw(const char* operation, const std::shared_ptr<zelk::IConfigClient>& client, Registration kind);
  template <class T>
  void keepAnswer(const std::string& operation, const std::vector<std::string>& argTexts, const T& value)
      ZELK_REQUIRES(mStateMutex);

  mutable threadsafety::Mutex mStateMutex;
  AnswerBook mAnswers ZELK_GUARDED_BY(mStateMutex);
  simcore::FailureBook mFailures{"config server", AnswerBook::operationNames()};
  simcore::FailureBook mConnectorFailures{"config connector",
                                          {"setSwdlServer", "setRestoreServer", "clearRestoreServer",
                                           "clearSwdlServer"}};

  simcore::Subscribers<zelk::IConfigClient> mClients;
  simcore::Subscribers<ISwdlServer> mSwdlServer;
  simcore::Subscribers<IRestoreServer> mRestoreServer;

  std::atomic<int> mCallsInProgress{0};
  std::atomic<int> mMaxCallsInProgress{0};
  mutable threadsafety::Mutex mHookMutex;
  CallHook mCallHook ZELK_GUARDED_BY(mHookMutex);

  simcore::EventThread mEvents{"engine"};
};

}  // namespace configconnector
