#include "sim_engine_checks.h"

#include <functional>
#include <map>

#include "configconnector/IConfigServer.h"
#include "sim_call_binding.h"
#include "wolt/IWoltZelkConnector.h"

namespace zelksim {
namespace {

using simcore::Value;

// ---- config server answers ---------------------------------------------

// Checks the arguments and the answer of one query; empty for an operation
// without a result.
using AnswerCheck =
    std::function<void(const std::string& operation, const std::vector<Value>& args, const Value& value)>;

template <class R>
void checkAnswerValue(const std::string& operation, const Value& value) {
  try {
    (void)tovisim::parse<R>(value);
  } catch (const simcore::ParseError& e) {
    throw simcore::ParseError(operation + ": answer: " + e.what());
  }
}

// An answer applies to every call (no arguments) or to calls with exactly
// the arguments given.
template <class R, class... P>
AnswerCheck answerCheck(R (configconnector::IConfigServer::*method)(P...)) {
  if constexpr (std::is_void_v<R>) {
    (void)method;
    return {};
  } else {
    return [method](const std::string& operation, const std::vector<Value>& args, const Value& value) {
      if (!args.empty()) checkArguments(method, operation, args);
      checkAnswerValue<R>(operation, value);
    };
  }
}

// getCombinedCounters fills its argument instead of returning a result.
AnswerCheck answerCheck(void (configconnector::IConfigServer::*)(tovi::CombinedCounters&)) {
  return [](const std::string& operation, const std::vector<Value>& args, const Value& value) {
    checkArgumentCount(operation, 0, args.size());
    checkAnswerValue<tovi::CombinedCounters>(operation, value);
  };
}

#define ZELK_SIM_CONFIG_OPERATION(name) \
  { #name, answerCheck(&configconnector::IConfigServer::name) }

const std::map<std::string, AnswerCheck>& configServerOperations() {
  static const std::map<std::string, AnswerCheck> table = {
      ZELK_SIM_CONFIG_OPERATION(registerClient),
      ZELK_SIM_CONFIG_OPERATION(unregisterClient),
      ZELK_SIM_CONFIG_OPERATION(registerScannerCounterClient),
      ZELK_SIM_CONFIG_OPERATION(unregisterScannerCounterClient),
      ZELK_SIM_CONFIG_OPERATION(registerPrinterCounterClient),
      ZELK_SIM_CONFIG_OPERATION(unregisterPrinterCounterClient),
      ZELK_SIM_CONFIG_OPERATION(setEiItem),
      ZELK_SIM_CONFIG_OPERATION(setEiItemList),
      ZELK_SIM_CONFIG_OPERATION(getEiItem),
      ZELK_SIM_CONFIG_OPERATION(getEiItemList),
      ZELK_SIM_CONFIG_OPERATION(setNextRebootForceEngineSwDownload),
      ZELK_SIM_CONFIG_OPERATION(getNextRebootForceEngineSwDownload),
      ZELK_SIM_CONFIG_OPERATION(setAutoBackup),
      ZELK_SIM_CONFIG_OPERATION(getAutoBackup),
      ZELK_SIM_CONFIG_OPERATION(forceBackup),
      ZELK_SIM_CONFIG_OPERATION(getMaintenanceCounter),
      ZELK_SIM_CONFIG_OPERATION(setMaintenanceCounter),
      ZELK_SIM_CONFIG_OPERATION(setCleaningLevel),
      ZELK_SIM_CONFIG_OPERATION(getCleaningLevel),
      ZELK_SIM_CONFIG_OPERATION(startWhiteSheetsSeries),
      ZELK_SIM_CONFIG_OPERATION(stopWhiteSheetsSeries),
      ZELK_SIM_CONFIG_OPERATION(printerRequestA),
      ZELK_SIM_CONFIG_OPERATION(printerRequestB),
      ZELK_SIM_CONFIG_OPERATION(printerRequestC),
      ZELK_SIM_CONFIG_OPERATION(printerRequestD),
      ZELK_SIM_CONFIG_OPERATION(setGeneralInfo),
      ZELK_SIM_CONFIG_OPERATION(getWarmUpTime),
      ZELK_SIM_CONFIG_OPERATION(getGeneralInfo),
      ZELK_SIM_CONFIG_OPERATION(scannerRequestA),
      ZELK_SIM_CONFIG_OPERATION(keepGlueWarm),
      ZELK_SIM_CONFIG_OPERATION(setMaxStackerFillHeight),
      ZELK_SIM_CONFIG_OPERATION(getMaxStackerFillHeight),
      ZELK_SIM_CONFIG_OPERATION(setMinFillLevel),
      ZELK_SIM_CONFIG_OPERATION(getMinFillLevel),
      ZELK_SIM_CONFIG_OPERATION(getCombinedCounters),
      ZELK_SIM_CONFIG_OPERATION(increaseCounter),
      ZELK_SIM_CONFIG_OPERATION(resetDayCounters),
      ZELK_SIM_CONFIG_OPERATION(getBillingCounter),
      ZELK_SIM_CONFIG_OPERATION(isBillingCounterProvider),
      ZELK_SIM_CONFIG_OPERATION(areKestroCountersRequired),
      ZELK_SIM_CONFIG_OPERATION(getKestroCounterMappings),
      ZELK_SIM_CONFIG_OPERATION(setKestroCounterMappings),
      ZELK_SIM_CONFIG_OPERATION(getKestroTotalCounterIds),
      ZELK_SIM_CONFIG_OPERATION(getHighVolumeModeEnabledIfPossible),
      ZELK_SIM_CONFIG_OPERATION(setHighVolumeModeEnabledIfPossible),
  };
  return table;
}

#undef ZELK_SIM_CONFIG_OPERATION

// ---- events ------------------------------------------------------------

using EventCheck = std::function<void(const std::string& operation, const std::vector<Value>& args)>;

template <class Method>
EventCheck eventCheck(Method method) {
  return [method](const std::string& operation, const std::vector<Value>& args) {
    checkArguments(method, operation, args);
  };
}

#define ZELK_SIM_EVENT(Interface, name) \
  { #name, eventCheck(&Interface::name) }

const std::map<std::string, EventCheck>& configClientEvents() {
  using I = zelk::IConfigClient;
  static const std::map<std::string, EventCheck> table = {
      ZELK_SIM_EVENT(I, printEngineStateChanged),
      ZELK_SIM_EVENT(I, printerValueAChanged),
      ZELK_SIM_EVENT(I, moduleStatusChanged),
      ZELK_SIM_EVENT(I, printerValueBChanged),
      ZELK_SIM_EVENT(I, maintenanceRequired),
      ZELK_SIM_EVENT(I, consumableStateChanged),
      ZELK_SIM_EVENT(I, generalInfoChanged),
      ZELK_SIM_EVENT(I, printerValueCChanged),
      ZELK_SIM_EVENT(I, scannerStateChanged),
      ZELK_SIM_EVENT(I, scanMediaInfoChanged),
      ZELK_SIM_EVENT(I, adfCoverStateChanged),
      ZELK_SIM_EVENT(I, scannerFlagChanged),
      ZELK_SIM_EVENT(I, countersChanged),
      ZELK_SIM_EVENT(I, configurationEvent),
      ZELK_SIM_EVENT(I, cleaningValueAChanged),
      ZELK_SIM_EVENT(I, cleaningValueBChanged),
      ZELK_SIM_EVENT(I, outputLocationStatusChanged),
      ZELK_SIM_EVENT(I, finishingConsumableStateChanged),
      ZELK_SIM_EVENT(I, wasteContainerChanged),
      ZELK_SIM_EVENT(I, finishingValueAChanged),
      ZELK_SIM_EVENT(I, finishingValueBChanged),
      ZELK_SIM_EVENT(I, finishingValueCChanged),
      ZELK_SIM_EVENT(I, finishingValueDChanged),
      ZELK_SIM_EVENT(I, finishingNamedValueChanged),
      ZELK_SIM_EVENT(I, finishingFlagChanged),
  };
  return table;
}

const std::map<std::string, EventCheck>& crossObserverEvents() {
  using I = wolt::IWoltZelkConnector::IZelkWoltObserver;
  static const std::map<std::string, EventCheck> table = {
      ZELK_SIM_EVENT(I, moduleOfflineChanged),
      ZELK_SIM_EVENT(I, crossFinishingNamedValueChanged),
      ZELK_SIM_EVENT(I, crossOutputLocationStatusChanged),
      ZELK_SIM_EVENT(I, crossConsumableStateChanged),
      ZELK_SIM_EVENT(I, crossFinishingConsumableStateChanged),
      ZELK_SIM_EVENT(I, crossWasteContainerChanged),
      ZELK_SIM_EVENT(I, crossWarmUpTimeChanged),
      ZELK_SIM_EVENT(I, dfdValueAChanged),
      ZELK_SIM_EVENT(I, dfdValueBChanged),
      ZELK_SIM_EVENT(I, finishingValueAChanged),
      ZELK_SIM_EVENT(I, finishingValueBChanged),
      ZELK_SIM_EVENT(I, dfdValueCChanged),
      ZELK_SIM_EVENT(I, crossPrinterValuesChanged),
  };
  return table;
}

#undef ZELK_SIM_EVENT

template <class Table>
typename Table::mapped_type find(const Table& table, const std::string& operation, const std::string& what) {
  const auto found = table.find(operation);
  if (found != table.end()) return found->second;
  std::string names;
  for (const auto& entry : table) names += (names.empty() ? "" : ", ") + entry.first;
  throw simcore::ParseError("\"" + operation + "\" is no " + what + " operation; expected one of: " + names);
}

}  // namespace

void checkEngineAnswer(const std::string& operation, const std::vector<Value>& args, const Value& value) {
  const AnswerCheck check = find(configServerOperations(), operation, "config server");
  if (!check) throw simcore::ParseError(operation + " answers nothing; a config server query expected");
  check(operation, args, value);
}

std::vector<std::string> configServerOperationNames() {
  std::vector<std::string> names;
  for (const auto& entry : configServerOperations()) names.push_back(entry.first);
  return names;
}

void checkEngineOperation(const std::string& operation) { find(configServerOperations(), operation, "config server"); }

void checkEngineEvent(const std::string& operation, const std::vector<Value>& args) {
  find(configClientEvents(), operation, "config client")(operation, args);
}

void checkCrossEvent(const std::string& operation, const std::vector<Value>& args) {
  find(crossObserverEvents(), operation, "cross observer")(operation, args);
}

}  // namespace zelksim
