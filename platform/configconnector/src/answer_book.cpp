#include "answer_book.h"

#include <cstdint>
#include <stdexcept>

#include "tovi/notation.h"
#include "tovi/types.h"

namespace configconnector {
namespace {

// Checks a value against a type and writes it in canonical notation, the way
// a T is written; throws std::invalid_argument naming WHAT when it does not
// fit.
using Canonical = std::string (*)(const simcore::Value&, const std::string&);

template <class T>
std::string canonical(const simcore::Value& value, const std::string& what) {
  try {
    return tovisim::format(tovisim::parse<T>(value));
  } catch (const std::exception& e) {
    throw std::invalid_argument(what + ": " + e.what());
  }
}

struct OperationSpec {
  Canonical result;             // nullptr: the operation answers nothing
  std::vector<Canonical> args;  // of operations with a result
};

template <class T>
constexpr Canonical as = &canonical<T>;

// Every IConfigServer operation; those with a result (or an output argument)
// also with their result and argument types.
const std::map<std::string, OperationSpec>& operations() {
  using Text = std::string;
  using Int = std::int32_t;
  static const std::map<std::string, OperationSpec> table = {
      {"registerClient", {}},
      {"unregisterClient", {}},
      {"registerScannerCounterClient", {}},
      {"unregisterScannerCounterClient", {}},
      {"registerPrinterCounterClient", {}},
      {"unregisterPrinterCounterClient", {}},
      {"setEiItem", {}},
      {"setEiItemList", {}},
      {"getEiItem", {as<Int>, {as<Text>, as<Text>}}},
      {"getEiItemList", {as<tovi::ItemValueList>, {as<Text>, as<Text>}}},
      {"setNextRebootForceEngineSwDownload", {}},
      {"getNextRebootForceEngineSwDownload", {as<bool>, {}}},
      {"setAutoBackup", {}},
      {"getAutoBackup", {as<bool>, {}}},
      {"forceBackup", {}},
      {"getMaintenanceCounter", {as<Int>, {as<Int>, as<Int>}}},
      {"setMaintenanceCounter", {}},
      {"setCleaningLevel", {}},
      {"getCleaningLevel", {as<tovi::CleanMode>, {}}},
      {"startWhiteSheetsSeries", {}},
      {"stopWhiteSheetsSeries", {}},
      {"printerRequestA", {}},
      {"printerRequestB", {}},
      {"printerRequestC", {}},
      {"printerRequestD", {}},
      {"setGeneralInfo", {}},
      {"getWarmUpTime", {as<Int>, {}}},
      {"getGeneralInfo", {as<tovi::GeneralInfo>, {}}},
      {"scannerRequestA", {}},
      {"keepGlueWarm", {}},
      {"setMaxStackerFillHeight", {}},
      {"getMaxStackerFillHeight", {as<Int>, {}}},
      {"setMinFillLevel", {}},
      {"getMinFillLevel", {as<Int>, {}}},
      {"getCombinedCounters", {as<tovi::CombinedCounters>, {}}},
      {"increaseCounter", {}},
      {"resetDayCounters", {}},
      {"getBillingCounter", {as<Int>, {as<Int>}}},
      {"isBillingCounterProvider", {as<bool>, {}}},
      {"areKestroCountersRequired", {as<bool>, {}}},
      {"getKestroCounterMappings", {as<std::vector<tovi::KestroCounterMapping>>, {}}},
      {"setKestroCounterMappings", {}},
      {"getKestroTotalCounterIds", {as<std::vector<Int>>, {}}},
      {"getHighVolumeModeEnabledIfPossible", {as<bool>, {}}},
      {"setHighVolumeModeEnabledIfPossible", {}},
  };
  return table;
}

const OperationSpec& specOf(const std::string& operation) {
  const auto it = operations().find(operation);
  if (it == operations().end()) throw std::invalid_argument("unknown config server operation: " + operation);
  return it->second;
}

std::string keyOf(const std::string& operation, const std::vector<std::string>& argTexts) {
  std::string key = operation;
  for (const std::string& text : argTexts) key += " " + text;
  return key;
}

}  // namespace

void AnswerBook::setAnswer(const std::string& operation, const std::vector<simcore::Value>& args,
                           const simcore::Value& value) {
  const OperationSpec& signature = specOf(operation);
  if (!signature.result) throw std::invalid_argument(operation + " answers nothing");
  // No arguments: the answer for every argument list.
  if (!args.empty() && args.size() != signature.args.size()) {
    throw std::invalid_argument(operation + " takes " + std::to_string(signature.args.size()) + " argument(s), got " +
                                std::to_string(args.size()));
  }
  std::vector<std::string> argTexts;
  for (std::size_t i = 0; i < args.size(); ++i) {
    argTexts.push_back(signature.args[i](args[i], operation + ": argument " + std::to_string(i + 1)));
  }
  keep(operation, argTexts, signature.result(value, operation + ": answer"));
}

void AnswerBook::keep(const std::string& operation, const std::vector<std::string>& argTexts,
                      const std::string& valueText) {
  mAnswers[keyOf(operation, argTexts)] = simcore::parseValue(valueText);
}

std::optional<simcore::Value> AnswerBook::find(const std::string& operation,
                                               const std::vector<std::string>& argTexts) const {
  auto it = mAnswers.find(keyOf(operation, argTexts));
  if (it == mAnswers.end()) it = mAnswers.find(operation);
  if (it == mAnswers.end()) return std::nullopt;
  return it->second;
}

void AnswerBook::clear() { mAnswers.clear(); }

const std::vector<std::string>& AnswerBook::operationNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const auto& entry : operations()) all.push_back(entry.first);
    return all;
  }();
  return names;
}

}  // namespace configconnector
