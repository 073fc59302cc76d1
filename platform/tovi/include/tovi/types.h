/*
 * Carries counters, engine and scanner states, settings and engine values as objects made only of
 * private fields with getters and setters. Setters store what they are given without checking it,
 * so range and consistency checks belong to the code that fills or reads an object. Numbers and
 * enumerations start at 0, flags at false, texts and lists empty; DateTime and GeneralInfo differ,
 * because they must show that something was not set. CombinedCounters is the one nested type,
 * holding lists of Counter and KestroCounterMapping. Getters for texts and lists return references
 * into the object, which must outlive them.
 */
#pragma once
// Value types and enumerations of the Tovi device-management interface.
// Value types are plain copyable values; enumerations travel as their 32-bit
// value, and values without a name here are valid too.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tovi {

// No enumerator has the value 0, so a default Counter or KestroCounterMapping holds an id without
// a name here. A switch over this type needs a default branch.
enum class CounterId : std::int32_t {
  A4Total = 4,
  A3Total = 5,
  A4BlackWhiteScans = 43,
  A3BlackWhiteScans = 44,
  A4ColorScans = 45,
  A3ColorScans = 46,
};

// The numbering is not that of ScannerState: Ready is 6 here but 4 there, and Off is 0 here but 3
// there. Convert between the two by name, never by casting the number.
enum class PrintEngineState : std::int32_t {
  Off = 0,
  Unknown = 1,
  Sleeping = 2,
  WarmingUp = 3,
  NotReady = 4,
  Error = 5,
  Ready = 6,
};

// Value 0 means Sleeping here, so a zero-initialised scanner state does not read as Off.
enum class ScannerState : std::int32_t {
  Sleeping = 0,
  NotReady = 1,
  Error = 2,
  Off = 3,
  Ready = 4,
};

enum class CleanMode : std::int32_t {
  CleanModeA = 0,
  CleanModeB = 1,
  CleanModeC = 2,
};

enum class Units : std::int32_t {
  Engine = 0,
  Scanner = 1,
  Controller = 2,
};

// Ok is 0, so a status that was never set cannot be told from a container reported as Ok.
enum class WasteContainerStatus : std::int32_t {
  Ok = 0,
  NearlyFull = 1,
  Full = 2,
  Missing = 3,
};

// One counter reading: the id says what is counted, and the meter name and visibility flag travel
// with the value.
class Counter {
public:
  CounterId getId() const { return mId; }
  void setId(CounterId id) { mId = id; }
  std::int32_t getValue() const { return mValue; }
  void setValue(std::int32_t value) { mValue = value; }
  const std::string& getBillableMeterName() const { return mBillableMeterName; }
  void setBillableMeterName(const std::string& name) { mBillableMeterName = name; }
  bool getUserVisible() const { return mUserVisible; }
  void setUserVisible(bool visible) { mUserVisible = visible; }

private:
  // Starts at 0, which is none of the named ids; the fixed underlying type makes that a valid
  // value.
  CounterId mId{0};
  std::int32_t mValue = 0;
  std::string mBillableMeterName;
  bool mUserVisible = false;
};

class KestroCounterMapping {
public:
  KestroCounterMapping() = default;
  // Not explicit, so a mapping can be written as a braced pair such as {7, CounterId::A4Total}.
  // The Kestro number comes first; the scoped enumeration keeps the two arguments from being
  // swapped unnoticed.
  KestroCounterMapping(std::int32_t kestroCounterId, CounterId counterId)
      : mKestroCounterId(kestroCounterId), mCounterId(counterId) {}
  std::int32_t getKestroCounterId() const { return mKestroCounterId; }
  void setKestroCounterId(std::int32_t id) { mKestroCounterId = id; }
  CounterId getCounterId() const { return mCounterId; }
  void setCounterId(CounterId id) { mCounterId = id; }

private:
  std::int32_t mKestroCounterId = 0;
  CounterId mCounterId{0};
};

// Bundles two independent counter lists with the mappings from Kestro numbers to counter ids.
// Nothing here ties them together: a mapping may name an id that is in neither list, and
// duplicates are kept.
class CombinedCounters {
public:
  // The reference shows later changes: after setBillingCounters it refers to the new list, and
  // iterators taken from the old one must no longer be used. The same holds for the other two
  // lists.
  const std::vector<Counter>& getBillingCounters() const { return mBilling; }
  // Taken by value and moved in, so a caller that passes a temporary or uses std::move avoids
  // copying the counters. The new list replaces the old one; nothing is appended.
  void setBillingCounters(std::vector<Counter> counters) { mBilling = std::move(counters); }
  const std::vector<Counter>& getDayCounters() const { return mDay; }
  void setDayCounters(std::vector<Counter> counters) { mDay = std::move(counters); }
  const std::vector<KestroCounterMapping>& getKestroCounterMappings() const { return mMappings; }
  void setKestroCounterMappings(std::vector<KestroCounterMapping> mappings) { mMappings = std::move(mappings); }

private:
  std::vector<Counter> mBilling;
  std::vector<Counter> mDay;
  std::vector<KestroCounterMapping> mMappings;
};

class KestroTotalCounter {
public:
  std::int32_t getKestroId() const { return mKestroId; }
  void setKestroId(std::int32_t id) { mKestroId = id; }
  std::int32_t getValue() const { return mValue; }
  void setValue(std::int32_t value) { mValue = value; }

private:
  std::int32_t mKestroId = 0;
  std::int32_t mValue = 0;
};

// Calendar fields down to the minute, with no seconds and no time zone. The fields are independent
// and unchecked, so a month of 13 or a half-filled date is stored as given.
class DateTime {
public:
  std::int32_t getYear() const { return mYear; }
  void setYear(std::int32_t v) { mYear = v; }
  std::int32_t getMonth() const { return mMonth; }
  void setMonth(std::int32_t v) { mMonth = v; }
  std::int32_t getDay() const { return mDay; }
  void setDay(std::int32_t v) { mDay = v; }
  std::int32_t getHours() const { return mHours; }
  void setHours(std::int32_t v) { mHours = v; }
  std::int32_t getMinutes() const { return mMinutes; }
  void setMinutes(std::int32_t v) { mMinutes = v; }

private:
  // A default date is unset, -1 in every field, so that a field that a
  // producer forgets to set stands out.
  std::int32_t mYear = -1;
  std::int32_t mMonth = -1;
  std::int32_t mDay = -1;
  std::int32_t mHours = -1;
  std::int32_t mMinutes = -1;
};

// Four 32-bit parts that are stored separately; an identifier that was never filled has 0 in all
// of them.
class EngineSessionIdentifier {
public:
  std::int32_t getData1() const { return mData1; }
  void setData1(std::int32_t v) { mData1 = v; }
  std::int32_t getData2() const { return mData2; }
  void setData2(std::int32_t v) { mData2 = v; }
  std::int32_t getData3() const { return mData3; }
  void setData3(std::int32_t v) { mData3 = v; }
  std::int32_t getData4() const { return mData4; }
  void setData4(std::int32_t v) { mData4 = v; }

private:
  std::int32_t mData1 = 0;
  std::int32_t mData2 = 0;
  std::int32_t mData3 = 0;
  std::int32_t mData4 = 0;
};

class SettingItem {
public:
  const std::string& getKey() const { return mKey; }
  void setKey(const std::string& key) { mKey = key; }
  const std::string& getValue() const { return mValue; }
  void setValue(const std::string& value) { mValue = value; }

private:
  std::string mKey;
  std::string mValue;
};

// Optional flags: a default value carries none.
class GeneralInfo {
public:
  bool hasCanProcessSlipperyMedia() const { return mCanProcessSlipperyMedia.has_value(); }
  // Returns false both for a flag set to false and for one that is not carried; call the matching
  // has method first where the difference matters. The other two flags behave alike.
  bool getCanProcessSlipperyMedia() const { return mCanProcessSlipperyMedia.value_or(false); }
  // Setting a flag makes it carried, even when v is false. There is no way to take one flag away
  // again other than starting from a fresh GeneralInfo.
  void setCanProcessSlipperyMedia(bool v) { mCanProcessSlipperyMedia = v; }
  bool hasDoubleSheetDetectionEnabled() const { return mDoubleSheetDetectionEnabled.has_value(); }
  bool getDoubleSheetDetectionEnabled() const { return mDoubleSheetDetectionEnabled.value_or(false); }
  void setDoubleSheetDetectionEnabled(bool v) { mDoubleSheetDetectionEnabled = v; }
  bool hasLowTemperatureModeEnabled() const { return mLowTemperatureModeEnabled.has_value(); }
  bool getLowTemperatureModeEnabled() const { return mLowTemperatureModeEnabled.value_or(false); }
  void setLowTemperatureModeEnabled(bool v) { mLowTemperatureModeEnabled = v; }

private:
  std::optional<bool> mCanProcessSlipperyMedia;
  std::optional<bool> mDoubleSheetDetectionEnabled;
  std::optional<bool> mLowTemperatureModeEnabled;
};

class PrintEngineStateInfo {
public:
  PrintEngineState getState() const { return mState; }
  void setState(PrintEngineState state) { mState = state; }
  std::int32_t getWarmUpTime() const { return mWarmUpTime; }
  void setWarmUpTime(std::int32_t time) { mWarmUpTime = time; }

private:
  // Value 0 is Off, so a default object reads as an engine that is off, not as Unknown, which is
  // 1.
  PrintEngineState mState{0};
  std::int32_t mWarmUpTime = 0;
};

class ModuleStatus {
public:
  const std::string& getName() const { return mName; }
  void setName(const std::string& name) { mName = name; }
  bool getOffline() const { return mOffline; }
  void setOffline(bool offline) { mOffline = offline; }

private:
  std::string mName;
  bool mOffline = false;
};

class WasteContainerDetails {
public:
  const std::string& getName() const { return mName; }
  void setName(const std::string& name) { mName = name; }
  WasteContainerStatus getStatus() const { return mStatus; }
  void setStatus(WasteContainerStatus status) { mStatus = status; }

private:
  std::string mName;
  WasteContainerStatus mStatus{0};
};

// Two independent flags; blocking can be set while busy is not, as neither setter touches the
// other.
class SwdlProgress {
public:
  bool getBusy() const { return mBusy; }
  void setBusy(bool busy) { mBusy = busy; }
  bool getBlocking() const { return mBlocking; }
  void setBlocking(bool blocking) { mBlocking = blocking; }

private:
  bool mBusy = false;
  bool mBlocking = false;
};

class PossibleValues {
public:
  const std::string& getDefaultValue() const { return mDefaultValue; }
  void setDefaultValue(const std::string& value) { mDefaultValue = value; }

private:
  std::string mDefaultValue;
};

// Engine values that the module passes on without looking at them.
class EngineValue {
public:
  EngineValue() = default;
  // Explicit, so that a bare integer does not turn into an engine value by accident in an
  // overloaded call.
  explicit EngineValue(std::int32_t value) : mValue(value) {}
  std::int32_t getValue() const { return mValue; }
  void setValue(std::int32_t value) { mValue = value; }

private:
  std::int32_t mValue = 0;
};

// The types derived from EngineValue add no fields. They are separate types so that overloads and
// templates can tell them apart, and the using declaration lets each be built from a number.
// EngineValue has no virtual destructor, so do not delete one of them through a pointer to the
// base.
class ConsumableStateInfo : public EngineValue {
public:
  using EngineValue::EngineValue;
};
class OutputLocationStatus : public EngineValue {
public:
  using EngineValue::EngineValue;
};
class MaintenanceRequiredType : public EngineValue {
public:
  using EngineValue::EngineValue;
};
class ScanMediaInfo : public EngineValue {
public:
  using EngineValue::EngineValue;
};
class AdfCoverState : public EngineValue {
public:
  using EngineValue::EngineValue;
};

// Wraps a plain list of integers in a type of its own; order and duplicates are kept.
class ItemValueList {
public:
  ItemValueList() = default;
  explicit ItemValueList(std::vector<std::int32_t> values) : mValues(std::move(values)) {}
  const std::vector<std::int32_t>& getValues() const { return mValues; }
  void setValues(std::vector<std::int32_t> values) { mValues = std::move(values); }

private:
  std::vector<std::int32_t> mValues;
};

// Pairs a serial number held as an integer with a billing text; leading zeros of a serial
// therefore cannot be kept.
class SerialBilling {
public:
  std::int32_t getSerial() const { return mSerial; }
  void setSerial(std::int32_t serial) { mSerial = serial; }
  const std::string& getBilling() const { return mBilling; }
  void setBilling(const std::string& billing) { mBilling = billing; }

private:
  std::int32_t mSerial = 0;
  std::string mBilling;
};

}  // namespace tovi
