/*
 * Translates between the values of the system settings and the numbers the engine uses for them.
 * registerKeys ties each setting key to a getter and a setter; a getter reads the engine's number
 * and looks it up backwards in a mapping table, a setter looks the setting value up forwards and
 * writes only when it finds a match. Most keys reach the engine through a resource and item pair,
 * while the forced download at the next reboot has config server calls of its own. The tables are
 * filled in the constructor, and the config server is shared by all accessors.
 */
#include "zelk_enginesettingshandler.h"

#include <cstddef>
#include <string>
#include <utility>

#include "fenrowi/fenrow.h"
#include "zelk_conventions.h"

namespace zelk {

using Handler = SettingsServer::EngineSettingsHandler;

namespace {

const char* const kLumbraSystem = "/printer/machineConfiguration/lumbraSystemType1";
const char* const kPimConditioningItem = "pimConditioningConfiguration";

// The engine item behind a setting key, as the strings the engine calls take.
struct EngineItem {
  std::string resource;
  std::string item;
};

// The enumerators double as row numbers in engineItem(), so a new one has to go in at the same
// position in both places. Pim2Conditioning is 3, for example, and picks the fourth row,
// "/printer/paperInput/ePim2".
enum class Item {
  ShmsBeltPresent,
  LiquidSupplyCanCapacity,
  Pim1Conditioning,
  Pim2Conditioning,
  Pim3Conditioning,
  EngineConditioning,
  SpiralCleanerSensor,
};

// Built on the first use rather than on every call; in the order of Item.
const EngineItem& engineItem(Item which) {
  // A local static is initialised once even when several threads arrive together, and the
  // references handed out stay valid after the call.
  static const EngineItem items[] = {
      {kLumbraSystem, "SHMSBeltPresent"},
      {kLumbraSystem, "liquidSupplyCanCapacity"},
      {"/printer/paperInput/ePim1", kPimConditioningItem},
      {"/printer/paperInput/ePim2", kPimConditioningItem},
      {"/printer/paperInput/ePim3", kPimConditioningItem},
      {"/printer/machineConfiguration", "EngineConditioningConfiguration"},
      {"/printer/Process", "TTFSpiralCleanerOverFlowSensorInstalled"},
  };
  // A scoped enum doesn't convert to an index by itself, hence the cast. There is no range check,
  // so WHICH must be one of the named enumerators.
  return items[static_cast<std::size_t>(which)];
}

// The setting value of the first entry, in ascending order of setting value,
// that holds ENGINE_VALUE.
template <class Mapping>
std::optional<typename Mapping::key_type> findSettingValue(const Mapping& mapping, std::int32_t engineValue) {
  // The tables are keyed by setting value, so the way back from an engine value is a linear
  // search. The present tables hold no engine value twice; if one did, the smaller setting value
  // would be returned.
  for (const auto& entry : mapping) {
    if (entry.second == engineValue) return entry.first;
  }
  return std::nullopt;
}

// The forward direction, by exact key. Nothing is rounded to a neighbour: a can capacity of 7
// gives no value, although 5 and 10 are listed.
template <class Mapping>
std::optional<std::int32_t> findEiValue(const Mapping& mapping, const typename Mapping::key_type& settingValue) {
  const auto it = mapping.find(settingValue);
  if (it == mapping.end()) return std::nullopt;
  return it->second;
}

}  // namespace

// Each pair is {setting value, engine value}. In the PIM table setting 0 stands for engine value
// -1, and setting 4 for engine value 1. The engine conditioning table has no row for setting 0 or
// engine value -1, so it cannot be replaced by the PIM table without accepting more values.
Handler::EngineSettingsHandler(std::shared_ptr<configconnector::IConfigServer> configServer)
    : mConfigServer(std::move(configServer)),
      mLiquidSupplyCanCapacityMapping{{0, 0}, {5, 1}, {10, 2}},
      mPimConditioningMapping{{0, -1}, {1, 0}, {4, 1}},
      mEngineConditioningMapping{{1, 0}, {4, 1}},
      mSpiralCleanerSensorMapping{{0, 0}, {1, 1}, {2, 2}},
      mBooleanMapping{{"false", 0}, {"true", 1}} {}

// The registry adds entries with emplace, which leaves an existing entry in place. fenrow::clear()
// therefore has to run before another handler can take over a key that is already registered.
void Handler::registerKeys(const std::shared_ptr<EngineSettingsHandler>& handler) {
  fenrow::registerAccessors("setting:/system/configuration/sheetheightmeasurementsystem", handler,
                            &Handler::getSheetHeightMeasurementSystem, &Handler::setSheetHeightMeasurementSystem);
  fenrow::registerAccessors("setting:/system/configuration/liquidsupplycancapacity", handler,
                            &Handler::getLiquidSupplyCanCapacity, &Handler::setLiquidSupplyCanCapacity);
  fenrow::registerAccessors("setting:/system/configuration/pim1conditioning", handler, &Handler::getPim1Conditioning,
                            &Handler::setPim1Conditioning);
  fenrow::registerAccessors("setting:/system/configuration/pim2conditioning", handler, &Handler::getPim2Conditioning,
                            &Handler::setPim2Conditioning);
  fenrow::registerAccessors("setting:/system/configuration/pim3conditioning", handler, &Handler::getPim3Conditioning,
                            &Handler::setPim3Conditioning);
  fenrow::registerAccessors("setting:/system/configuration/engineconditioning", handler,
                            &Handler::getEngineConditioning, &Handler::setEngineConditioning);
  fenrow::registerAccessors("setting:/system/configuration/spiralcleanersensor", handler,
                            &Handler::getSpiralCleanerSensor, &Handler::setSpiralCleanerSensor);
  fenrow::registerAccessors("setting:/system/swdl/nextrebootforceeswdownload", handler,
                            &Handler::getNextRebootForceEswDownload, &Handler::setNextRebootForceEswDownload);
}

std::string Handler::getSheetHeightMeasurementSystem() {
  const EngineItem& belt = engineItem(Item::ShmsBeltPresent);
  // The engine's number becomes text here: 0 reads as "false" and 1 as "true".
  return getSettingValue(mBooleanMapping, mConfigServer->getEiItem(belt.resource, belt.item));
}

void Handler::setSheetHeightMeasurementSystem(const std::string& value) {
  if (const auto engineValue = getEiValue(mBooleanMapping, value)) {
    const EngineItem& belt = engineItem(Item::ShmsBeltPresent);
    mConfigServer->setEiItem(belt.resource, belt.item, *engineValue);
  }
}

std::int32_t Handler::getLiquidSupplyCanCapacity() {
  const EngineItem& engine = engineItem(Item::LiquidSupplyCanCapacity);
  // An engine value of 2 is returned as 10, and 1 as 5.
  return readMapped(mLiquidSupplyCanCapacityMapping, engine.resource, engine.item);
}

void Handler::setLiquidSupplyCanCapacity(std::int32_t value) {
  const EngineItem& engine = engineItem(Item::LiquidSupplyCanCapacity);
  writeMapped(mLiquidSupplyCanCapacityMapping, engine.resource, engine.item, value);
}

std::int32_t Handler::getPim1Conditioning() {
  const EngineItem& engine = engineItem(Item::Pim1Conditioning);
  return readMapped(mPimConditioningMapping, engine.resource, engine.item);
}

void Handler::setPim1Conditioning(std::int32_t value) {
  const EngineItem& engine = engineItem(Item::Pim1Conditioning);
  // The three PIM setters share one table and differ only in the resource: setting 0 writes -1,
  // setting 1 writes 0 and setting 4 writes 1.
  writeMapped(mPimConditioningMapping, engine.resource, engine.item, value);
}

std::int32_t Handler::getPim2Conditioning() {
  const EngineItem& engine = engineItem(Item::Pim2Conditioning);
  return readMapped(mPimConditioningMapping, engine.resource, engine.item);
}

void Handler::setPim2Conditioning(std::int32_t value) {
  const EngineItem& engine = engineItem(Item::Pim2Conditioning);
  writeMapped(mPimConditioningMapping, engine.resource, engine.item, value);
}

std::int32_t Handler::getPim3Conditioning() {
  const EngineItem& engine = engineItem(Item::Pim3Conditioning);
  return readMapped(mPimConditioningMapping, engine.resource, engine.item);
}

void Handler::setPim3Conditioning(std::int32_t value) {
  const EngineItem& engine = engineItem(Item::Pim3Conditioning);
  writeMapped(mPimConditioningMapping, engine.resource, engine.item, value);
}

std::int32_t Handler::getEngineConditioning() {
  const EngineItem& engine = engineItem(Item::EngineConditioning);
  return readMapped(mEngineConditioningMapping, engine.resource, engine.item);
}

void Handler::setEngineConditioning(std::int32_t value) {
  const EngineItem& engine = engineItem(Item::EngineConditioning);
  writeMapped(mEngineConditioningMapping, engine.resource, engine.item, value);
}

std::int32_t Handler::getSpiralCleanerSensor() {
  const EngineItem& engine = engineItem(Item::SpiralCleanerSensor);
  // This table maps 0, 1 and 2 to themselves, yet it still matters: a number outside that range is
  // reported instead of being passed through.
  return readMapped(mSpiralCleanerSensorMapping, engine.resource, engine.item);
}

void Handler::setSpiralCleanerSensor(std::int32_t value) {
  const EngineItem& engine = engineItem(Item::SpiralCleanerSensor);
  writeMapped(mSpiralCleanerSensorMapping, engine.resource, engine.item, value);
}

std::string Handler::getNextRebootForceEswDownload() {
  // The flag is turned into 1 or 0 so that the text table can serve this key too; both numbers are
  // listed, so this lookup finds a match.
  return getSettingValue(mBooleanMapping, mConfigServer->getNextRebootForceEngineSwDownload() ? 1 : 0);
}

void Handler::setNextRebootForceEswDownload(const std::string& value) {
  // Only "true" and "false" are in the table. For other text the optional is empty and the flag
  // keeps its state.
  if (const auto engineValue = getEiValue(mBooleanMapping, value)) {
    mConfigServer->setNextRebootForceEngineSwDownload(*engineValue == 1);
  }
}

// Adds the report to the plain lookup and still hands back the empty optional, which is what makes
// the setters skip their write.
std::optional<std::int32_t> Handler::getEiValue(const IntegerMapping& mapping, std::int32_t settingValue) const {
  const auto engineValue = findEiValue(mapping, settingValue);
  if (!engineValue) ZELK_FATAL("Setting value [%d] could not be found in mapping table", settingValue);
  return engineValue;
}

std::optional<std::int32_t> Handler::getEiValue(const TextMapping& mapping, const std::string& settingValue) const {
  const auto engineValue = findEiValue(mapping, settingValue);
  if (!engineValue) ZELK_FATAL("Setting value [%s] could not be found in mapping table", settingValue.c_str());
  return engineValue;
}

std::int32_t Handler::getSettingValue(const IntegerMapping& mapping, std::int32_t engineValue) const {
  const auto settingValue = findSettingValue(mapping, engineValue);
  if (!settingValue) ZELK_FATAL("Ei value [%d] could not be found in mapping table", engineValue);
  // Used when the lookup failed and ZELK_FATAL has returned. In the can capacity, PIM and sensor
  // tables 0 is also a listed setting, so the result alone doesn't tell the two cases apart.
  return settingValue.value_or(0);
}

std::string Handler::getSettingValue(const TextMapping& mapping, std::int32_t engineValue) const {
  const auto settingValue = findSettingValue(mapping, engineValue);
  if (!settingValue) ZELK_FATAL("Ei value [%d] could not be found in mapping table", engineValue);
  // The empty string differs from both texts in the boolean table, so it can be told from a real
  // answer.
  return settingValue.value_or(std::string());
}

std::int32_t Handler::readMapped(const IntegerMapping& mapping, const std::string& resource, const std::string& item) {
  return getSettingValue(mapping, mConfigServer->getEiItem(resource, item));
}

void Handler::writeMapped(const IntegerMapping& mapping, const std::string& resource, const std::string& item,
                          std::int32_t settingValue) {
  // The translation comes first, so an unlisted setting value never reaches the engine. With the
  // can capacity table, 10 is written as 2.
  if (const auto engineValue = getEiValue(mapping, settingValue)) {
    mConfigServer->setEiItem(resource, item, *engineValue);
  }
}

}  // namespace zelk
