/*
 * Maps role names to the client classes that serve them. One table holds a role's name next to the
 * function that builds its client, and the role list, the operation lists and makeClient are all
 * derived from it, so a role added there shows up in all three. The table and both derived lists
 * are built once, on first use, and are only read afterwards.
 */
#include "simclients/make_client.h"

#include <functional>
#include <map>
#include <stdexcept>

#include "simclients/role_clients.h"

namespace simclients {
namespace {

using Maker = std::function<std::shared_ptr<RecordingClient>(const std::string& handle)>;

// The returned lambda gives a shared_ptr<Client>, which Maker's return type converts to the common
// base, so clients of different classes fit in one table.
template <class Client>
Maker maker() {
  return [](const std::string& handle) { return std::make_shared<Client>(handle); };
}

Maker counterMaker(const std::string& role) {
  // Captures the role by value, since the maker outlives the reference it was given.
  return [role](const std::string& handle) { return std::make_shared<CounterClient>(handle, role); };
}

struct RoleEntry {
  std::string role;
  Maker make;
};

const std::vector<RoleEntry>& roleTable() {
  static const std::vector<RoleEntry> table = {
      {"printer", maker<PrinterClient>()},
      {"scanner", maker<ScannerClient>()},
      {"finishing", maker<FinishingClient>()},
      {"cleaning", maker<CleaningClient>()},
      {"dfd", maker<DfdClient>()},
      {"swdl", maker<SwdlClient>()},
      {"backup", maker<BackupClient>()},
      {"sessionid", maker<SessionIdClient>()},
      {"counters-printer", counterMaker("counters-printer")},
      {"counters-scanner", counterMaker("counters-scanner")},
      {"consumable", maker<ConsumableClient>()},
      {"colorcalibration-client", maker<ColorCalibrationClient>()},
  };
  return table;
}

}  // namespace

const std::vector<std::string>& roles() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& entry : roleTable()) out.push_back(entry.role);
    return out;
  }();
  return names;
}

const std::vector<std::string>& operations(const std::string& role) {
  static const std::map<std::string, std::vector<std::string>> byRole = [] {
    std::map<std::string, std::vector<std::string>> all;
    // Builds a short-lived client of each role just to read its list. The assignment copies the
    // list, which matters because the client is gone at the end of the statement.
    for (const auto& entry : roleTable()) all[entry.role] = entry.make("")->operations();
    return all;
  }();
  const auto found = byRole.find(role);
  if (found == byRole.end()) throw std::invalid_argument("unknown client role \"" + role + "\"");
  return found->second;
}

std::shared_ptr<RecordingClient> makeClient(const std::string& role, const std::string& handle) {
  for (const auto& entry : roleTable()) {
    if (entry.role == role) return entry.make(handle);
  }
  throw std::invalid_argument("unknown client role \"" + role + "\"");
}

}  // namespace simclients
