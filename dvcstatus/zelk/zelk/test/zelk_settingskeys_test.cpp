// The settings key table: every key with its value type, whether it can be
// written, and the exact engine calls its read and its write make; the value
// mapping tables of the "setting:" keys in both directions and outside their
// domains; the general information keys, each carrying its own flag alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "pelltest/report_matchers.h"
#include "zelk_settings_test_support.h"

namespace {

using pelltest::IsFatal;

using settingstest::answer;
using settingstest::quoted;

// Selects how a written text is parsed, and with it the lenient and invalid samples that
// SettingsWritableKey tries. It does not describe the engine's own type: a Text key may be stored
// there as a number or as a flag.
enum class Type { Integer, Boolean, Text, CleanMode };

// The rows below are brace-initialised by position, so the field order here is part of every
// helper and literal row. Changing it can silently swap neighbouring strings or call lists.
struct KeyRow {
  std::string key;
  Type type;
  bool writable;
  // Writable keys: the text written and the engine calls that write makes.
  std::string written;
  // Compared as a whole and in order, so an additional engine call fails the test just as a
  // missing one does.
  std::vector<std::string> writeCalls;
  // The engine calls of a read and the text it gives: after the write for
  // writable keys, on the fresh engine for read-only ones.
  std::vector<std::string> readCalls;
  // The text expected by the read that follows the write. It differs in form from the engine value
  // where a mapping applies: the capacity key reads "10" while the engine holds 2.
  std::string read;
};

std::ostream& operator<<(std::ostream& out, const KeyRow& row) { return out << row.key; }

// Builds the line the recorder writes for a read, with the engine's answer after the arrow.
// Resource and item go through quoted, so they match the transcript notation exactly.
std::string getEiItem(const std::string& resource, const std::string& item, const std::string& result) {
  return "engine getEiItem " + quoted(resource) + " " + quoted(item) + " -> " + result;
}

// The counterpart for a write. The value is appended without quotes because the engine receives a
// number.
std::string setEiItem(const std::string& resource, const std::string& item, const std::string& value) {
  return "engine setEiItem " + quoted(resource) + " " + quoted(item) + " " + value;
}

// An engine item read from and written to RESOURCE.
KeyRow engineItem(const std::string& key, const std::string& resource, const std::string& item) {
  // The read expects 3 because the simulated engine keeps what was written. Key and resource are
  // passed separately because the resource sent to the engine is not simply cut out of the key,
  // and several rows differ in it.
  return {key, Type::Integer, true, "3", {setEiItem(resource, item, "3")}, {getEiItem(resource, item, "3")}, "3"};
}

// A pair of stackers: read from the first, written to the first and then the
// second.
KeyRow stackerPair(const std::string& key, const std::string& item, const std::string& first,
                   const std::string& second) {
  // The order of the two writes matters to the comparison, while the read makes a single call. For
  // the fillingMode row, writing "3" sets stacker1J6, then stacker2J6, and reading asks stacker1J6
  // alone.
  return {key,
          Type::Integer,
          true,
          "3",
          {setEiItem(first, item, "3"), setEiItem(second, item, "3")},
          {getEiItem(first, item, "3")},
          "3"};
}

// A flag of the general information; the write carries this flag alone.
KeyRow generalInfoFlag(const std::string& key, const std::string& flag) {
  // Key and flag are separate arguments because their names can differ: CanProcessDifficultMedia
  // is carried as CanProcessSlipperyMedia. The read shows the single flag just written, since the
  // fresh engine held no others.
  return {key,
          Type::Boolean,
          true,
          "1",
          {"engine setGeneralInfo {" + flag + "=true}"},
          {"engine getGeneralInfo -> {" + flag + "=true}"},
          "1"};
}

// The fixture has the engine answer counter N with 1000 + N.
KeyRow billingCounter(const std::string& name, int number) {
  // Adding 1000 keeps the answer distinct from the counter's number, so a key wired to the wrong
  // counter is noticed: TOTAL asks for counter 9 and must read 1009.
  const std::string value = std::to_string(1000 + number);
  return {"method:/printer.billingcounter#" + name,
          Type::Integer,
          false,
          "",
          {},
          {"engine getBillingCounter " + std::to_string(number) + " -> " + value},
          value};
}

// Defined before the table because both are initialised at run time, in the order they appear in
// this file. The table's rows would otherwise use a string not yet constructed.
const std::string kLumbra = "/printer/machineConfiguration/lumbraSystemType1";

// Every key of the table, exactly as the settings server must register it.
const std::vector<KeyRow> kKeyTable = {
    engineItem("method:/cei./printer/ccdService#ccd_duplex_as_simplex_data", "/printer/ccdService",
               "ccd_duplex_as_simplex_data"),
    engineItem("method:/cei./printer/ccdService#ccd_large_as_medium_data", "/printer/ccdService",
               "ccd_large_as_medium_data"),
    engineItem("method:/cei./printer/deviceWprStatus#antiBlockingMode", "/printer/deviceWprStatus", "antiBlockingMode"),
    engineItem("method:/cei./printer/deviceWprStatus#paperQualityFactor", "/printer/deviceWprStatus",
               "paperQualityFactor"),
    engineItem("method:/cei./printer/deviceWprStatus#prePrintedMode", "/printer/deviceWprStatus", "prePrintedMode"),
    engineItem("method:/cei./printer/deviceWprStatus#waxMode", "/printer/deviceWprStatus", "waxMode"),
    engineItem("method:/cei./printer/deviceWprStatus#recycledMode", "/printer/deviceWprStatus", "recycledMode"),
    engineItem("method:/cei./printer/paperInput/pim1/tray1#handicapped", "/printer/paperInput/pim1/tray1",
               "handicapped"),
    engineItem("method:/cei./printer/paperInput/pim1/tray2#handicapped", "/printer/paperInput/pim1/tray2",
               "handicapped"),
    engineItem("method:/cei./printer/paperInput/pim1/tray3#handicapped", "/printer/paperInput/pim1/tray3",
               "handicapped"),
    engineItem("method:/cei./printer/paperInput/pim1/tray4#handicapped", "/printer/paperInput/pim1/tray4",
               "handicapped"),
    engineItem("method:/cei./printer/paperInput/pim2/tray1#handicapped", "/printer/paperInput/pim2/tray1",
               "handicapped"),
    engineItem("method:/cei./printer/paperInput/pim2/tray2#handicapped", "/printer/paperInput/pim2/tray2",
               "handicapped"),
    engineItem("method:/cei./printer/paperInput/pim2/tray3#handicapped", "/printer/paperInput/pim2/tray3",
               "handicapped"),
    engineItem("method:/cei./printer/paperInput/pim2/tray4#handicapped", "/printer/paperInput/pim2/tray4",
               "handicapped"),
    engineItem("method:/cei./printer/paperInput/pim3/tray1#handicapped", "/printer/paperInput/pim3/tray1",
               "handicapped"),
    engineItem("method:/cei./printer/paperInput/pim3/tray2#handicapped", "/printer/paperInput/pim3/tray2",
               "handicapped"),
    engineItem("method:/cei./printer/paperInput/pim3/tray3#handicapped", "/printer/paperInput/pim3/tray3",
               "handicapped"),
    engineItem("method:/cei./printer/paperInput/pim3/tray4#handicapped", "/printer/paperInput/pim3/tray4",
               "handicapped"),
    engineItem("method:/cei./printer/paperOutput/stackerStaplerQ7#StaplePitchWidthAdjustment",
               "/printer/paperOutput/stackerStaplerQ7", "StaplePitchWidthAdjustment"),
    engineItem("method:/cei./printer/paperOutput/stackerStaplerQ7#MaxVolumeOfSaddleBookletWithoutStaple",
               "printer/paperOutput/stackerStaplerQ7", "MaxVolumeOfSaddleBookletWithoutStaple"),
    engineItem("method:/cei./printer/paperOutput/stackerStaplerQ7#limitNrOfStapledSetsAndZFoldedSheetsOnTray",
               "/printer/paperOutput/stackerStaplerQ7", "limitNrOfStapledSetsAndZFoldedSheetsOnTray"),
    engineItem("method:/cei./printer/paperOutput/stackerStaplerQ7#ProhibitMixedZSizeStacking",
               "/printer/paperOutput/stackerStaplerQ7", "ProhibitMixedZSizeStacking"),
    engineItem("method:/cei./printer/paperOutput/stackerStaplerQ7#NeatJoggingMode",
               "/printer/paperOutput/stackerStaplerQ7", "NeatJoggingMode"),
    engineItem("method:/cei./printer/paperOutput/stackerStaplerQ7B#StaplePitchWidthAdjustment",
               "/printer/paperOutput/stackerStaplerQ7B", "StaplePitchWidthAdjustment"),
    engineItem("method:/cei./printer/paperOutput/stackerStaplerQ7B#MaxVolumeOfSaddleBookletWithoutStaple",
               "printer/paperOutput/stackerStaplerQ7B", "MaxVolumeOfSaddleBookletWithoutStaple"),
    engineItem("method:/cei./printer/paperOutput/stackerStaplerQ7B#limitNrOfStapledSetsAndZFoldedSheetsOnTray",
               "/printer/paperOutput/stackerStaplerQ7B", "limitNrOfStapledSetsAndZFoldedSheetsOnTray"),
    engineItem("method:/cei./printer/paperOutput/stackerStaplerQ7B#ProhibitMixedZSizeStacking",
               "/printer/paperOutput/stackerStaplerQ7B", "ProhibitMixedZSizeStacking"),
    engineItem("method:/cei./printer/paperOutput/stackerStaplerQ7B#NeatJoggingMode",
               "/printer/paperOutput/stackerStaplerQ7B", "NeatJoggingMode"),
    engineItem("method:/cei./printer/paperOutput/stackerStaplerRV#StaplePitchWidthAdjustment",
               "/printer/paperOutput/stackerStaplerRV", "StaplePitchWidthAdjustment"),
    engineItem("method:/cei./printer/paperOutput/stackerStaplerRV#MaxVolumeOfSaddleBookletWithoutStaple",
               "printer/paperOutput/stackerStaplerRV", "MaxVolumeOfSaddleBookletWithoutStaple"),
    engineItem("method:/cei./printer/paperOutput/stackerStaplerRV#limitNrOfStapledSetsAndZFoldedSheetsOnTray",
               "/printer/paperOutput/stackerStaplerRV", "limitNrOfStapledSetsAndZFoldedSheetsOnTray"),
    engineItem("method:/cei./printer/paperOutput/stackerStaplerRV#ProhibitMixedZSizeStacking",
               "/printer/paperOutput/stackerStaplerRV", "ProhibitMixedZSizeStacking"),
    engineItem("method:/cei./printer/paperOutput/stackerStaplerRV#NeatJoggingMode",
               "/printer/paperOutput/stackerStaplerRV", "NeatJoggingMode"),
    engineItem("method:/cei./printer/paperOutput/stackerStaplerRT#StaplePitchWidthAdjustment",
               "/printer/paperOutput/stackerStaplerRT", "StaplePitchWidthAdjustment"),
    engineItem("method:/cei./printer/paperOutput/stackerStaplerRT#MaxVolumeOfSaddleBookletWithoutStaple",
               "printer/paperOutput/stackerStaplerRT", "MaxVolumeOfSaddleBookletWithoutStaple"),
    engineItem("method:/cei./printer/paperOutput/stackerStaplerRT#limitNrOfStapledSetsAndZFoldedSheetsOnTray",
               "/printer/paperOutput/stackerStaplerRT", "limitNrOfStapledSetsAndZFoldedSheetsOnTray"),
    engineItem("method:/cei./printer/Process/DrumContaminationSensor#DrumGlueCleaningEnabled",
               "/printer/Process/DrumContaminationSensor", "DrumGlueCleaningEnabled"),
    engineItem("method:/cei./printer/Process/DrumContaminationSensor#MeasureBeforeRun",
               "/printer/Process/DrumContaminationSensor", "MeasureBeforeRun"),
    engineItem("method:/cei./printer/Process/DrumContaminationSensor#DrumGlueDetectInterval",
               "/printer/Process/DrumContaminationSensor", "DrumGlueDetectInterval"),
    engineItem("method:/cei./printer/Process/DrumContaminationSensor#DrumGlueDetectCleanLevelRun",
               "/printer/Process/DrumContaminationSensor", "DrumGlueDetectCleanLevelRun"),
    engineItem("method:/cei./printer/Process/DrumContaminationSensor#DrumGlueDetectCleanLevelStartRun",
               "/printer/Process/DrumContaminationSensor", "DrumGlueDetectCleanLevelStartRun"),
    engineItem("method:/cei./printer/Process/DrumContaminationSensor#DrumGlueCleaningConfirmationEnabled",
               "/printer/Process/DrumContaminationSensor", "DrumGlueCleaningConfirmationEnabled"),
    engineItem("method:/cei./printer/engineOutput/icmu#icmuVerificationEnabled", "/printer/engineOutput/icmu",
               "icmuVerificationEnabled"),
    engineItem("method:/cei./printer/paperOutput/stacker1KPR5#IcmuSheetDetectionEnabled",
               "/printer/paperOutput/stacker1KPR5", "IcmuSheetDetectionEnabled"),
    stackerPair("method:/cei./printer/paperOutput/stackerXJ6#fillingMode", "fillingMode",
                "printer/paperOutput/stacker1J6", "printer/paperOutput/stacker2J6"),
    stackerPair("method:/cei./printer/paperOutput/stackerXKPR5/mainTray#setShiftingOffset", "setShiftingOffset",
                "printer/paperOutput/stacker1KPR5/mainTray", "printer/paperOutput/stacker2KPR5/mainTray"),

    generalInfoFlag("method:/printer.generalSettings#CanProcessDifficultMedia", "CanProcessSlipperyMedia"),
    generalInfoFlag("method:/printer.generalSettings#DoubleSheetDetectionEnabled", "DoubleSheetDetectionEnabled"),
    generalInfoFlag("method:/cei./printer/Process#preprintedMode", "LowTemperatureModeEnabled"),

    {"method:/printer.stackerstaplerRT#highVolumeModeEnabledIfPossible",
     Type::Boolean,
     true,
     "1",
     {"engine setHighVolumeModeEnabledIfPossible true"},
     {"engine getHighVolumeModeEnabledIfPossible -> true"},
     "1"},

    billingCounter("A4_LIKE_BLACK_SIMPLEX", 0),
    billingCounter("A4_LIKE_BLACK_DUPLEX", 1),
    billingCounter("A3_LIKE_BLACK_SIMPLEX", 2),
    billingCounter("A3_LIKE_BLACK_DUPLEX", 3),
    billingCounter("A4_LIKE_BLACK", 4),
    billingCounter("A3_LIKE_BLACK", 5),
    billingCounter("A4_LIKE_COLOR", 6),
    billingCounter("A3_LIKE_COLOR", 7),
    billingCounter("TOTAL", 9),
    billingCounter("TONER_AMOUNT_BLACK", 10),
    billingCounter("TONER_AMOUNT_CYAN", 11),
    billingCounter("TONER_AMOUNT_MAGENTA", 12),
    billingCounter("TONER_AMOUNT_YELLOW", 13),
    billingCounter("TOTAL_TONER_AMOUNT", 14),

    {"method:/cleaning#Level",
     Type::CleanMode,
     true,
     "2",
     {"engine setCleaningLevel 2"},
     {"engine getCleaningLevel -> 2"},
     "2"},
    {"method:/cleaning#MoreSheetsToBeDone", Type::Boolean, false, "", {}, {}, "0"},

    {"setting:/system/configuration/sheetheightmeasurementsystem",
     Type::Text,
     true,
     "true",
     {setEiItem(kLumbra, "SHMSBeltPresent", "1")},
     {getEiItem(kLumbra, "SHMSBeltPresent", "1")},
     "true"},
    {"setting:/system/configuration/liquidsupplycancapacity",
     Type::Integer,
     true,
     "10",
     {setEiItem(kLumbra, "liquidSupplyCanCapacity", "2")},
     {getEiItem(kLumbra, "liquidSupplyCanCapacity", "2")},
     "10"},
    {"setting:/system/configuration/pim1conditioning",
     Type::Integer,
     true,
     "0",
     {setEiItem("/printer/paperInput/ePim1", "pimConditioningConfiguration", "-1")},
     {getEiItem("/printer/paperInput/ePim1", "pimConditioningConfiguration", "-1")},
     "0"},
    {"setting:/system/configuration/pim2conditioning",
     Type::Integer,
     true,
     "0",
     {setEiItem("/printer/paperInput/ePim2", "pimConditioningConfiguration", "-1")},
     {getEiItem("/printer/paperInput/ePim2", "pimConditioningConfiguration", "-1")},
     "0"},
    {"setting:/system/configuration/pim3conditioning",
     Type::Integer,
     true,
     "0",
     {setEiItem("/printer/paperInput/ePim3", "pimConditioningConfiguration", "-1")},
     {getEiItem("/printer/paperInput/ePim3", "pimConditioningConfiguration", "-1")},
     "0"},
    {"setting:/system/configuration/engineconditioning",
     Type::Integer,
     true,
     "4",
     {setEiItem("/printer/machineConfiguration", "EngineConditioningConfiguration", "1")},
     {getEiItem("/printer/machineConfiguration", "EngineConditioningConfiguration", "1")},
     "4"},
    {"setting:/system/configuration/spiralcleanersensor",
     Type::Integer,
     true,
     "2",
     {setEiItem("/printer/Process", "TTFSpiralCleanerOverFlowSensorInstalled", "2")},
     {getEiItem("/printer/Process", "TTFSpiralCleanerOverFlowSensorInstalled", "2")},
     "2"},
    {"setting:/system/swdl/nextrebootforceeswdownload",
     Type::Text,
     true,
     "true",
     {"engine setNextRebootForceEngineSwDownload true"},
     {"engine getNextRebootForceEngineSwDownload -> true"},
     "true"},
};

// Sorted because the tests compare the result directly with the registry's key lists. The table
// itself stays grouped by kind of key. Duplicates are kept, so a repeated row would still be seen.
std::vector<std::string> sortedKeys(bool writableOnly) {
  std::vector<std::string> keys;
  for (const auto& row : kKeyTable) {
    if (row.writable || !writableOnly) keys.push_back(row.key);
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

// A test's name from its row: the key's last path component and item
// (stackerStaplerQ7B_NeatJoggingMode) and the row's number, which tells apart
// keys whose ends are alike; the whole key made names too long to read.
std::string testName(const ::testing::TestParamInfo<KeyRow>& info) {
  // For "method:/printer.generalSettings#DoubleSheetDetectionEnabled" the part after the last
  // slash is taken, and both the dot and the hash become underscores:
  // printer_generalSettings_DoubleSheetDetectionEnabled. A key without a slash would be used
  // whole, as npos + 1 wraps to 0.
  const std::string& key = info.param.key;
  std::string name;
  // The cast is needed because isalnum is undefined for negative values, which a plain char may
  // hold.
  for (char c : key.substr(key.rfind('/') + 1)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  // Without the number, tray1 of the three pims would give tray1_handicapped three times, and
  // googletest rejects duplicate names.
  return name + "_" + std::to_string(info.index);
}

class SettingsKeys : public settingstest::SettingsFixture {
protected:
  // Runs after the base fixture has reset the engine and initialised the server, so these answers
  // are not wiped by the reset.
  SettingsKeys() {
    // Covers 0 to 14 without a gap. Number 8 has an answer too, although no row of the table asks
    // for it.
    for (int number = 0; number <= 14; ++number) {
      answer("getBillingCounter", {std::to_string(number)}, std::to_string(1000 + number));
    }
  }
};

// The read-only rows are the 14 billing counters and MoreSheetsToBeDone, which leaves 75 - 15 = 60
// writable. Adding or removing a key means updating these totals along with the table.
TEST_F(SettingsKeys, TableHoldsSeventyFiveDistinctKeysSixtyWritable) {
  const auto keys = sortedKeys(false);
  const std::set<std::string> distinct(keys.begin(), keys.end());
  // A set drops repeats, so equal sizes prove that no key occurs twice. A repeated key would
  // otherwise pass the per-key tests unnoticed.
  EXPECT_EQ(distinct.size(), kKeyTable.size());
  EXPECT_EQ(kKeyTable.size(), 75u);
  EXPECT_EQ(sortedKeys(true).size(), 60u);
}

TEST_F(SettingsKeys, InitializeRegistersExactlyTheTable) {
  // Compares in both directions: a key the server registers but the table lacks fails here as well
  // as one that is missing. Without this, a new server key could go untested.
  EXPECT_EQ(fenrow::readableKeys(), sortedKeys(false));
  EXPECT_EQ(fenrow::writableKeys(), sortedKeys(true));
  // Registering calls neither the engine nor the repository.
  EXPECT_TRUE(mRecords.lines().empty());
}

class SettingsKey : public SettingsKeys, public ::testing::WithParamInterface<KeyRow> {};

// Writes before it reads, since for writable keys the expected reading is the value just stored. A
// read-only key is read from the untouched engine after the attempt to write it has been refused.
TEST_P(SettingsKey, WritesAndReadsWithExactlyItsEngineCalls) {
  const KeyRow& row = GetParam();
  if (row.writable) {
    write(row.key, row.written);
    EXPECT_EQ(engineLines(), row.writeCalls) << "writing " << row.written;
    // Cleared so that the list compared after the read holds the read's calls alone.
    mRecords.clear();
  } else {
    // Writing a key without a setter throws a contract violation to the caller, unlike an invalid
    // value for a writable key, which is reported as a diagnostic. If nothing is thrown, the
    // explicit failure fires.
    try {
      write(row.key, "1");
      ADD_FAILURE() << "a read-only key was written";
    } catch (const ContractViolation& e) {
      // The expected text includes the condition as written, variable name and all, so rewording
      // that check in the server changes this message.
      EXPECT_EQ(std::string(e.what()), "key not found: " + row.key + ": [it != setterMapping.end()]");
    }
    // The lookup fails before the engine is touched, so the refused write leaves no call behind.
    EXPECT_TRUE(engineLines().empty());
    mRecords.clear();
  }

  // The helper also checks that exactly one item comes back under the requested key, so the value
  // can't belong to another one.
  EXPECT_EQ(read(row.key), row.read);
  // For MoreSheetsToBeDone the list is empty: its "0" is produced without asking the engine.
  EXPECT_EQ(engineLines(), row.readCalls);
  EXPECT_TRUE(mCapture.diags().empty());
}

// Each type reads its value from the text in its own way: an integer stops
// at the first character that cannot continue it, a boolean skips white
// space around "0" or "1", a text key takes the first word and a cleaning
// level reads a decimal number. A text holding no value of the type reaches
// the engine not at all.
class SettingsWritableKey : public SettingsKeys, public ::testing::WithParamInterface<KeyRow> {};

// Two writes per key: a text with surplus characters that must still give the normal engine calls,
// then one with no usable value that must give a diagnostic and no call.
TEST_P(SettingsWritableKey, ReadsTheValueTextAsItsType) {
  const KeyRow& row = GetParam();

  std::string lenient;
  std::string invalid;
  std::string diagnostic;
  // There is no default case. A new Type needs its own branch, or the three strings stay empty and
  // the test writes an empty text.
  switch (row.type) {
    case Type::Integer:
      // For a row written as "3" this is " 3abc": the leading blank is skipped and reading stops
      // at the a, which leaves 3.
      lenient = " " + row.written + "abc";
      invalid = "abc";
      diagnostic = "Invalid value [abc] for key [" + row.key + "]";
      break;
    case Type::Boolean:
      lenient = "\t" + row.written + " ";
      // A well-formed number, chosen to show that a boolean key accepts 0 and 1 rather than
      // treating nonzero as true.
      invalid = "2";
      diagnostic = "Invalid value [2] for key [" + row.key + "]";
      break;
    case Type::Text:
      // With "true" this gives " true other", of which the first word is taken. The invalid sample
      // puts that second word alone, which no table holds.
      lenient = " " + row.written + " other";
      invalid = "other";
      // The text itself parses as a word, so the failure arises in the mapping lookup. The message
      // therefore carries the value but not the key, unlike those of the other types.
      diagnostic = "Setting value [other] could not be found in mapping table";
      break;
    case Type::CleanMode:
      // "2x" is read as 2. The invalid sample drops the digit, so no number is left.
      lenient = row.written + "x";
      invalid = "x";
      diagnostic = "Invalid value [x] for key [" + row.key + "]";
      break;
  }

  write(row.key, lenient);
  // The same calls as for the plain text: the surplus characters must not reach the engine in any
  // form.
  EXPECT_EQ(engineLines(), row.writeCalls) << "writing " << lenient;
  EXPECT_TRUE(mCapture.diags().empty());
  mRecords.clear();

  write(row.key, invalid);
  EXPECT_TRUE(engineLines().empty()) << "writing " << invalid;
  // The diagnostics were empty before this write, so exactly one message must come from it.
  EXPECT_EQ(mCapture.diagTexts(), std::vector<std::string>{diagnostic});
}

// Runs over the whole table, read-only rows included, since the test body branches on writable.
INSTANTIATE_TEST_SUITE_P(Table, SettingsKey, ::testing::ValuesIn(kKeyTable), testName);

// The parsing test has no branch for read-only keys, whose writes throw, so they are filtered out
// here.
std::vector<KeyRow> writableRows() {
  std::vector<KeyRow> rows;
  for (const auto& row : kKeyTable) {
    if (row.writable) rows.push_back(row);
  }
  return rows;
}

// The number in a test's name is the position in the filtered list. It can differ from the other
// suite's for the same key: the cleaning level comes after 14 read-only counters, so its number
// here is 14 lower.
INSTANTIATE_TEST_SUITE_P(Table, SettingsWritableKey, ::testing::ValuesIn(writableRows()), testName);

// ---- value mapping tables ------------------------------------------------------

struct MappingEntry {
  std::string key;
  std::string resource;
  std::string item;
  // The text a caller sees or writes. It differs from the engine value in many rows, so the two
  // sides must not be confused: capacity "5" is engine value 1.
  std::string settingValue;
  std::int32_t engineValue;
};

// Prints the pair along with the key, since several entries share one key and the key alone would
// not tell them apart.
std::ostream& operator<<(std::ostream& out, const MappingEntry& e) {
  return out << e.key << " " << e.settingValue << "<->" << e.engineValue;
}

const std::string kConfiguration = "setting:/system/configuration/";

// The three pims share one mapping: "0" is -1, "1" is 0 and "4" is 1. Passing the number through
// unchanged would be wrong for all three, and an engine 0 reads as "1", not as "0".
std::vector<MappingEntry> pimEntries(int pim) {
  const std::string key = kConfiguration + "pim" + std::to_string(pim) + "conditioning";
  const std::string resource = "/printer/paperInput/ePim" + std::to_string(pim);
  return {{key, resource, "pimConditioningConfiguration", "0", -1},
          {key, resource, "pimConditioningConfiguration", "1", 0},
          {key, resource, "pimConditioningConfiguration", "4", 1}};
}

// Holds 10 literal entries and 3 for each of the 3 pims, 19 in all. Both mapping tests run over
// this list, so one new entry here is checked for reading and for writing.
std::vector<MappingEntry> allMappingEntries() {
  std::vector<MappingEntry> entries = {
      {kConfiguration + "sheetheightmeasurementsystem", kLumbra, "SHMSBeltPresent", "false", 0},
      {kConfiguration + "sheetheightmeasurementsystem", kLumbra, "SHMSBeltPresent", "true", 1},
      {kConfiguration + "liquidsupplycancapacity", kLumbra, "liquidSupplyCanCapacity", "0", 0},
      {kConfiguration + "liquidsupplycancapacity", kLumbra, "liquidSupplyCanCapacity", "5", 1},
      {kConfiguration + "liquidsupplycancapacity", kLumbra, "liquidSupplyCanCapacity", "10", 2},
      {kConfiguration + "engineconditioning", "/printer/machineConfiguration", "EngineConditioningConfiguration", "1",
       0},
      {kConfiguration + "engineconditioning", "/printer/machineConfiguration", "EngineConditioningConfiguration", "4",
       1},
      {kConfiguration + "spiralcleanersensor", "/printer/Process", "TTFSpiralCleanerOverFlowSensorInstalled", "0", 0},
      {kConfiguration + "spiralcleanersensor", "/printer/Process", "TTFSpiralCleanerOverFlowSensorInstalled", "1", 1},
      {kConfiguration + "spiralcleanersensor", "/printer/Process", "TTFSpiralCleanerOverFlowSensorInstalled", "2", 2},
  };
  // Builds keys and resources from the pim's number, so a server that mixed up two pims would
  // address the wrong resource and fail.
  for (int pim = 1; pim <= 3; ++pim) {
    const auto more = pimEntries(pim);
    entries.insert(entries.end(), more.begin(), more.end());
  }
  return entries;
}

class SettingsMapping : public settingstest::SettingsFixture, public ::testing::WithParamInterface<MappingEntry> {};

// Sets the engine's value directly rather than through a write, so a mistake made the same way in
// both directions of the mapping can't cancel itself out.
TEST_P(SettingsMapping, EngineValueReadsAsItsSettingValue) {
  const MappingEntry& e = GetParam();
  // The arguments are parsed as transcript values, so strings must arrive quoted while the number
  // stands bare. The answer applies to this resource and item.
  answer("getEiItem", {quoted(e.resource), quoted(e.item)}, std::to_string(e.engineValue));
  EXPECT_EQ(read(e.key), e.settingValue);
  EXPECT_EQ(engineLines(), std::vector<std::string>{getEiItem(e.resource, e.item, std::to_string(e.engineValue))});
  EXPECT_TRUE(mCapture.diags().empty());
}

// Needs no prepared answer: the setting value is translated and written with one engine call. A
// read before the write would show up in the compared lines.
TEST_P(SettingsMapping, SettingValueWritesItsEngineValue) {
  const MappingEntry& e = GetParam();
  write(e.key, e.settingValue);
  EXPECT_EQ(engineLines(), std::vector<std::string>{setEiItem(e.resource, e.item, std::to_string(e.engineValue))});
  EXPECT_TRUE(mCapture.diags().empty());
}

// Uses googletest's default numbering for names, as keys with slashes and colons are not valid
// there. The printed entry identifies the case on failure.
INSTANTIATE_TEST_SUITE_P(Tables, SettingsMapping, ::testing::ValuesIn(allMappingEntries()));

struct OutsideRead {
  std::string key;
  std::string resource;
  std::string item;
  // Several values are valid on the other side of the mapping. Capacity 5 and pim3's 4 are setting
  // values, not engine values, so a lookup in the wrong column would be caught here.
  std::int32_t engineValue;
  std::string read;  // 0 for integer keys, the empty text for text keys
};

std::ostream& operator<<(std::ostream& out, const OutsideRead& o) { return out << o.key << " " << o.engineValue; }

const std::vector<OutsideRead> kOutsideReads = {
    {kConfiguration + "sheetheightmeasurementsystem", kLumbra, "SHMSBeltPresent", 2, ""},
    {kConfiguration + "sheetheightmeasurementsystem", kLumbra, "SHMSBeltPresent", -1, ""},
    {kConfiguration + "liquidsupplycancapacity", kLumbra, "liquidSupplyCanCapacity", 3, "0"},
    {kConfiguration + "liquidsupplycancapacity", kLumbra, "liquidSupplyCanCapacity", 5, "0"},
    {kConfiguration + "pim1conditioning", "/printer/paperInput/ePim1", "pimConditioningConfiguration", -2, "0"},
    {kConfiguration + "pim2conditioning", "/printer/paperInput/ePim2", "pimConditioningConfiguration", 2, "0"},
    {kConfiguration + "pim3conditioning", "/printer/paperInput/ePim3", "pimConditioningConfiguration", 4, "0"},
    {kConfiguration + "engineconditioning", "/printer/machineConfiguration", "EngineConditioningConfiguration", 2, "0"},
    {kConfiguration + "engineconditioning", "/printer/machineConfiguration", "EngineConditioningConfiguration", -1,
     "0"},
    {kConfiguration + "spiralcleanersensor", "/printer/Process", "TTFSpiralCleanerOverFlowSensorInstalled", 3, "0"},
};

class SettingsOutsideRead : public settingstest::SettingsFixture, public ::testing::WithParamInterface<OutsideRead> {};

// An unknown engine value is reported but does not stop the read: the item still comes back, with
// 0 for an integer key and an empty text for a word key. The 0 can also be a regular reading, so
// the diagnostic is what tells the two apart.
TEST_P(SettingsOutsideRead, EngineValueOutsideTheTableIsReportedAndReadsTheDefault) {
  const OutsideRead& o = GetParam();
  answer("getEiItem", {quoted(o.resource), quoted(o.item)}, std::to_string(o.engineValue));
  EXPECT_EQ(read(o.key), o.read);
  const auto diags = mCapture.diags();
  // Asserted before the element access below, and exact, so the same value is not reported twice.
  ASSERT_EQ(diags.size(), 1u);
  EXPECT_THAT(diags[0],
              IsFatal(11504, "Ei value [" + std::to_string(o.engineValue) + "] could not be found in mapping table"));
}

INSTANTIATE_TEST_SUITE_P(Tables, SettingsOutsideRead, ::testing::ValuesIn(kOutsideReads));

// Holds the input and the full expected message, because the value reported is the parsed one and
// not necessarily the text as written: two blanks are reported as [].
struct OutsideWrite {
  std::string key;
  std::string text;
  std::string diagnostic;
};

std::ostream& operator<<(std::ostream& out, const OutsideWrite& o) { return out << o.key << " [" << o.text << "]"; }

// Builds the expected message around the parsed value, shared by integer and word keys because
// both fail in the same kind of lookup.
std::string settingValueMissing(const std::string& value) {
  return "Setting value [" + value + "] could not be found in mapping table";
}

const std::string kDownload = "setting:/system/swdl/nextrebootforceeswdownload";

// Some rows try engine values as settings: capacity "1" and pim1 "-1" exist on the engine's side
// alone and must be refused. The others lie in gaps or past the end, such as engineconditioning
// "2" between 1 and 4, so no rounding to a neighbour takes place.
const std::vector<OutsideWrite> kOutsideWrites = {
    {kConfiguration + "liquidsupplycancapacity", "1", settingValueMissing("1")},
    {kConfiguration + "liquidsupplycancapacity", "-5", settingValueMissing("-5")},
    {kConfiguration + "pim1conditioning", "-1", settingValueMissing("-1")},
    {kConfiguration + "pim2conditioning", "2", settingValueMissing("2")},
    {kConfiguration + "pim3conditioning", "5", settingValueMissing("5")},
    {kConfiguration + "engineconditioning", "0", settingValueMissing("0")},
    {kConfiguration + "engineconditioning", "2", settingValueMissing("2")},
    {kConfiguration + "spiralcleanersensor", "3", settingValueMissing("3")},
    // Words are compared byte for byte; a blank text gives the empty word.
    {kConfiguration + "sheetheightmeasurementsystem", "TRUE", settingValueMissing("TRUE")},
    {kConfiguration + "sheetheightmeasurementsystem", "1", settingValueMissing("1")},
    {kConfiguration + "sheetheightmeasurementsystem", "", settingValueMissing("")},
    {kConfiguration + "sheetheightmeasurementsystem", "  ", settingValueMissing("")},
    {kDownload, "True", settingValueMissing("True")},
    {kDownload, "0", settingValueMissing("0")},
    {kDownload, "", settingValueMissing("")},
};

class SettingsOutsideWrite : public settingstest::SettingsFixture,
                             public ::testing::WithParamInterface<OutsideWrite> {};

// No call at all may be recorded, neither a write of a default nor a read of the current value.
// The caller gets no exception and learns of the refusal through the diagnostic.
TEST_P(SettingsOutsideWrite, SettingValueOutsideTheTableIsReportedAndNotWritten) {
  write(GetParam().key, GetParam().text);
  EXPECT_TRUE(engineLines().empty());
  const auto diags = mCapture.diags();
  ASSERT_EQ(diags.size(), 1u);
  EXPECT_THAT(diags[0], IsFatal(11504, GetParam().diagnostic));
}

INSTANTIATE_TEST_SUITE_P(Tables, SettingsOutsideWrite, ::testing::ValuesIn(kOutsideWrites));

// Pairs the flag as the engine holds it with the word that the setting shows for it.
struct DownloadCase {
  bool engineFlag;
  std::string text;
};

std::ostream& operator<<(std::ostream& out, const DownloadCase& c) { return out << c.text; }

class SettingsDownloadFlag : public settingstest::SettingsFixture,
                             public ::testing::WithParamInterface<DownloadCase> {};

// This flag goes through its own pair of engine calls rather than an item of a resource, so it is
// kept out of the mapping entries above. The key table writes "true" alone; this test adds "false"
// and reads before anything was written.
TEST_P(SettingsDownloadFlag, ReadsAndWritesTheConfigConnectorFlagAsAWord) {
  const std::string flag = GetParam().engineFlag ? "true" : "false";
  // The empty list means that the call takes no arguments. The flag's text is parsed as a
  // transcript value.
  answer("getNextRebootForceEngineSwDownload", {}, flag);
  EXPECT_EQ(read(kDownload), GetParam().text);

  // Drops the read's line, so the comparison below sees the write alone.
  mRecords.clear();
  write(kDownload, GetParam().text);
  EXPECT_EQ(engineLines(), std::vector<std::string>{"engine setNextRebootForceEngineSwDownload " + flag});
}

INSTANTIATE_TEST_SUITE_P(Words, SettingsDownloadFlag,
                         ::testing::Values(DownloadCase{true, "true"}, DownloadCase{false, "false"}));

// ---- general information ----------------------------------------------------------

struct FlagKey {
  std::string key;
  std::string flag;
};

std::ostream& operator<<(std::ostream& out, const FlagKey& f) { return out << f.flag; }

// The order matters where generalInfo joins the fields. A flag added to the general information
// belongs here too, or the tests stop checking that it stays apart from the others.
const std::vector<std::string> kFlags = {"CanProcessSlipperyMedia", "DoubleSheetDetectionEnabled",
                                         "LowTemperatureModeEnabled"};

// The general information carrying FLAG (when CARRIED) with VALUE and every
// other flag with the opposite value.
std::string generalInfo(const std::string& flag, bool carried, bool value) {
  // For DoubleSheetDetectionEnabled, carried and true, the result is
  // {CanProcessSlipperyMedia=false,DoubleSheetDetectionEnabled=true,LowTemperatureModeEnabled=false}.
  // The opposite values make a key that reads the wrong flag give the wrong answer.
  std::string fields;
  for (const auto& other : kFlags) {
    // Leaves the field out altogether, which is different from carrying it as false.
    if (other == flag && !carried) continue;
    // Still depends on VALUE when the flag is left out: passing false then makes the remaining
    // flags true.
    const bool v = other == flag ? value : !value;
    fields += (fields.empty() ? "" : ",") + other + "=" + (v ? "true" : "false");
  }
  return "{" + fields + "}";
}

class SettingsGeneralInfo : public settingstest::SettingsFixture, public ::testing::WithParamInterface<FlagKey> {};

// Four situations in turn: own flag true among false ones, false among true ones, absent while the
// others are true, and nothing carried. The third shows that a missing flag is not filled in from
// a neighbour.
TEST_P(SettingsGeneralInfo, ReadsItsOwnFlagAndFalseWhenNotCarried) {
  const std::string& flag = GetParam().flag;
  answer("getGeneralInfo", {}, generalInfo(flag, true, true));
  EXPECT_EQ(read(GetParam().key), "1");
  answer("getGeneralInfo", {}, generalInfo(flag, true, false));
  EXPECT_EQ(read(GetParam().key), "0");
  answer("getGeneralInfo", {}, generalInfo(flag, false, false));  // the others carried true
  EXPECT_EQ(read(GetParam().key), "0");
  answer("getGeneralInfo", {}, "{}");
  EXPECT_EQ(read(GetParam().key), "0");
  // Four reads make four engine calls, so the general information is fetched anew instead of being
  // kept from an earlier read.
  EXPECT_EQ(engineLines().size(), 4u);
}

TEST_P(SettingsGeneralInfo, WriteCarriesItsOwnFlagAlone) {
  // Gives the engine a full set of flags, so a write that fetched them and sent them back changed
  // would be noticed, both by the extra call and by the extra fields.
  answer("getGeneralInfo", {}, generalInfo(GetParam().flag, true, true));
  write(GetParam().key, "0");
  write(GetParam().key, "1");
  EXPECT_EQ(engineLines(), (std::vector<std::string>{"engine setGeneralInfo {" + GetParam().flag + "=false}",
                                                     "engine setGeneralInfo {" + GetParam().flag + "=true}"}));
}

// Two of the three keys name something other than the flag they carry, so the pairing is written
// out here instead of being derived from the key.
INSTANTIATE_TEST_SUITE_P(
    Flags, SettingsGeneralInfo,
    ::testing::Values(FlagKey{"method:/printer.generalSettings#CanProcessDifficultMedia", "CanProcessSlipperyMedia"},
                      FlagKey{"method:/printer.generalSettings#DoubleSheetDetectionEnabled",
                              "DoubleSheetDetectionEnabled"},
                      FlagKey{"method:/cei./printer/Process#preprintedMode", "LowTemperatureModeEnabled"}));

// ---- values as the engine reports them -------------------------------------------

TEST_F(SettingsKeys, EngineItemsAndCountersReadTheEngineValueUnchangedEachTime) {
  const std::string key = "method:/cei./printer/deviceWprStatus#paperQualityFactor";
  answer("getEiItem", {quoted("/printer/deviceWprStatus"), quoted("paperQualityFactor")}, "-17");
  EXPECT_EQ(read(key), "-17");
  // The lowest int32, followed below by the highest. A detour through a narrower or unsigned type,
  // or a negation, would distort one of them.
  answer("getEiItem", {quoted("/printer/deviceWprStatus"), quoted("paperQualityFactor")}, "-2147483648");
  EXPECT_EQ(read(key), "-2147483648");
  // Replaces the 1009 that the fixture set for counter 9.
  answer("getBillingCounter", {"9"}, "2147483647");
  EXPECT_EQ(read("method:/printer.billingcounter#TOTAL"), "2147483647");
  // One engine call per read. The second reading of the same key must ask again, or it would still
  // show -17.
  EXPECT_EQ(engineLines().size(), 3u);
}

// The level passes through in both directions without a mapping, so the engine's 1 reads as "1"
// and the written 7 reads back as 7.
TEST_F(SettingsKeys, CleaningLevelIsTheEnginesLevelAndMoreSheetsAlwaysReadsZero) {
  answer("getCleaningLevel", {}, "1");
  EXPECT_EQ(read("method:/cleaning#Level"), "1");
  write("method:/cleaning#Level", "7");  // forwarded unchanged, no check of the value
  EXPECT_EQ(read("method:/cleaning#Level"), "7");
  // Read while the level is 7, to show that the fixed "0" does not follow the level. It adds no
  // line to the calls compared next.
  EXPECT_EQ(read("method:/cleaning#MoreSheetsToBeDone"), "0");
  EXPECT_EQ(engineLines(), (std::vector<std::string>{"engine getCleaningLevel -> 1", "engine setCleaningLevel 7",
                                                     "engine getCleaningLevel -> 7"}));
  // The settings server's cleaning server has no client and never registers.
  EXPECT_EQ(configsim::registeredClientCount(), 0u);
}

}  // namespace
