/*
 * Keeps the answers that the simulated server gives to queries, filed under text keys. A table
 * built from the IConfigServer member function types supplies a parser for each argument and
 * result, and setAnswer puts its input through them before it keeps anything. Text that is already
 * canonical goes straight to keep, which checks nothing against the table. Lookups compare key
 * texts, so an answer is found again only when both sides write the arguments in the same
 * notation. The table is built once, on first use, and is read-only from then on.
 */
#include "answer_book.h"

#include <cstdint>
#include <stdexcept>
#include <type_traits>

#include "configconnector/IConfigServer.h"
#include "connectorsim/signature.h"
#include "tovi/notation.h"
#include "tovi/types.h"

namespace configconnector {
namespace {

// Checks a value against a type and writes it in canonical notation, the way
// a T is written; throws std::invalid_argument naming WHAT when it does not
// fit.
using Canonicaliser = std::string (*)(const simcore::Value&, const std::string&);

template <class T>
std::string canonical(const simcore::Value& value, const std::string& what) {
  try {
    // Parsing to T and formatting again yields the same text that the server makes from a real T
    // argument, which is what lets the keys match.
    return tovisim::format(tovisim::parse<T>(value));
  } catch (const std::exception& e) {
    throw std::invalid_argument(what + ": " + e.what());
  }
}

struct OperationSpec {
  Canonicaliser result;             // nullptr: the operation answers nothing
  std::vector<Canonicaliser> args;  // of operations with a result
  // Of operations with a result: its arguments, then the answer.
  simcore::Signature answer;
};

// Decaying turns a parameter such as const std::string& into std::string, a type that can be
// parsed and returned by value.
template <class T>
constexpr Canonicaliser as = &canonical<std::decay_t<T>>;

// The result and argument types of an IConfigServer member function.
template <class R, class... P>
OperationSpec specFor(const char* name, R (IConfigServer::*)(P...)) {
  // An empty spec leaves result null, which marks the operation as one that cannot be given an
  // answer; its argument types are not kept either.
  if constexpr (std::is_void_v<R>) {
    return {};
  } else {
    return {as<R>, {as<P>...}, connectorsim::signatureOf<P..., R>(name)};
  }
}

// getCombinedCounters fills its argument instead of returning a result.
OperationSpec specFor(const char* name, void (IConfigServer::*)(tovi::CombinedCounters&)) {
  // This non-template overload wins over the template for this exact member type. Without it the
  // void return would make the operation look as if it had no answer. The argument list is empty
  // because the one parameter is the answer.
  return {as<tovi::CombinedCounters>, {}, connectorsim::signatureOf<tovi::CombinedCounters>(name)};
}

// The one token gives both the key text and the member function, so an entry cannot name one
// operation and describe another.
#define ZELK_CONFIG_OPERATION(name) \
  { #name, specFor(#name, &IConfigServer::name) }

// Every IConfigServer operation, its result and argument types read from
// its member function.
const std::map<std::string, OperationSpec>& operations() {
  static const std::map<std::string, OperationSpec> table = {
      ZELK_CONFIG_OPERATION(registerClient),
      ZELK_CONFIG_OPERATION(unregisterClient),
      ZELK_CONFIG_OPERATION(registerScannerCounterClient),
      ZELK_CONFIG_OPERATION(unregisterScannerCounterClient),
      ZELK_CONFIG_OPERATION(registerPrinterCounterClient),
      ZELK_CONFIG_OPERATION(unregisterPrinterCounterClient),
      ZELK_CONFIG_OPERATION(setEiItem),
      ZELK_CONFIG_OPERATION(setEiItemList),
      ZELK_CONFIG_OPERATION(getEiItem),
      ZELK_CONFIG_OPERATION(getEiItemList),
      ZELK_CONFIG_OPERATION(setNextRebootForceEngineSwDownload),
      ZELK_CONFIG_OPERATION(getNextRebootForceEngineSwDownload),
      ZELK_CONFIG_OPERATION(setAutoBackup),
      ZELK_CONFIG_OPERATION(getAutoBackup),
      ZELK_CONFIG_OPERATION(forceBackup),
      ZELK_CONFIG_OPERATION(getMaintenanceCounter),
      ZELK_CONFIG_OPERATION(setMaintenanceCounter),
      ZELK_CONFIG_OPERATION(setCleaningLevel),
      ZELK_CONFIG_OPERATION(getCleaningLevel),
      ZELK_CONFIG_OPERATION(startWhiteSheetsSeries),
      ZELK_CONFIG_OPERATION(stopWhiteSheetsSeries),
      ZELK_CONFIG_OPERATION(printerRequestA),
      ZELK_CONFIG_OPERATION(printerRequestB),
      ZELK_CONFIG_OPERATION(printerRequestC),
      ZELK_CONFIG_OPERATION(printerRequestD),
      ZELK_CONFIG_OPERATION(setGeneralInfo),
      ZELK_CONFIG_OPERATION(getWarmUpTime),
      ZELK_CONFIG_OPERATION(getGeneralInfo),
      ZELK_CONFIG_OPERATION(scannerRequestA),
      ZELK_CONFIG_OPERATION(keepGlueWarm),
      ZELK_CONFIG_OPERATION(setMaxStackerFillHeight),
      ZELK_CONFIG_OPERATION(getMaxStackerFillHeight),
      ZELK_CONFIG_OPERATION(setMinFillLevel),
      ZELK_CONFIG_OPERATION(getMinFillLevel),
      ZELK_CONFIG_OPERATION(getCombinedCounters),
      ZELK_CONFIG_OPERATION(increaseCounter),
      ZELK_CONFIG_OPERATION(resetDayCounters),
      ZELK_CONFIG_OPERATION(getBillingCounter),
      ZELK_CONFIG_OPERATION(isBillingCounterProvider),
      ZELK_CONFIG_OPERATION(areKestroCountersRequired),
      ZELK_CONFIG_OPERATION(getKestroCounterMappings),
      ZELK_CONFIG_OPERATION(setKestroCounterMappings),
      ZELK_CONFIG_OPERATION(getKestroTotalCounterIds),
      ZELK_CONFIG_OPERATION(getHighVolumeModeEnabledIfPossible),
      ZELK_CONFIG_OPERATION(setHighVolumeModeEnabledIfPossible),
  };
  return table;
}

#undef ZELK_CONFIG_OPERATION

const OperationSpec& specOf(const std::string& operation) {
  const auto it = operations().find(operation);
  // A name missing from the table is refused here, so the reference returned below always points
  // into the static table and stays valid.
  if (it == operations().end()) throw std::invalid_argument("unknown config server operation: " + operation);
  return it->second;
}

// With no arguments the key is the bare operation name, and find relies on that for its fallback.
std::string keyOf(const std::string& operation, const std::vector<std::string>& argTexts) {
  std::string key = operation;
  for (const std::string& text : argTexts) key += " " + text;
  return key;
}

}  // namespace

void AnswerBook::setAnswer(const std::string& operation, const std::vector<simcore::Value>& args,
                           const simcore::Value& value) {
  const Canonical answer = canonicalAnswer(operation, args, value);
  keep(operation, answer.argTexts, answer.valueText);
}

AnswerBook::Canonical AnswerBook::canonicalAnswer(const std::string& operation, const std::vector<simcore::Value>& args,
                                                  const simcore::Value& value) {
  const OperationSpec& signature = specOf(operation);
  // This check has to come before the count check: a void operation has an empty args list, so
  // setEiItem with three arguments would otherwise be reported as taking 0.
  if (!signature.result) throw std::invalid_argument(operation + " answers nothing");
  // No arguments: the answer for every argument list.
  if (!args.empty() && args.size() != signature.args.size()) {
    // For example, getEiItem given one argument fails with "getEiItem takes 2 argument(s), got 1".
    throw std::invalid_argument(operation + " takes " + std::to_string(signature.args.size()) + " argument(s), got " +
                                std::to_string(args.size()));
  }
  Canonical answer;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Messages number the arguments from 1, so a bad args[1] is reported as argument 2.
    answer.argTexts.push_back(signature.args[i](args[i], operation + ": argument " + std::to_string(i + 1)));
  }
  answer.valueText = signature.result(value, operation + ": answer");
  return answer;
}

void AnswerBook::keep(const std::string& operation, const std::vector<std::string>& argTexts,
                      const std::string& valueText) {
  // A second answer for the same key replaces the first. The value is parsed before the map is
  // touched, so a throwing parse adds no entry.
  mAnswers[keyOf(operation, argTexts)] = simcore::parseValue(valueText);
}

std::optional<simcore::Value> AnswerBook::find(const std::string& operation,
                                               const std::vector<std::string>& argTexts) const {
  auto it = mAnswers.find(keyOf(operation, argTexts));
  // The fallback is the entry set without arguments. With 7 set for getMaintenanceCounter in
  // general and 70 for arguments 2 and 5, a query for 2 and 5 gets 70 and one for 2 and 6 gets 7.
  // The exact entry wins even if the general one was set later.
  if (it == mAnswers.end()) it = mAnswers.find(operation);
  if (it == mAnswers.end()) return std::nullopt;
  return it->second;
}

void AnswerBook::clear() { mAnswers.clear(); }

const std::vector<std::string>& AnswerBook::operationNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    // The map iterates in key order, which is where the sorted order of the names comes from.
    for (const auto& entry : operations()) all.push_back(entry.first);
    return all;
  }();
  return names;
}

const std::vector<simcore::Signature>& AnswerBook::answerSignatures() {
  static const std::vector<simcore::Signature> signatures = [] {
    std::vector<simcore::Signature> all;
    for (const auto& entry : operations()) {
      // Void operations are left out, as their answer signature was never filled in.
      if (entry.second.result) all.push_back(entry.second.answer);
    }
    return all;
  }();
  return signatures;
}

}  // namespace configconnector
