/*
 * Serves settings by key: each key's protocol decides whether a read or write goes to the sorn
 * repository or to the fenrow table of registered accessors. Initialization creates the handlers
 * and the cleaning server and registers their keys, so it has to run before those table keys can
 * be used. Batch calls handle their keys one at a time through the same dispatch.
 */
#include "zelk_settingsserver.h"

#include <string_view>
#include <utility>

#include "fenrowi/fenrow.h"
#include "sorn/sorn.h"
#include "tovi/to_string.h"  // the CleanMode stream operators behind the cleaning level's text
#include "zelk_cleaning.h"
#include "zelk_conventions.h"
#include "zelk_enginesettingshandler.h"
#include "zelk_fenrowhandler.h"

namespace zelk {

using configconnector::Connector;

namespace {

constexpr std::string_view kRepositoryProtocol = "rem";

// Shared by reading and writing, so a protocol added here is routed to the table in both
// directions.
bool isTableProtocol(std::string_view protocol) { return protocol == "method" || protocol == "setting"; }

}  // namespace

SettingsServer::SettingsServer(std::shared_ptr<IActiveObject> activeObject)
    : mConfigServer(Connector::getConfigServer()), mActiveObject(std::move(activeObject)) {}

// The config server goes first; the rest in reverse order of declaration.
SettingsServer::~SettingsServer() { mConfigServer.reset(); }

// The objects are created before registration because each registration is handed the pointer as
// it is at that moment.
void SettingsServer::initialize() {
  mFenrowHandler.reset(new FenrowHandler(mConfigServer));
  mEngineSettingsHandler.reset(new EngineSettingsHandler(mConfigServer));
  mCleaningServer.reset(new ZelkCleaning(mActiveObject));
  FenrowHandler::registerKeys(mFenrowHandler);
  EngineSettingsHandler::registerKeys(mEngineSettingsHandler);
  registerCleaningKeys();
}

// Empties the table only; the handlers and the cleaning server stay held by this object.
void SettingsServer::shutdown() { fenrow::clear(); }

// Returns one item per key in the order asked, so a repeated key is read again and an empty list
// gives an empty result.
std::vector<tovi::SettingItem> SettingsServer::getSetting(const std::vector<std::string>& keys) {
  std::vector<tovi::SettingItem> items;
  items.reserve(keys.size());
  for (const auto& key : keys) {
    tovi::SettingItem item;
    item.setValue(readValue(key));
    item.setKey(key);
    items.push_back(std::move(item));
  }
  return items;
}

void SettingsServer::setSetting(const std::vector<tovi::SettingItem>& items) {
  // Writes follow list order, so for a repeated key the later value is written last.
  for (const auto& item : items) writeValue(item.getKey(), item.getValue());
}

tovi::PossibleValues SettingsServer::getPossibleValues(const std::string& /*key*/) {
  ZELK_TRACE(2, "NOT YET IMPLEMENTED");
  return tovi::PossibleValues();
}

std::string SettingsServer::readValue(const std::string& key) {
  const std::string protocol = sorn::keyType(key);
  if (std::string_view(protocol) == kRepositoryProtocol) return sorn::read(key);
  // For example, "method:/cleaning#Level" has protocol "method" and ends up in getCleaningLevel
  // through the accessor registered below.
  if (isTableProtocol(protocol)) return fenrow::get(key);
  ZELK_FAIL("Unknown protocol: " + key);
}

void SettingsServer::writeValue(const std::string& key, const std::string& value) {
  const std::string protocol = sorn::keyType(key);
  if (std::string_view(protocol) == kRepositoryProtocol) {
    sorn::write(key, value);
  } else if (isTableProtocol(protocol)) {
    fenrow::set(key, value);
  } else {
    ZELK_FAIL("Unknown protocol: " + key);
  }
}

// The level travels as the decimal CleanMode text; the second key is read only.
void SettingsServer::registerCleaningKeys() {
  fenrow::registerAccessors("method:/cleaning#Level", mCleaningServer, &ZelkCleaning::getCleaningLevel,
                            &ZelkCleaning::setCleaningLevel);
  fenrow::registerGetter("method:/cleaning#MoreSheetsToBeDone", mCleaningServer, &ZelkCleaning::moreSheetsToBeDone);
}

}  // namespace zelk
