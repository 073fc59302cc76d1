#pragma once
// The settings server's accessors of the engine item, general information,
// high-volume and billing counter keys. Each makes exactly the config
// connector calls of its key at the moment it is called; nothing is cached.
//
// Threads: called through the fenrow registry, which holds its mutex around
// every call; the one member is set at construction and never changes.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "configconnector/IConfigServer.h"
#include "tovi/types.h"
#include "zelk_settingsserver.h"

namespace zelk {

class SettingsServer::FenrowHandler {
public:
  explicit FenrowHandler(std::shared_ptr<configconnector::IConfigServer> configServer);
  FenrowHandler(const FenrowHandler&) = delete;
  FenrowHandler& operator=(const FenrowHandler&) = delete;

  // Enters every key of this handler, with its accessors, in the registry.
  static void registerKeys(const std::shared_ptr<FenrowHandler>& handler);

  // The engine item keys. ROW picks the key's entry in the engine item table,
  // which fixes the item and the resources read and written; the table and
  // the only instantiations are in registerKeys' source file.
  template <std::size_t Row>
  std::int32_t getEngineItem();
  template <std::size_t Row>
  void setEngineItem(std::int32_t value);

  // General information flags; a flag the engine does not report reads false,
  // and a write sends this flag alone.
  bool getCanProcessDifficultMedia();
  void setCanProcessDifficultMedia(bool value);
  bool getDoubleSheetDetectionEnabled();
  void setDoubleSheetDetectionEnabled(bool value);
  // "method:/cei./printer/Process#preprintedMode" is the low-temperature mode
  // flag of the general information, not an engine item.
  bool getPreprintedMode();
  void setPreprintedMode(bool value);

  bool getHighVolumeModeEnabledIfPossible();
  void setHighVolumeModeEnabledIfPossible(bool value);

  // The billing counter with the engine's counter NUMBER; instantiated by
  // registerKeys for the numbers of its counter table.
  template <std::int32_t Number>
  std::int32_t getBillingCounter();

private:
  using GeneralInfoQuery = bool (tovi::GeneralInfo::*)() const;
  using GeneralInfoSetter = void (tovi::GeneralInfo::*)(bool);

  bool readGeneralInfoFlag(GeneralInfoQuery carries, GeneralInfoQuery flag);
  void writeGeneralInfoFlag(GeneralInfoSetter setFlag, bool value);

  std::shared_ptr<configconnector::IConfigServer> mConfigServer;
};

}  // namespace zelk
