#pragma once
// Calls that show whether a stand-in's failure switch is set: for each switch
// of the list of stand-ins (registry/stand_ins.h), by the words its lines
// begin with, one or two of its operations called as the module calls them.
// For tests of the switches themselves and of the resets that put every
// stand-in back; a test checks that every registered switch has its calls.

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "billing/billing.h"
#include "brundi/brundi.h"
#include "configconnector/IConfigServer.h"
#include "kalmi/kalmi.h"
#include "sorn/sorn.h"
#include "tovi/ITovi.h"
#include "tovi/siblings.h"
#include "ulva/ulva.h"
#include "wolt/IWoltZelkConnector.h"

namespace standins {

// One call of a stand-in operation; it throws when the operation is set to
// fail.
struct Probe {
  std::string operation;
  std::function<void()> call;
};

inline std::vector<Probe> crossProbes(std::shared_ptr<wolt::IWoltZelkConnector> (*connector)()) {
  return {{"connect", [connector] { connector()->connect(); }},
          {"crossRequestA", [connector] { connector()->crossRequestA(1); }}};
}

// By failure switch words: two calls where the switch has two operations.
inline const std::map<std::string, std::vector<Probe>>& failureProbes() {
  using configconnector::Connector;
  static const std::map<std::string, std::vector<Probe>> probes = {
      {"engine",
       {{"getWarmUpTime", [] { Connector::getConfigServer()->getWarmUpTime(); }},
        {"getCleaningLevel", [] { Connector::getConfigServer()->getCleaningLevel(); }}}},
      {"connector",
       {{"clearSwdlServer", [] { Connector::clearSwdlServer(); }},
        {"clearRestoreServer", [] { Connector::clearRestoreServer(); }}}},
      {"repo", {{"keyType", [] { sorn::keyType("rem:/probe"); }}, {"read", [] { sorn::read("rem:/probe"); }}}},
      {"billing",
       {{"getSerialAndBillingInfo", [] { billing::BillingConnector::GetBillingControl()->getSerialAndBillingInfo(); }},
        {"setSerial", [] { billing::BillingConnector::GetBillingControl()->setSerial(1); }}}},
      {"power",
       {{"connect", [] { Kalmi::IEnginePowerControlManager::Connect(); }},
        {"register", [] { Kalmi::IEnginePowerControlManager::Connect()->registerListener("probe", nullptr); }}}},
      {"system",
       {{"connect", [] { brundi::IBrunManager::Connect(); }},
        {"openSession", [] { brundi::IBrunManager::Connect()->openSession("probe"); }}}},
      {"cross printer", crossProbes(wolt::WOLTConnector::GetPrinterWoltZelkConnector)},
      {"cross scanner", crossProbes(wolt::WOLTConnector::GetScannerWoltZelkConnector)},
      {"tovi tovi", {{"UnregisterServer", [] { tovi::ITovi::UnregisterServer(); }}}},
      {"tovi tray", {{"Connect", [] { tovitray::IServer::Connect(); }}}},
      {"tovi printererror", {{"Connect", [] { toviprintererror::IServer::Connect(); }}}},
      {"tovi scannererror", {{"Connect", [] { toviscannererror::IServer::Connect(); }}}},
      {"tovi waitinfo", {{"Connect", [] { toviwaitinfo::IServer::Connect(); }}}},
      {"tovi colorcalibration", {{"Connect", [] { tovicolorcalibration::IServer::Connect(); }}}},
      {"tovi consumableblacklist", {{"Connect", [] { toviconsumableblacklist::IServer::Connect(); }}}},
      {"tovi printerbillingcounter",
       {{"Connect", [] { toviprinterbillingcounter::IServer::Connect(); }},
        {"UnregisterServer", [] { toviprinterbillingcounter::IServer::UnregisterServer(); }}}},
      {"tovi scannerbillingcounter",
       {{"Connect", [] { toviscannerbillingcounter::IServer::Connect(); }},
        {"UnregisterServer", [] { toviscannerbillingcounter::IServer::UnregisterServer(); }}}},
      {"ulva", {{"initialise", [] { ulva_initialise(); }}, {"uninitialise", [] { ulva_uninitialise(); }}}},
  };
  return probes;
}

// The calls of the switch whose lines begin with WORDS; none when the table
// above has no entry for it.
inline const std::vector<Probe>& probesOf(const std::string& words) {
  static const std::vector<Probe> none;
  const auto found = failureProbes().find(words);
  return found == failureProbes().end() ? none : found->second;
}

// Whether PROBE's call went through (false: it threw the failure set).
inline bool passes(const Probe& probe) {
  try {
    probe.call();
  } catch (const std::runtime_error&) {
    return false;
  }
  return true;
}

}  // namespace standins
