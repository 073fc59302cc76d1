#include "zelk_counters.h"

#include <array>
#include <cstddef>
#include <exception>
#include <limits>
#include <utility>

#include "configconnector/IConfigServer.h"
#include "tovi/siblings.h"
#include "tovi/to_string.h"
#include "zelk_billingcounterplugin.h"
#include "zelk_clientcalls.h"
#include "zelk_conventions.h"
#include "zelk_firstfailure.h"
#include "zelk_scopedlock.h"

namespace zelk {
namespace {

using configconnector::Connector;
using tovi::CombinedCounters;
using tovi::Counter;
using tovi::CounterId;

// The Kestro ids either rule knows, in the order they are offered.
const std::vector<std::int32_t> kKestroCounterIds = {101, 102, 103, 104, 112, 113, 503, 504, 507, 508};

// The two's-complement reading of 32 bits. Written out because C++17 leaves
// the narrowing conversion of a value above the int32 range to the compiler.
std::int32_t toInt32(std::uint32_t bits) {
  constexpr auto kMax = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
  if (bits <= kMax) return static_cast<std::int32_t>(bits);
  return static_cast<std::int32_t>(bits - kMax - 1) + std::numeric_limits<std::int32_t>::min();
}

// Counters wrap around at 32 bits; a sum past the range must not be
// undefined behaviour.
std::int32_t wrappingSum(std::int32_t a, std::int32_t b) {
  return toInt32(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// The result of a Kestro rule for an id it does not know. Unlike boost::none
// it leaves no indeterminate storage behind, whose copy GCC reports as
// maybe-uninitialized once the sanitizers' instrumentation is inlined.
boost::optional<std::int32_t> noKestroValue() { return boost::make_optional(false, std::int32_t{0}); }

bool isScannerCounter(CounterId id) {
  return id == CounterId::A4BlackWhiteScans || id == CounterId::A3BlackWhiteScans || id == CounterId::A4ColorScans ||
         id == CounterId::A3ColorScans;
}

// The values of the counters with the ids asked for, and which were seen.
template <std::size_t N>
struct Totals {
  std::array<std::int32_t, N> values{};
  std::array<bool, N> found{};
};

// Walks the counters in order and stops once every id has been seen; an id
// met again before that overwrites its earlier value.
template <std::size_t N>
Totals<N> walkTotals(const std::vector<Counter>& counters, const std::array<CounterId, N>& ids) {
  Totals<N> totals;
  std::size_t seen = 0;
  for (const Counter& counter : counters) {
    for (std::size_t i = 0; i < N; ++i) {
      if (counter.getId() != ids[i]) continue;
      totals.values[i] = counter.getValue();
      if (!totals.found[i]) ++seen;
      totals.found[i] = true;
    }
    if (seen == N) break;
  }
  return totals;
}

// The printer's A4 and A3 totals, in this order.
const std::array<CounterId, 2> kPrinterTotalIds = {CounterId::A4Total, CounterId::A3Total};
using PrinterTotals = Totals<2>;

// The scanner's totals: A4 and A3 black-and-white, A4 and A3 colour.
const std::array<CounterId, 4> kScannerTotalIds = {CounterId::A4BlackWhiteScans, CounterId::A3BlackWhiteScans,
                                                   CounterId::A4ColorScans, CounterId::A3ColorScans};
using ScannerTotals = Totals<4>;

// The contract that every total was found, checked in the operation that
// needs the totals so that a failure names that operation; the condition
// names each total. The condition's text is the contract's message, so the
// formatter must not touch its spacing.
// clang-format off
#define ZELK_CHECK_PRINTER_TOTALS(totals, text)        \
  do {                                                 \
    const bool A4_total_found = (totals).found[0];     \
    const bool A3_total_found = (totals).found[1];     \
    ZELK_CHECK(A4_total_found && A3_total_found, text); \
  } while (false)

#define ZELK_CHECK_SCANNER_TOTALS(totals, text)                                      \
  do {                                                                               \
    const bool A4_BW_found = (totals).found[0];                                      \
    const bool A3_BW_found = (totals).found[1];                                      \
    const bool A4_color_found = (totals).found[2];                                   \
    const bool A3_color_found = (totals).found[3];                                   \
    ZELK_CHECK(A3_color_found && A3_BW_found && A4_color_found && A4_BW_found, text); \
  } while (false)
// clang-format on

// The Kestro rules applied to totals found in the order of the ids above.
boost::optional<std::int32_t> printerValue(std::int32_t kestroId, const PrinterTotals& totals) {
  return kestroPrinterCounterValue(kestroId, totals.values[0], totals.values[1]);
}

boost::optional<std::int32_t> scannerValue(std::int32_t kestroId, const ScannerTotals& totals) {
  return kestroScannerCounterValue(kestroId, totals.values[0], totals.values[2], totals.values[1], totals.values[3]);
}

// What the Kestro counters are computed from: the engine's mappings and a
// fresh read of its counters, never the selection they are added to.
struct KestroSource {
  std::vector<tovi::KestroCounterMapping> mappings;
  CombinedCounters counters;
};

KestroSource readKestroSource() {
  KestroSource source;
  source.mappings = Connector::getConfigServer()->getKestroCounterMappings();
  Connector::getConfigServer()->getCombinedCounters(source.counters);
  return source;
}

// Appends one user-visible counter for every mapping whose Kestro id RULE
// gives a value, named after the Kestro id.
template <class Rule>
void appendKestroCounters(std::vector<Counter>& list, const std::vector<tovi::KestroCounterMapping>& mappings,
                          Rule rule) {
  for (const auto& mapping : mappings) {
    const boost::optional<std::int32_t> value = rule(mapping.getKestroCounterId());
    if (!value) continue;
    Counter counter;
    counter.setId(mapping.getCounterId());
    counter.setBillableMeterName(std::to_string(mapping.getKestroCounterId()));
    counter.setValue(*value);
    counter.setUserVisible(true);
    list.push_back(counter);
  }
}

// Adds the Kestro counters of the mappings to target's billing list, with
// RULE's values from the LIFE totals, and to its day list, with its values
// from the DAY totals. Both lists are stored back even when nothing was added.
template <class EngineTotals, class Rule>
void addKestroCounters(CombinedCounters& target, const std::vector<tovi::KestroCounterMapping>& mappings,
                       const EngineTotals& life, const EngineTotals& day, Rule rule) {
  std::vector<Counter> billing = target.getBillingCounters();
  appendKestroCounters(billing, mappings, [&](std::int32_t id) { return rule(id, life); });
  std::vector<Counter> dayCounters = target.getDayCounters();
  appendKestroCounters(dayCounters, mappings, [&](std::int32_t id) { return rule(id, day); });
  target.setBillingCounters(std::move(billing));
  target.setDayCounters(std::move(dayCounters));
}

}  // namespace

std::string EngineTypetoStr(EngineType engineType) {
  switch (engineType) {
    case EngineType::Printer:
      return "Printer";
    case EngineType::Scanner:
      return "Scanner";
  }
  ZELK_CHECK(false, "unknown engine type");
  // Not reached, as the check never returns; for compilers that cannot see so.
  return {};
}

boost::optional<std::int32_t> kestroPrinterCounterValue(std::int32_t kestroId, std::int32_t a4, std::int32_t a3) {
  switch (kestroId) {
    case 101:
      return wrappingSum(a4, a3);
    case 102:
      return wrappingSum(a4, wrappingSum(a3, a3));
    case 103:
    case 112:
      return a3;
    case 104:
    case 113:
      return a4;
    default:
      return noKestroValue();
  }
}

boost::optional<std::int32_t> kestroScannerCounterValue(std::int32_t kestroId, std::int32_t c43, std::int32_t c45,
                                                        std::int32_t c44, std::int32_t c46) {
  switch (kestroId) {
    case 503:
      return wrappingSum(c44, c46);
    case 504:
      return wrappingSum(c43, c45);
    case 507:
      return c44;
    case 508:
      return c43;
    default:
      return noKestroValue();
  }
}

ZelkCounters::ZelkCounters(std::shared_ptr<IActiveObject> activeObject, EngineType engineType)
    : mActiveObject(std::move(activeObject)), mEngineType(engineType) {}

// No shared reference to this server exists any more, so a subscription still
// in place is withdrawn with a non-owning pointer to the same IConfigClient
// part: the connector matches registrations by address. A destructor must not
// throw, so a failing withdrawal is reported instead.
ZelkCounters::~ZelkCounters() {
  const std::shared_ptr<IConfigClient> self(std::shared_ptr<void>(), static_cast<IConfigClient*>(this));
  try {
    if (!dropClients(self)) ZELK_FATAL("Unknown engine type");
  } catch (...) {
    reportFailure(std::current_exception());
  }
}

void ZelkCounters::unregisterClient() {
  if (!dropClients(shared_from_this())) ZELK_FATAL("Unknown engine type");
}

// The clients are dropped only once the withdrawal has succeeded: when it
// throws, the subscription is still in place, and the clients stay for the
// next unregisterClient (or the destructor) to withdraw it again.
bool ZelkCounters::dropClients(const std::shared_ptr<IConfigClient>& self) {
  ZelkScopedLock lock(mActiveObject);
  if (mClients.empty()) return true;
  bool known = true;
  switch (mEngineType) {
    case EngineType::Printer:
      Connector::getConfigServer()->unregisterPrinterCounterClient(self);
      break;
    case EngineType::Scanner:
      Connector::getConfigServer()->unregisterScannerCounterClient(self);
      break;
    default:
      known = false;
  }
  mClients.clear();
  return known;
}

// The plug-in and this server hold each other; the library holds the plug-in
// while it is published.
std::shared_ptr<ZelkCounters> ZelkCounters::registerBillingCounterServer() {
  const std::shared_ptr<ZelkCounters> self = shared_from_this();
  std::shared_ptr<IPlugin> plugin;
  if (mEngineType == EngineType::Printer) {
    plugin = std::shared_ptr<Server<toviprinterbillingcounter::IServer>>(
        new Server<toviprinterbillingcounter::IServer>(self));
  } else {
    plugin = std::shared_ptr<Server<toviscannerbillingcounter::IServer>>(
        new Server<toviscannerbillingcounter::IServer>(self));
  }
  // The earlier plug-in is withdrawn before the new one is published, so that
  // its destruction cannot withdraw its successor; it stays in mPlugin until
  // that withdrawal has succeeded.
  withdrawPlugin();
  {
    ZelkScopedLock lock(mActiveObject);
    mPlugin = plugin;
  }
  // A plug-in whose publication failed is not kept: it holds this server, and
  // nothing would ever withdraw it.
  try {
    plugin->registerServer();
  } catch (...) {
    ZelkScopedLock lock(mActiveObject);
    if (mPlugin == plugin) mPlugin.reset();
    throw;
  }
  return self;
}

// Both withdrawals are tried; the first failure is thrown once both were.
void ZelkCounters::releaseBillingCounterServer() {
  ZelkFirstFailure failures;
  failures.attempt([this] { unregisterClient(); });
  failures.attempt([this] { withdrawPlugin(); });
  failures.rethrowFirst();
}

// The plug-in is forgotten only once its publication is withdrawn. Then it
// dies with the last reference here and releases its own reference to this
// server.
void ZelkCounters::withdrawPlugin() {
  std::shared_ptr<IPlugin> plugin;
  {
    ZelkScopedLock lock(mActiveObject);
    plugin = mPlugin;
  }
  if (!plugin) return;
  plugin->unregisterServer();
  ZelkScopedLock lock(mActiveObject);
  if (mPlugin == plugin) mPlugin.reset();
}

// The plug-in is dropped here even while its library still holds it: once
// the owner lets go of this server, nothing would withdraw the plug-in again,
// and the two would keep each other for good. The library drops the plug-in
// when another publication takes its place, and the plug-in then withdraws
// nothing, since the place is its successor's.
void ZelkCounters::abandonPlugin() {
  std::shared_ptr<IPlugin> plugin;
  {
    ZelkScopedLock lock(mActiveObject);
    plugin = std::move(mPlugin);
  }
  if (plugin) plugin->abandon();
}

// An empty client could never be called back, so it is not subscribed. When
// the first client's registration with the connector throws, that client is
// taken out again: the list stays empty, so that the next subscribe registers
// anew instead of taking the subscription for done.
void ZelkCounters::subscribe(std::int32_t /*reserved*/, std::shared_ptr<tovi::ICounterClient> client) {
  const std::shared_ptr<IConfigClient> self = shared_from_this();
  if (!client) return;
  ZelkScopedLock lock(mActiveObject);
  mClients.push_back(std::move(client));
  if (mClients.size() != 1) return;
  bool known = true;
  try {
    known = registerWithConnector(self);
  } catch (...) {
    mClients.pop_back();
    throw;
  }
  if (!known) ZELK_FATAL("Unknown engine type");
}

bool ZelkCounters::registerWithConnector(const std::shared_ptr<IConfigClient>& self) {
  switch (mEngineType) {
    case EngineType::Printer:
      Connector::getConfigServer()->registerPrinterCounterClient(self);
      return true;
    case EngineType::Scanner:
      Connector::getConfigServer()->registerScannerCounterClient(self);
      return true;
  }
  return false;
}

void ZelkCounters::resetDayCounters() {
  ZELK_TRACE(2, "engine type [%s]", EngineTypetoStr(mEngineType).c_str());
  Connector::getConfigServer()->resetDayCounters(static_cast<std::int32_t>(mEngineType));
}

CombinedCounters ZelkCounters::getCounters() {
  ZELK_TRACE(2, "engine type [%s]", EngineTypetoStr(mEngineType).c_str());
  CombinedCounters read;
  Connector::getConfigServer()->getCombinedCounters(read);
  CombinedCounters result;
  filterCounters(read, result);
  if (addKestroPrinterCountersIfRequired(result)) {
    ZELK_TRACE(2, "Kestro printer counters added: product Pelmora");
  }
  if (addKestroScannerCountersIfRequired(result)) {
    ZELK_TRACE(2, "Kestro scanner counters added: product Pelmora");
  }
  return result;
}

void ZelkCounters::increaseCounter(CounterId id, std::int32_t amount) {
  ZELK_TRACE(2, "engine type [%s]; counterId [%s]; amount [%d]", EngineTypetoStr(mEngineType).c_str(),
             tovi::ToString(id).c_str(), amount);
  Connector::getConfigServer()->increaseCounter(id, amount);
}

void ZelkCounters::setKestroCounterMappings(const std::vector<tovi::KestroCounterMapping>& mappings) {
  ZelkScopedLock lock(mActiveObject);
  ZELK_TRACE(2, "kestro counter mappings [%s]", tovi::ToString(mappings).c_str());
  Connector::getConfigServer()->setKestroCounterMappings(mappings);
}

std::vector<std::int32_t> ZelkCounters::getAllAvailableKestroCounterIds() {
  ZELK_TRACE(2, "engine type [%s]", EngineTypetoStr(mEngineType).c_str());
  if (!Connector::getConfigServer()->areKestroCountersRequired()) return {};
  return kKestroCounterIds;
}

// The totals always follow the printer rule, whatever engine this server
// serves.
std::vector<tovi::KestroTotalCounter> ZelkCounters::getKestroTotalCounters() {
  const std::vector<std::int32_t> ids = Connector::getConfigServer()->getKestroTotalCounterIds();
  if (ids.empty()) return {};
  CombinedCounters read;
  Connector::getConfigServer()->getCombinedCounters(read);
  const PrinterTotals totals = walkTotals(read.getBillingCounters(), kPrinterTotalIds);
  ZELK_CHECK_PRINTER_TOTALS(totals, "lifecounters not found.");
  std::vector<tovi::KestroTotalCounter> result;
  for (const std::int32_t id : ids) {
    const boost::optional<std::int32_t> value = printerValue(id, totals);
    if (!value) continue;
    tovi::KestroTotalCounter total;
    total.setKestroId(id);
    total.setValue(*value);
    result.push_back(total);
  }
  return result;
}

void ZelkCounters::countersChanged(const CombinedCounters& counters) {
  ZELK_TRACE(3, "combined counters [%s]", tovi::ToString(counters).c_str());
  const std::shared_ptr<ZelkCounters> self = shared_from_this();
  mActiveObject->postFunction([this, self, counters] { notifyClients(counters); });
}

void ZelkCounters::notifyClients(const CombinedCounters& counters) {
  ZelkScopedLock lock(mActiveObject);
  if (mClients.empty()) return;
  CombinedCounters selected;
  filterCounters(counters, selected);
  if (selected.getBillingCounters().empty() && selected.getDayCounters().empty()) return;
  addKestroPrinterCountersIfRequired(selected);
  addKestroScannerCountersIfRequired(selected);
  // A client may subscribe again from its callback; the list is not walked
  // while it changes.
  const auto clients = mClients;
  callEachClient(clients, [&selected](tovi::ICounterClient& client) { client.countersChanged(selected); });
}

void ZelkCounters::filterCounters(const CombinedCounters& in, CombinedCounters& out) {
  ZelkScopedLock lock(mActiveObject);
  const bool wantScanner = mEngineType == EngineType::Scanner;
  const auto select = [wantScanner](const std::vector<Counter>& counters) {
    std::vector<Counter> kept;
    for (const Counter& counter : counters) {
      if (isScannerCounter(counter.getId()) == wantScanner) kept.push_back(counter);
    }
    return kept;
  };
  out.setBillingCounters(select(in.getBillingCounters()));
  out.setDayCounters(select(in.getDayCounters()));
  out.setKestroCounterMappings(in.getKestroCounterMappings());
}

bool ZelkCounters::addKestroPrinterCountersIfRequired(CombinedCounters& target) {
  const bool required = Connector::getConfigServer()->areKestroCountersRequired();
  if (!required || mEngineType != EngineType::Printer) return false;
  const KestroSource source = readKestroSource();
  const PrinterTotals life = walkTotals(source.counters.getBillingCounters(), kPrinterTotalIds);
  ZELK_CHECK_PRINTER_TOTALS(life, "lifecounters not found.");
  const PrinterTotals day = walkTotals(source.counters.getDayCounters(), kPrinterTotalIds);
  ZELK_CHECK_PRINTER_TOTALS(day, "dayCounters not found while lifecounters were.");
  addKestroCounters(target, source.mappings, life, day, printerValue);
  return true;
}

bool ZelkCounters::addKestroScannerCountersIfRequired(CombinedCounters& target) {
  const bool required = Connector::getConfigServer()->areKestroCountersRequired();
  if (!required || mEngineType != EngineType::Scanner) return false;
  const KestroSource source = readKestroSource();
  const ScannerTotals life = walkTotals(source.counters.getBillingCounters(), kScannerTotalIds);
  ZELK_CHECK_SCANNER_TOTALS(life, "missing scan lifecounters.");
  const ScannerTotals day = walkTotals(source.counters.getDayCounters(), kScannerTotalIds);
  ZELK_CHECK_SCANNER_TOTALS(day, "missing scan daycounters while lifecounters were found.");
  addKestroCounters(target, source.mappings, life, day, scannerValue);
  return true;
}


}  // namespace zelk
