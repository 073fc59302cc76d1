#include "zelk_enginesettingshandler.h"

#include <utility>

#include "fenrowi/fenrow.h"
#include "zelk_conventions.h"

namespace zelk {

using Handler = SettingsServer::EngineSettingsHandler;

namespace {

const char* const kLumbraSystem = "/printer/machineConfiguration/lumbraSystemType1";
const char* const kPimConditioningItem = "pimConditioningConfiguration";

// The setting value of the first entry, in ascending order of setting value,
// that holds ENGINE_VALUE.
template <class Mapping>
std::optional<typename Mapping::key_type> findSettingValue(const Mapping& mapping, std::int32_t engineValue) {
  for (const auto& entry : mapping) {
    if (entry.second == engineValue) return entry.first;
  }
  return std::nullopt;
}

template <class Mapping>
std::optional<std::int32_t> findEiValue(const Mapping& mapping, const typename Mapping::key_type& settingValue) {
  const auto it = mapping.find(settingValue);
  if (it == mapping.end()) return std::nullopt;
  return it->second;
}

}  // namespace

Handler::EngineSettingsHandler(std::shared_ptr<configconnector::IConfigServer> configServer)
    : mConfigServer(std::move(configServer)),
      mLiquidSupplyCanCapacityMapping{{0, 0}, {5, 1}, {10, 2}},
      mPimConditioningMapping{{0, -1}, {1, 0}, {4, 1}},
      mEngineConditioningMapping{{1, 0}, {4, 1}},
      mSpiralCleanerSensorMapping{{0, 0}, {1, 1}, {2, 2}},
      mBooleanMapping{{"false", 0}, {"true", 1}} {}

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
  return getSettingValue(mBooleanMapping, mConfigServer->getEiItem(kLumbraSystem, "SHMSBeltPresent"));
}

void Handler::setSheetHeightMeasurementSystem(const std::string& value) {
  if (const auto engineValue = getEiValue(mBooleanMapping, value)) {
    mConfigServer->setEiItem(kLumbraSystem, "SHMSBeltPresent", *engineValue);
  }
}

std::int32_t Handler::getLiquidSupplyCanCapacity() {
  return readMapped(mLiquidSupplyCanCapacityMapping, kLumbraSystem, "liquidSupplyCanCapacity");
}

void Handler::setLiquidSupplyCanCapacity(std::int32_t value) {
  writeMapped(mLiquidSupplyCanCapacityMapping, kLumbraSystem, "liquidSupplyCanCapacity", value);
}

std::int32_t Handler::getPim1Conditioning() {
  return readMapped(mPimConditioningMapping, "/printer/paperInput/ePim1", kPimConditioningItem);
}

void Handler::setPim1Conditioning(std::int32_t value) {
  writeMapped(mPimConditioningMapping, "/printer/paperInput/ePim1", kPimConditioningItem, value);
}

std::int32_t Handler::getPim2Conditioning() {
  return readMapped(mPimConditioningMapping, "/printer/paperInput/ePim2", kPimConditioningItem);
}

void Handler::setPim2Conditioning(std::int32_t value) {
  writeMapped(mPimConditioningMapping, "/printer/paperInput/ePim2", kPimConditioningItem, value);
}

std::int32_t Handler::getPim3Conditioning() {
  return readMapped(mPimConditioningMapping, "/printer/paperInput/ePim3", kPimConditioningItem);
}

void Handler::setPim3Conditioning(std::int32_t value) {
  writeMapped(mPimConditioningMapping, "/printer/paperInput/ePim3", kPimConditioningItem, value);
}

std::int32_t Handler::getEngineConditioning() {
  return readMapped(mEngineConditioningMapping, "/printer/machineConfiguration", "EngineConditioningConfiguration");
}

void Handler::setEngineConditioning(std::int32_t value) {
  writeMapped(mEngineConditioningMapping, "/printer/machineConfiguration", "EngineConditioningConfiguration", value);
}

std::int32_t Handler::getSpiralCleanerSensor() {
  return readMapped(mSpiralCleanerSensorMapping, "/printer/Process", "TTFSpiralCleanerOverFlowSensorInstalled");
}

void Handler::setSpiralCleanerSensor(std::int32_t value) {
  writeMapped(mSpiralCleanerSensorMapping, "/printer/Process", "TTFSpiralCleanerOverFlowSensorInstalled", value);
}

std::string Handler::getNextRebootForceEswDownload() {
  return getSettingValue(mBooleanMapping, mConfigServer->getNextRebootForceEngineSwDownload() ? 1 : 0);
}

void Handler::setNextRebootForceEswDownload(const std::string& value) {
  if (const auto engineValue = getEiValue(mBooleanMapping, value)) {
    mConfigServer->setNextRebootForceEngineSwDownload(*engineValue == 1);
  }
}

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
  return settingValue.value_or(0);
}

std::string Handler::getSettingValue(const TextMapping& mapping, std::int32_t engineValue) const {
  const auto settingValue = findSettingValue(mapping, engineValue);
  if (!settingValue) ZELK_FATAL("Ei value [%d] could not be found in mapping table", engineValue);
  return settingValue.value_or(std::string());
}

std::int32_t Handler::readMapped(const IntegerMapping& mapping, const char* resource, const char* item) {
  return getSettingValue(mapping, mConfigServer->getEiItem(resource, item));
}

void Handler::writeMapped(const IntegerMapping& mapping, const char* resource, const char* item,
                          std::int32_t settingValue) {
  if (const auto engineValue = getEiValue(mapping, settingValue)) {
    mConfigServer->setEiItem(resource, item, *engineValue);
  }
}

}  // namespace zelk
