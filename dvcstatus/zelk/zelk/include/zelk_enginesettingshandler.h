#pragma once
// The settings server's accessors of the "setting:" keys. The client sees a
// setting value, the engine holds an engine value; a mapping table per key
// translates between the two. A value outside its table is reported, reads
// as 0 or the empty text, and is never written to the engine.
//
// Threads: called through the fenrow registry, which holds its mutex around
// every call; the members are set at construction and never change.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "configconnector/IConfigServer.h"
#include "zelk_settingsserver.h"

namespace zelk {

class SettingsServer::EngineSettingsHandler {
public:
  // Setting value -> engine value, ordered by setting value.
  using IntegerMapping = std::map<std::int32_t, std::int32_t>;
  using TextMapping = std::map<std::string, std::int32_t>;

  explicit EngineSettingsHandler(std::shared_ptr<configconnector::IConfigServer> configServer);
  EngineSettingsHandler(const EngineSettingsHandler&) = delete;
  EngineSettingsHandler& operator=(const EngineSettingsHandler&) = delete;

  // Enters every key of this handler, with its accessors, in the registry.
  static void registerKeys(const std::shared_ptr<EngineSettingsHandler>& handler);

  // The belt of the sheet height measurement system, as the words "true"
  // and "false".
  std::string getSheetHeightMeasurementSystem();
  void setSheetHeightMeasurementSystem(const std::string& value);
  // The config connector's flag that forces the engine software download at
  // the next reboot, as the words "true" and "false".
  std::string getNextRebootForceEswDownload();
  void setNextRebootForceEswDownload(const std::string& value);

  // The engine value of SETTING_VALUE; none, after a diagnostic, when the
  // table has no such setting value.
  std::optional<std::int32_t> getEiValue(const IntegerMapping& mapping, std::int32_t settingValue) const;
  std::optional<std::int32_t> getEiValue(const TextMapping& mapping, const std::string& settingValue) const;
  // The setting value of ENGINE_VALUE; 0 or the empty text, after a
  // diagnostic, when the table has no such engine value.
  std::int32_t getSettingValue(const IntegerMapping& mapping, std::int32_t engineValue) const;
  std::string getSettingValue(const TextMapping& mapping, std::int32_t engineValue) const;

private:
  // A "setting:" key whose integer value lives in an engine item and is
  // translated through one of the tables below.
  struct MappedKey;
  static const MappedKey kMappedKeys[];

  // The getter and setter of the key in row ROW of kMappedKeys.
  template <std::size_t Row>
  std::int32_t getMapped();
  template <std::size_t Row>
  void setMapped(std::int32_t value);
  template <std::size_t... Rows>
  static void registerMappedKeys(const std::shared_ptr<EngineSettingsHandler>& handler,
                                 std::index_sequence<Rows...> rows);

  std::int32_t readMapped(const IntegerMapping& mapping, const std::string& resource, const std::string& item);
  void writeMapped(const IntegerMapping& mapping, const std::string& resource, const std::string& item,
                   std::int32_t settingValue);

  std::shared_ptr<configconnector::IConfigServer> mConfigServer;
  const IntegerMapping mLiquidSupplyCanCapacityMapping;
  const IntegerMapping mPimConditioningMapping;
  const IntegerMapping mEngineConditioningMapping;
  const IntegerMapping mSpiralCleanerSensorMapping;
  const TextMapping mBooleanMapping;
};

}  // namespace zelk
