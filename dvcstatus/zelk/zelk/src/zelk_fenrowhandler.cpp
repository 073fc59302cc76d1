/*
 * Publishes engine items, general info flags and billing counters as keys in the fenrow registry,
 * passing their values to and from the config server without a mapping table. Two compile-time
 * tables describe the regular keys; registerKeys expands them so that each row gets its own
 * instance of a member function template, with the row or counter number fixed as a template
 * argument. The remaining keys have hand-written accessors, most of which go through two helpers
 * that read or write a single flag of a GeneralInfo. Billing counters are registered for reading
 * only.
 */
#include "zelk_fenrowhandler.h"

#include <string>
#include <utility>

#include "fenrowi/fenrow.h"

namespace zelk {

using Handler = SettingsServer::FenrowHandler;

namespace {

// One engine item key. The value is read from RESOURCE and written to
// RESOURCE and then, for the keys that stand for a pair of stackers, to
// SECOND_RESOURCE as well. The resource texts go to the engine exactly as
// they are written here; several have no leading slash.
struct EngineItemKey {
  // The full text the registry is searched with. Registration doesn't replace an entry that is
  // already there, so a second row with the same key would have no effect.
  const char* key;
  // In every row this equals the part of the key after "#".
  const char* item;
  // Spelled out because it can't be derived from the key: the keys of the saddle booklet items
  // contain "/printer", while their resources start with "printer".
  const char* resource;
  // Null for a key with a single resource; engineItemTexts() turns the null into an empty string.
  const char* secondResource;
};

// Has to stay constexpr, since its rows are read while templates are instantiated. A new row needs
// no other change: the count, the accessors and the registration all follow from the table. The
// order of the rows has no meaning outside this file, because each row number is used only to find
// the row again.
constexpr EngineItemKey kEngineItemKeys[] = {
    {"method:/cei./printer/ccdService#ccd_duplex_as_simplex_data", "ccd_duplex_as_simplex_data", "/printer/ccdService",
     nullptr},
    {"method:/cei./printer/ccdService#ccd_large_as_medium_data", "ccd_large_as_medium_data", "/printer/ccdService",
     nullptr},

    {"method:/cei./printer/deviceWprStatus#antiBlockingMode", "antiBlockingMode", "/printer/deviceWprStatus", nullptr},
    {"method:/cei./printer/deviceWprStatus#paperQualityFactor", "paperQualityFactor", "/printer/deviceWprStatus",
     nullptr},
    {"method:/cei./printer/deviceWprStatus#prePrintedMode", "prePrintedMode", "/printer/deviceWprStatus", nullptr},
    {"method:/cei./printer/deviceWprStatus#waxMode", "waxMode", "/printer/deviceWprStatus", nullptr},
    {"method:/cei./printer/deviceWprStatus#recycledMode", "recycledMode", "/printer/deviceWprStatus", nullptr},

    {"method:/cei./printer/paperInput/pim1/tray1#handicapped", "handicapped", "/printer/paperInput/pim1/tray1",
     nullptr},
    {"method:/cei./printer/paperInput/pim1/tray2#handicapped", "handicapped", "/printer/paperInput/pim1/tray2",
     nullptr},
    {"method:/cei./printer/paperInput/pim1/tray3#handicapped", "handicapped", "/printer/paperInput/pim1/tray3",
     nullptr},
    {"method:/cei./printer/paperInput/pim1/tray4#handicapped", "handicapped", "/printer/paperInput/pim1/tray4",
     nullptr},
    {"method:/cei./printer/paperInput/pim2/tray1#handicapped", "handicapped", "/printer/paperInput/pim2/tray1",
     nullptr},
    {"method:/cei./printer/paperInput/pim2/tray2#handicapped", "handicapped", "/printer/paperInput/pim2/tray2",
     nullptr},
    {"method:/cei./printer/paperInput/pim2/tray3#handicapped", "handicapped", "/printer/paperInput/pim2/tray3",
     nullptr},
    {"method:/cei./printer/paperInput/pim2/tray4#handicapped", "handicapped", "/printer/paperInput/pim2/tray4",
     nullptr},
    {"method:/cei./printer/paperInput/pim3/tray1#handicapped", "handicapped", "/printer/paperInput/pim3/tray1",
     nullptr},
    {"method:/cei./printer/paperInput/pim3/tray2#handicapped", "handicapped", "/printer/paperInput/pim3/tray2",
     nullptr},
    {"method:/cei./printer/paperInput/pim3/tray3#handicapped", "handicapped", "/printer/paperInput/pim3/tray3",
     nullptr},
    {"method:/cei./printer/paperInput/pim3/tray4#handicapped", "handicapped", "/printer/paperInput/pim3/tray4",
     nullptr},

    // The saddle booklet item of every stapler is addressed without the
    // leading slash, the stapler's other items with it.
    {"method:/cei./printer/paperOutput/stackerStaplerQ7#StaplePitchWidthAdjustment", "StaplePitchWidthAdjustment",
     "/printer/paperOutput/stackerStaplerQ7", nullptr},
    {"method:/cei./printer/paperOutput/stackerStaplerQ7#MaxVolumeOfSaddleBookletWithoutStaple",
     "MaxVolumeOfSaddleBookletWithoutStaple", "printer/paperOutput/stackerStaplerQ7", nullptr},
    {"method:/cei./printer/paperOutput/stackerStaplerQ7#limitNrOfStapledSetsAndZFoldedSheetsOnTray",
     "limitNrOfStapledSetsAndZFoldedSheetsOnTray", "/printer/paperOutput/stackerStaplerQ7", nullptr},
    {"method:/cei./printer/paperOutput/stackerStaplerQ7#ProhibitMixedZSizeStacking", "ProhibitMixedZSizeStacking",
     "/printer/paperOutput/stackerStaplerQ7", nullptr},
    {"method:/cei./printer/paperOutput/stackerStaplerQ7#NeatJoggingMode", "NeatJoggingMode",
     "/printer/paperOutput/stackerStaplerQ7", nullptr},

    {"method:/cei./printer/paperOutput/stackerStaplerQ7B#StaplePitchWidthAdjustment", "StaplePitchWidthAdjustment",
     "/printer/paperOutput/stackerStaplerQ7B", nullptr},
    {"method:/cei./printer/paperOutput/stackerStaplerQ7B#MaxVolumeOfSaddleBookletWithoutStaple",
     "MaxVolumeOfSaddleBookletWithoutStaple", "printer/paperOutput/stackerStaplerQ7B", nullptr},
    {"method:/cei./printer/paperOutput/stackerStaplerQ7B#limitNrOfStapledSetsAndZFoldedSheetsOnTray",
     "limitNrOfStapledSetsAndZFoldedSheetsOnTray", "/printer/paperOutput/stackerStaplerQ7B", nullptr},
    {"method:/cei./printer/paperOutput/stackerStaplerQ7B#ProhibitMixedZSizeStacking", "ProhibitMixedZSizeStacking",
     "/printer/paperOutput/stackerStaplerQ7B", nullptr},
    {"method:/cei./printer/paperOutput/stackerStaplerQ7B#NeatJoggingMode", "NeatJoggingMode",
     "/printer/paperOutput/stackerStaplerQ7B", nullptr},

    {"method:/cei./printer/paperOutput/stackerStaplerRV#StaplePitchWidthAdjustment", "StaplePitchWidthAdjustment",
     "/printer/paperOutput/stackerStaplerRV", nullptr},
    {"method:/cei./printer/paperOutput/stackerStaplerRV#MaxVolumeOfSaddleBookletWithoutStaple",
     "MaxVolumeOfSaddleBookletWithoutStaple", "printer/paperOutput/stackerStaplerRV", nullptr},
    {"method:/cei./printer/paperOutput/stackerStaplerRV#limitNrOfStapledSetsAndZFoldedSheetsOnTray",
     "limitNrOfStapledSetsAndZFoldedSheetsOnTray", "/printer/paperOutput/stackerStaplerRV", nullptr},
    {"method:/cei./printer/paperOutput/stackerStaplerRV#ProhibitMixedZSizeStacking", "ProhibitMixedZSizeStacking",
     "/printer/paperOutput/stackerStaplerRV", nullptr},
    {"method:/cei./printer/paperOutput/stackerStaplerRV#NeatJoggingMode", "NeatJoggingMode",
     "/printer/paperOutput/stackerStaplerRV", nullptr},

    {"method:/cei./printer/paperOutput/stackerStaplerRT#StaplePitchWidthAdjustment", "StaplePitchWidthAdjustment",
     "/printer/paperOutput/stackerStaplerRT", nullptr},
    {"method:/cei./printer/paperOutput/stackerStaplerRT#MaxVolumeOfSaddleBookletWithoutStaple",
     "MaxVolumeOfSaddleBookletWithoutStaple", "printer/paperOutput/stackerStaplerRT", nullptr},
    {"method:/cei./printer/paperOutput/stackerStaplerRT#limitNrOfStapledSetsAndZFoldedSheetsOnTray",
     "limitNrOfStapledSetsAndZFoldedSheetsOnTray", "/printer/paperOutput/stackerStaplerRT", nullptr},

    {"method:/cei./printer/Process/DrumContaminationSensor#DrumGlueCleaningEnabled", "DrumGlueCleaningEnabled",
     "/printer/Process/DrumContaminationSensor", nullptr},
    {"method:/cei./printer/Process/DrumContaminationSensor#MeasureBeforeRun", "MeasureBeforeRun",
     "/printer/Process/DrumContaminationSensor", nullptr},
    {"method:/cei./printer/Process/DrumContaminationSensor#DrumGlueDetectInterval", "DrumGlueDetectInterval",
     "/printer/Process/DrumContaminationSensor", nullptr},
    {"method:/cei./printer/Process/DrumContaminationSensor#DrumGlueDetectCleanLevelRun", "DrumGlueDetectCleanLevelRun",
     "/printer/Process/DrumContaminationSensor", nullptr},
    {"method:/cei./printer/Process/DrumContaminationSensor#DrumGlueDetectCleanLevelStartRun",
     "DrumGlueDetectCleanLevelStartRun", "/printer/Process/DrumContaminationSensor", nullptr},
    {"method:/cei./printer/Process/DrumContaminationSensor#DrumGlueCleaningConfirmationEnabled",
     "DrumGlueCleaningConfirmationEnabled", "/printer/Process/DrumContaminationSensor", nullptr},

    {"method:/cei./printer/engineOutput/icmu#icmuVerificationEnabled", "icmuVerificationEnabled",
     "/printer/engineOutput/icmu", nullptr},
    {"method:/cei./printer/paperOutput/stacker1KPR5#IcmuSheetDetectionEnabled", "IcmuSheetDetectionEnabled",
     "/printer/paperOutput/stacker1KPR5", nullptr},

    // "X" stands for both stackers of a pair: read from the first, written to
    // the first and then the second.
    {"method:/cei./printer/paperOutput/stackerXJ6#fillingMode", "fillingMode", "printer/paperOutput/stacker1J6",
     "printer/paperOutput/stacker2J6"},
    {"method:/cei./printer/paperOutput/stackerXKPR5/mainTray#setShiftingOffset", "setShiftingOffset",
     "printer/paperOutput/stacker1KPR5/mainTray", "printer/paperOutput/stacker2KPR5/mainTray"},
};

// Taken from the array itself, so the index sequence in registerKeys grows along with the table.
constexpr std::size_t kEngineItemKeyCount = sizeof(kEngineItemKeys) / sizeof(kEngineItemKeys[0]);

// The texts of one engine item key as the strings the engine calls take,
// built on the key's first use rather than on every call.
struct EngineItemTexts {
  // Owned strings, so that repeated calls for a key don't build temporaries from the table's
  // character pointers.
  std::string item;
  std::string resource;
  std::string secondResource;  // empty: the key has no second resource
};

// Each Row is a separate instantiation with its own static object, so a key's strings are made
// once, however often its getter and setter run. Getter and setter of a row share that object.
template <std::size_t Row>
const EngineItemTexts& engineItemTexts() {
  // Binding the row as a constant expression makes the compiler reject a Row beyond the end of the
  // table.
  constexpr const EngineItemKey& row = kEngineItemKeys[Row];
  // A std::string must not be built from a null pointer, hence the test. For "fillingMode" the
  // third text becomes "printer/paperOutput/stacker2J6"; for "waxMode" it becomes the empty string
  // that setEngineItem takes as having no second resource.
  static const EngineItemTexts texts{row.item, row.resource, row.secondResource ? row.secondResource : ""};
  return texts;
}

// Unlike an engine item row, a counter row is not addressed by its position later on: its number
// alone is passed on as the template argument.
struct BillingCounterKey {
  const char* key;
  // Kept apart from the row index because the two diverge after the gap: TOTAL is in row 8 but has
  // number 9, and TOTAL_TONER_AMOUNT is in row 13 with number 14.
  std::int32_t number;
};

// The engine has no counter 8 among these.
constexpr BillingCounterKey kBillingCounterKeys[] = {
    {"method:/printer.billingcounter#A4_LIKE_BLACK_SIMPLEX", 0},
    {"method:/printer.billingcounter#A4_LIKE_BLACK_DUPLEX", 1},
    {"method:/printer.billingcounter#A3_LIKE_BLACK_SIMPLEX", 2},
    {"method:/printer.billingcounter#A3_LIKE_BLACK_DUPLEX", 3},
    {"method:/printer.billingcounter#A4_LIKE_BLACK", 4},
    {"method:/printer.billingcounter#A3_LIKE_BLACK", 5},
    {"method:/printer.billingcounter#A4_LIKE_COLOR", 6},
    {"method:/printer.billingcounter#A3_LIKE_COLOR", 7},
    {"method:/printer.billingcounter#TOTAL", 9},
    {"method:/printer.billingcounter#TONER_AMOUNT_BLACK", 10},
    {"method:/printer.billingcounter#TONER_AMOUNT_CYAN", 11},
    {"method:/printer.billingcounter#TONER_AMOUNT_MAGENTA", 12},
    {"method:/printer.billingcounter#TONER_AMOUNT_YELLOW", 13},
    {"method:/printer.billingcounter#TOTAL_TONER_AMOUNT", 14},
};

// Counts rows, not counter numbers: 14 rows, although the highest number is also 14 and the
// numbering starts at 0.
constexpr std::size_t kBillingCounterKeyCount = sizeof(kBillingCounterKeys) / sizeof(kBillingCounterKeys[0]);

// The fold over the comma operator makes one registerAccessors call per row, from left to right in
// table order. The row number has to be a template parameter, because it selects a different
// member function for each key; an ordinary loop variable could not do that.
template <std::size_t... Rows>
void registerEngineItemKeys(const std::shared_ptr<Handler>& handler, std::index_sequence<Rows...>) {
  (fenrow::registerAccessors(kEngineItemKeys[Rows].key, handler, &Handler::getEngineItem<Rows>,
                             &Handler::setEngineItem<Rows>),
   ...);
}

// The same expansion with registerGetter instead of registerAccessors, so these keys get no
// setter. The counter number is read from the constexpr table during compilation and becomes part
// of the getter's type.
template <std::size_t... Rows>
void registerBillingCounterKeys(const std::shared_ptr<Handler>& handler, std::index_sequence<Rows...>) {
  (fenrow::registerGetter(kBillingCounterKeys[Rows].key, handler,
                          &Handler::getBillingCounter<kBillingCounterKeys[Rows].number>),
   ...);
}

}  // namespace

// Nothing is registered yet at this point. That is left to registerKeys, which needs a shared
// pointer to the finished handler.
Handler::FenrowHandler(std::shared_ptr<configconnector::IConfigServer> configServer)
    : mConfigServer(std::move(configServer)) {}

// Has to be called once the handler is owned by a shared pointer; until then none of its keys can
// be found in the registry.
void Handler::registerKeys(const std::shared_ptr<FenrowHandler>& handler) {
  // make_index_sequence yields 0 up to the count minus one, which is exactly the set of valid row
  // numbers.
  registerEngineItemKeys(handler, std::make_index_sequence<kEngineItemKeyCount>());
  // The keys from here to the counters need accessors of their own, because their values are not
  // read with getEiItem.
  fenrow::registerAccessors("method:/printer.generalSettings#CanProcessDifficultMedia", handler,
                            &Handler::getCanProcessDifficultMedia, &Handler::setCanProcessDifficultMedia);
  fenrow::registerAccessors("method:/printer.generalSettings#DoubleSheetDetectionEnabled", handler,
                            &Handler::getDoubleSheetDetectionEnabled, &Handler::setDoubleSheetDetectionEnabled);
  // Not to be confused with the "prePrintedMode" key of deviceWprStatus in the table: that one is
  // an engine item holding a number, this one a flag in the general info.
  fenrow::registerAccessors("method:/cei./printer/Process#preprintedMode", handler, &Handler::getPreprintedMode,
                            &Handler::setPreprintedMode);
  // Uses a dedicated pair of config server calls, so neither the item table nor the general info
  // is involved.
  fenrow::registerAccessors("method:/printer.stackerstaplerRT#highVolumeModeEnabledIfPossible", handler,
                            &Handler::getHighVolumeModeEnabledIfPossible, &Handler::setHighVolumeModeEnabledIfPossible);
  registerBillingCounterKeys(handler, std::make_index_sequence<kBillingCounterKeyCount>());
}

// The registration above names these templates before they are defined. That works because the
// definitions follow in the same source file; moved to another one, they would need explicit
// instantiation there.
template <std::size_t Row>
std::int32_t Handler::getEngineItem() {
  const EngineItemTexts& texts = engineItemTexts<Row>();
  // Asks for the first resource only. For a key that stands for a pair of stackers, the second
  // stacker's value has no influence on the answer.
  return mConfigServer->getEiItem(texts.resource, texts.item);
}

// VALUE goes to the engine unchanged, without a range check or a table. Setting "fillingMode" to 1
// makes two calls, first for stacker1J6 and then for stacker2J6, both with item "fillingMode" and
// value 1.
template <std::size_t Row>
void Handler::setEngineItem(std::int32_t value) {
  const EngineItemTexts& texts = engineItemTexts<Row>();
  mConfigServer->setEiItem(texts.resource, texts.item, value);
  // Reached only when the first write returns normally: if that call throws, the second resource
  // is left as it was.
  if (!texts.secondResource.empty()) mConfigServer->setEiItem(texts.secondResource, texts.item, value);
}

// The key speaks of difficult media, the general info of slippery media; both accessors use the
// same flag, so what is written under the key is also what is read back for it.
bool Handler::getCanProcessDifficultMedia() {
  return readGeneralInfoFlag(&tovi::GeneralInfo::hasCanProcessSlipperyMedia,
                             &tovi::GeneralInfo::getCanProcessSlipperyMedia);
}

void Handler::setCanProcessDifficultMedia(bool value) {
  writeGeneralInfoFlag(&tovi::GeneralInfo::setCanProcessSlipperyMedia, value);
}

// The has query is passed first and the get query second. Both have the same type, so the compiler
// would not notice if they were swapped.
bool Handler::getDoubleSheetDetectionEnabled() {
  return readGeneralInfoFlag(&tovi::GeneralInfo::hasDoubleSheetDetectionEnabled,
                             &tovi::GeneralInfo::getDoubleSheetDetectionEnabled);
}

void Handler::setDoubleSheetDetectionEnabled(bool value) {
  writeGeneralInfoFlag(&tovi::GeneralInfo::setDoubleSheetDetectionEnabled, value);
}

// The preprinted mode is kept in the low temperature flag of the general info. Getter and setter
// must go on naming the same flag, or a written value would not show up on reading.
bool Handler::getPreprintedMode() {
  return readGeneralInfoFlag(&tovi::GeneralInfo::hasLowTemperatureModeEnabled,
                             &tovi::GeneralInfo::getLowTemperatureModeEnabled);
}

void Handler::setPreprintedMode(bool value) {
  writeGeneralInfoFlag(&tovi::GeneralInfo::setLowTemperatureModeEnabled, value);
}

// A plain bool from the server, with no check for whether the value is present.
bool Handler::getHighVolumeModeEnabledIfPossible() { return mConfigServer->getHighVolumeModeEnabledIfPossible(); }

void Handler::setHighVolumeModeEnabledIfPossible(bool value) {
  mConfigServer->setHighVolumeModeEnabledIfPossible(value);
}

// Number is the engine's counter number, not a table row: the TOTAL key is served by
// getBillingCounter<9>.
template <std::int32_t Number>
std::int32_t Handler::getBillingCounter() {
  return mConfigServer->getBillingCounter(Number);
}

// Takes pointers to member functions so that one body can serve every flag. A flag that the
// general info doesn't carry reads as false, which a caller can't tell from a flag that is present
// and switched off.
bool Handler::readGeneralInfoFlag(GeneralInfoQuery carries, GeneralInfoQuery flag) {
  // Fetched once into a local object, so both questions are put to the same answer; two fetches
  // could straddle a change.
  const tovi::GeneralInfo info = mConfigServer->getGeneralInfo();
  // The && stops at a missing flag, so the flag's own getter is called only if the info carries
  // it.
  return (info.*carries)() && (info.*flag)();
}

// A default GeneralInfo carries no flag, so the engine changes this one only.
void Handler::writeGeneralInfoFlag(GeneralInfoSetter setFlag, bool value) {
  // Starts from an empty object on purpose. Filling it from getGeneralInfo() first would send the
  // other flags back as well and could undo a change made to them in between.
  tovi::GeneralInfo info;
  (info.*setFlag)(value);
  // Called for false as well as true: switching a flag off means sending it with the value false,
  // not leaving it out.
  mConfigServer->setGeneralInfo(info);
}

}  // namespace zelk
