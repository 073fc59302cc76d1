#pragma once
// The settings server: named settings read and written as text, from the data
// repository ("rem" keys) or through the key table in the fenrow registry
// ("method" and "setting" keys).
//
// Threads: any thread may call getSetting and setSetting; they take no lock of
// this server. The fenrow registry's mutex is held for each table key,
// including the engine calls behind it; repository calls run without a lock.
// initialize and shutdown are called once each by the central server.

#include <memory>
#include <string>
#include <vector>

#include "activeobject/IActiveObject.h"
#include "configconnector/IConfigServer.h"
#include "tovi/settings.h"

namespace zelk {

class ZelkCleaning;

class SettingsServer : public tovi::ISettings, public std::enable_shared_from_this<SettingsServer> {
public:
  // Accessors of the engine item, general information, high-volume and
  // billing counter keys.
  class FenrowHandler;
  // Accessors of the "setting:" keys, with their value mapping tables.
  class EngineSettingsHandler;

  explicit SettingsServer(std::shared_ptr<IActiveObject> activeObject);
  ~SettingsServer() override;
  SettingsServer(const SettingsServer&) = delete;
  SettingsServer& operator=(const SettingsServer&) = delete;

  // Creates the accessor objects, among them a cleaning server of this
  // server's own, and registers every key of the table.
  void initialize();
  // Empties the registry: no table key can be read or written afterwards.
  void shutdown();

  // One item per key, in the order given, each with the key as passed.
  std::vector<tovi::SettingItem> getSetting(const std::vector<std::string>& keys) override;
  // Writes the items in the order given.
  void setSetting(const std::vector<tovi::SettingItem>& items) override;
  // Not implemented: a trace line and the default value.
  tovi::PossibleValues getPossibleValues(const std::string& key) override;

private:
  std::string readValue(const std::string& key);
  void writeValue(const std::string& key, const std::string& value);
  void registerCleaningKeys();

  std::shared_ptr<FenrowHandler> mFenrowHandler;
  std::shared_ptr<EngineSettingsHandler> mEngineSettingsHandler;
  std::shared_ptr<configconnector::IConfigServer> mConfigServer;
  // Serves the two cleaning keys; created by initialize without a client, so
  // it never registers with the config connector.
  std::shared_ptr<ZelkCleaning> mCleaningServer;
  // Held for the server's lifetime; the settings operations do not use it.
  std::shared_ptr<IActiveObject> mActiveObject;
};

}  // namespace zelk
