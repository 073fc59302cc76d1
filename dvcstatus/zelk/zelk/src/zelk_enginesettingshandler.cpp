/*
 * Connects the keys of the settings registry to items of the print engine. registerKeys gives each
 * key a getter and a setter; a read fetches the engine's number from the config server and looks
 * up the setting value that stands for it, and a write goes the other way. Most keys are rows of
 * kMappedKeys and share one pair of templated accessors, while two keys with text values have
 * accessors of their own. A value without a table entry is reported: a write then sends nothing,
 * and a read yields 0 or an empty string.
 */
#include "zelk_enginesettingshandler.h"

#include <cstddef>
#include <iterator>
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

// ShmsBeltPresent has no row in kMappedKeys, because its setting is a text and goes through
// mBooleanMapping.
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
  // The enumerator is the index, so a new one needs its entry at the same position here; otherwise
  // later items address the wrong engine item or the lookup runs past the end.
  static const EngineItem items[] = {
      {kLumbraSystem, "SHMSBeltPresent"},
      {kLumbraSystem, "liquidSupplyCanCapacity"},
      {"/printer/paperInput/ePim1", kPimConditioningItem},
      {"/printer/paperInput/ePim2", kPimConditioningItem},
      {"/printer/paperInput/ePim3", kPimConditioningItem},
      {"/printer/machineConfiguration", "EngineConditioningConfiguration"},
      {"/printer/Process", "TTFSpiralCleanerOverFlowSensorInstalled"},
  };
  return items[static_cast<std::size_t>(which)];
}

// The setting value of the first entry, in ascending order of setting value,
// that holds ENGINE_VALUE.
template <class Mapping>
std::optional<typename Mapping::key_type> findSettingValue(const Mapping& mapping, std::int32_t engineValue) {
  // A linear scan, since the mapping is keyed by setting value and this is the reverse lookup; the
  // tables have two or three entries.
  for (const auto& entry : mapping) {
    if (entry.second == engineValue) return entry.first;
  }
  return std::nullopt;
}

// A miss is an empty optional and not a special number, because -1 and 0 are both genuine engine
// values in the conditioning table.
template <class Mapping>
std::optional<std::int32_t> findEiValue(const Mapping& mapping, const typename Mapping::key_type& settingValue) {
  const auto it = mapping.find(settingValue);
  if (it == mapping.end()) return std::nullopt;
  return it->second;
}

}  // namespace

// The mapping is named by a member pointer, so the static table can exist without a handler; the
// accessors apply it to their own object.
struct Handler::MappedKey {
  const char* key;
  Item item;
  const IntegerMapping EngineSettingsHandler::*mapping;
};

// Each pair is the setting value, then the engine value. Writing 4 to a pim conditioning key sends
// 1, and an engine value of -1 reads back as 0. Engine conditioning has no entry for 0, so writing
// 0 there is reported and not sent. Engine values are distinct within each table, which makes the
// reverse lookup unambiguous.
Handler::EngineSettingsHandler(std::shared_ptr<configconnector::IConfigServer> configServer)
    : mConfigServer(std::move(configServer)),
      mLiquidSupplyCanCapacityMapping{{0, 0}, {5, 1}, {10, 2}},
      mPimConditioningMapping{{0, -1}, {1, 0}, {4, 1}},
      mEngineConditioningMapping{{1, 0}, {4, 1}},
      mSpiralCleanerSensorMapping{{0, 0}, {1, 1}, {2, 2}},
      mBooleanMapping{{"false", 0}, {"true", 1}} {}

// In the order of the settings key table.
const Handler::MappedKey Handler::kMappedKeys[] = {
    {"setting:/system/configuration/liquidsupplycancapacity", Item::LiquidSupplyCanCapacity,
     &Handler::mLiquidSupplyCanCapacityMapping},
    {"setting:/system/configuration/pim1conditioning", Item::Pim1Conditioning, &Handler::mPimConditioningMapping},
    {"setting:/system/configuration/pim2conditioning", Item::Pim2Conditioning, &Handler::mPimConditioningMapping},
    {"setting:/system/configuration/pim3conditioning", Item::Pim3Conditioning, &Handler::mPimConditioningMapping},
    {"setting:/system/configuration/engineconditioning", Item::EngineConditioning,
     &Handler::mEngineConditioningMapping},
    {"setting:/system/configuration/spiralcleanersensor", Item::SpiralCleanerSensor,
     &Handler::mSpiralCleanerSensorMapping},
};

void Handler::registerKeys(const std::shared_ptr<EngineSettingsHandler>& handler) {
  fenrow::registerAccessors("setting:/system/configuration/sheetheightmeasurementsystem", handler,
                            &Handler::getSheetHeightMeasurementSystem, &Handler::setSheetHeightMeasurementSystem);
  // The sequence is sized from the table, so a new row is registered without further code here.
  registerMappedKeys(handler, std::make_index_sequence<std::size(kMappedKeys)>());
  fenrow::registerAccessors("setting:/system/swdl/nextrebootforceeswdownload", handler,
                            &Handler::getNextRebootForceEswDownload, &Handler::setNextRebootForceEswDownload);
}

// Expands to one registerAccessors call per row, in table order. The row is a template argument
// because the registered member functions have no parameter that could carry it.
template <std::size_t... Rows>
void Handler::registerMappedKeys(const std::shared_ptr<EngineSettingsHandler>& handler,
                                 std::index_sequence<Rows...> /*rows*/) {
  (fenrow::registerAccessors(kMappedKeys[Rows].key, handler, &Handler::getMapped<Rows>, &Handler::setMapped<Rows>),
   ...);
}

// For row 1, pim1conditioning, an engine value of 1 is looked up in mPimConditioningMapping and
// returned as 4.
template <std::size_t Row>
std::int32_t Handler::getMapped() {
  const MappedKey& row = kMappedKeys[Row];
  const EngineItem& engine = engineItem(row.item);
  return readMapped(this->*row.mapping, engine.resource, engine.item);
}

template <std::size_t Row>
void Handler::setMapped(std::int32_t value) {
  const MappedKey& row = kMappedKeys[Row];
  const EngineItem& engine = engineItem(row.item);
  writeMapped(this->*row.mapping, engine.resource, engine.item, value);
}

std::string Handler::getSheetHeightMeasurementSystem() {
  const EngineItem& belt = engineItem(Item::ShmsBeltPresent);
  return getSettingValue(mBooleanMapping, mConfigServer->getEiItem(belt.resource, belt.item));
}

void Handler::setSheetHeightMeasurementSystem(const std::string& value) {
  // A text other than those in the table, such as "yes", leaves the engine item untouched.
  if (const auto engineValue = getEiValue(mBooleanMapping, value)) {
    const EngineItem& belt = engineItem(Item::ShmsBeltPresent);
    mConfigServer->setEiItem(belt.resource, belt.item, *engineValue);
  }
}

std::string Handler::getNextRebootForceEswDownload() {
  // The flag is a bool at the config server, not an engine item; it becomes 1 or 0 so that the
  // same text table serves it.
  return getSettingValue(mBooleanMapping, mConfigServer->getNextRebootForceEngineSwDownload() ? 1 : 0);
}

void Handler::setNextRebootForceEswDownload(const std::string& value) {
  if (const auto engineValue = getEiValue(mBooleanMapping, value)) {
    mConfigServer->setNextRebootForceEngineSwDownload(*engineValue == 1);
  }
}

// Reports a miss and still returns the empty optional, which is how the setters know to send
// nothing.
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

// The fallback of 0 can equal a genuine setting value, as in the liquid supply table, so only the
// report tells the two apart.
std::int32_t Handler::getSettingValue(const IntegerMapping& mapping, std::int32_t engineValue) const {
  const auto settingValue = findSettingValue(mapping, engineValue);
  if (!settingValue) ZELK_FATAL("Ei value [%d] could not be found in mapping table", engineValue);
  return settingValue.value_or(0);
}

std::string Handler::getSettingValue(const TextMapping& mapping, std::int32_t engineValue) const {
  const auto settingValue = findSettingValue(mapping, engineValue);
  if (!settingValue) ZELK_FATAL("Ei value [%d] could not be found in mapping table", engineValue);
  return settingValue.value_or(std::string());
}

std::int32_t Handler::readMapped(const IntegerMapping& mapping, const std::string& resource, const std::string& item) {
  return getSettingValue(mapping, mConfigServer->getEiItem(resource, item));
}

// The translation comes before the engine call, so an unmapped value never reaches the config
// server.
void Handler::writeMapped(const IntegerMapping& mapping, const std::string& resource, const std::string& item,
                          std::int32_t settingValue) {
  if (const auto engineValue = getEiValue(mapping, settingValue)) {
    mConfigServer->setEiItem(resource, item, *engineValue);
  }
}

}  // namespace zelk
