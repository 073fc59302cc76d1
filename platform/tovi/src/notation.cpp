/*
 * Converts Tovi values to their text notation and turns parsed simcore values back into Tovi
 * values. A table for each record type pairs field names with a writer and a reader; format walks
 * the table through formatRecord, and parse looks names up in it through parseRecord. Nested
 * values and lists go through the same format and parse families, so the conversion recurses down
 * to integers, flags and texts. GeneralInfo has its own table and loops because its flags may be
 * missing, and enumerations are handled as plain numbers. On the way back up, errors gain the
 * field or list position at each level.
 */
#include "tovi/notation.h"

#include <algorithm>
#include <iterator>

namespace tovisim {
namespace {

using simcore::ParseError;
using simcore::Value;

// One record field: its name, how it is written and how it is read. Each
// record type has one table, so that writing and reading cannot disagree on
// names or order.
template <class T>
struct Field {
  // Both the written text and the key that reading matches exactly, including case. Renaming it
  // changes the notation in both directions.
  const char* name;
  // A plain function pointer, so the lambdas in the tables must not capture anything.
  std::string (*write)(const T&);
  // Stores one parsed field into the record, and reports a value that does not fit by throwing.
  void (*read)(T&, const Value&);
};

// Writes every field of the table in table order, including those that still hold their default.
// The array size N is deduced, so a new table entry is picked up without further changes.
template <class T, std::size_t N>
std::string formatRecord(const T& value, const Field<T> (&fields)[N]) {
  simcore::RecordText record;
  for (const auto& f : fields) record.field(f.name, f.write(value));
  return record.str();
}

// Builds a T from a record value. Fields may come in any order and may be left out, in which case
// the default of T stays; unknown and repeated names are refused. An empty record therefore yields
// a default T. The type name is used only in error messages.
template <class T, std::size_t N>
T parseRecord(const Value& value, const std::string& typeName, const Field<T> (&fields)[N]) {
  if (!value.isRecord()) throw ParseError(typeName + " record expected, got " + value.describe());
  // Filled field by field and returned only at the end, so a caller never gets a half-read record
  // when a field fails.
  T out;
  // Table entries already met, kept as pointers into the table. The record itself cannot tell,
  // since a field given with its default value looks the same as one not given.
  std::vector<const Field<T>*> seen;
  for (const auto& [name, fieldValue] : value.fields) {
    // Bound by name: C++17 does not let a lambda capture a structured binding.
    const auto* f = std::find_if(std::begin(fields), std::end(fields),
                                 [&key = name](const Field<T>& candidate) { return key == candidate.name; });
    // Must come before f is used: the end pointer refers to no entry and must not be recorded or
    // dereferenced.
    if (f == std::end(fields)) throw ParseError(typeName + " has no field " + name);
    // Without this check the last of two equal names would silently win.
    if (std::find(seen.begin(), seen.end(), f) != seen.end()) {
      throw ParseError(typeName + " field " + name + " given twice");
    }
    seen.push_back(f);
    try {
      f->read(out, fieldValue);
    } catch (const ParseError& e) {
      // Puts the path in front of the inner message. A bad value in the second billing counter,
      // for instance, ends up as "CombinedCounters field billing: list item 2: Counter field
      // value: " followed by the original reason.
      throw ParseError(typeName + " field " + name + ": " + e.what());
    }
  }
  return out;
}

// Reads a list by handing each item to parse<T>, keeping order and duplicates. An empty list gives
// an empty vector; one bad item fails the whole list.
template <class T>
std::vector<T> parseItems(const Value& value) {
  const auto& items = value.asList();
  std::vector<T> out;
  out.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    try {
      out.push_back(parse<T>(items[i]));
    } catch (const ParseError& e) {
      // Positions in messages count from 1, so the item at index 0 is reported as "list item 1".
      throw ParseError("list item " + std::to_string(i + 1) + ": " + e.what());
    }
  }
  return out;
}

// Writes the number, not the name: CounterId::A4Total is written as 4. Values without a name are
// written the same way and are not lost.
template <class E>
std::string formatEnum(E value) {
  return simcore::formatInt(static_cast<std::int32_t>(value));
}

// Accepts any number that asInt yields and does not compare it with the named values, so 99 read
// as a CounterId is kept as 99. This mirrors formatEnum and lets unnamed values survive a round
// trip.
template <class E>
E parseEnum(const Value& value) {
  return static_cast<E>(value.asInt());
}

// ---- record tables ---------------------------------------------------------

const Field<tovi::PrintEngineStateInfo> kPrintEngineStateInfo[] = {
    {"state", [](const tovi::PrintEngineStateInfo& x) { return format(x.getState()); },
     [](tovi::PrintEngineStateInfo& x, const Value& v) { x.setState(parse<tovi::PrintEngineState>(v)); }},
    {"warmUpTime", [](const tovi::PrintEngineStateInfo& x) { return format(x.getWarmUpTime()); },
     [](tovi::PrintEngineStateInfo& x, const Value& v) { x.setWarmUpTime(parse<std::int32_t>(v)); }},
};

// The format and parse calls in these tables pick an overload or specialization by the type of the
// field, so changing the type of a getter can change the notation.
const Field<tovi::ModuleStatus> kModuleStatus[] = {
    {"name", [](const tovi::ModuleStatus& x) { return format(x.getName()); },
     [](tovi::ModuleStatus& x, const Value& v) { x.setName(parse<std::string>(v)); }},
    {"offline", [](const tovi::ModuleStatus& x) { return format(x.getOffline()); },
     [](tovi::ModuleStatus& x, const Value& v) { x.setOffline(parse<bool>(v)); }},
};

// A counter given with only id and value reads with an empty meter name and userVisible false, the
// defaults of Counter.
const Field<tovi::Counter> kCounter[] = {
    {"id", [](const tovi::Counter& x) { return format(x.getId()); },
     [](tovi::Counter& x, const Value& v) { x.setId(parse<tovi::CounterId>(v)); }},
    {"value", [](const tovi::Counter& x) { return format(x.getValue()); },
     [](tovi::Counter& x, const Value& v) { x.setValue(parse<std::int32_t>(v)); }},
    {"billableMeterName", [](const tovi::Counter& x) { return format(x.getBillableMeterName()); },
     [](tovi::Counter& x, const Value& v) { x.setBillableMeterName(parse<std::string>(v)); }},
    {"userVisible", [](const tovi::Counter& x) { return format(x.getUserVisible()); },
     [](tovi::Counter& x, const Value& v) { x.setUserVisible(parse<bool>(v)); }},
};

// The notation says kestroId where the accessor says KestroCounterId; kKestroTotalCounter uses the
// same short name.
const Field<tovi::KestroCounterMapping> kKestroCounterMapping[] = {
    {"kestroId", [](const tovi::KestroCounterMapping& x) { return format(x.getKestroCounterId()); },
     [](tovi::KestroCounterMapping& x, const Value& v) { x.setKestroCounterId(parse<std::int32_t>(v)); }},
    {"counterId", [](const tovi::KestroCounterMapping& x) { return format(x.getCounterId()); },
     [](tovi::KestroCounterMapping& x, const Value& v) { x.setCounterId(parse<tovi::CounterId>(v)); }},
};

// The three fields are lists of records or mappings, so reading goes through parseItems and then
// parseRecord again for each item. A list left out stays empty.
const Field<tovi::CombinedCounters> kCombinedCounters[] = {
    {"billing", [](const tovi::CombinedCounters& x) { return format(x.getBillingCounters()); },
     [](tovi::CombinedCounters& x, const Value& v) { x.setBillingCounters(parse<std::vector<tovi::Counter>>(v)); }},
    {"day", [](const tovi::CombinedCounters& x) { return format(x.getDayCounters()); },
     [](tovi::CombinedCounters& x, const Value& v) { x.setDayCounters(parse<std::vector<tovi::Counter>>(v)); }},
    {"kestroMappings", [](const tovi::CombinedCounters& x) { return format(x.getKestroCounterMappings()); },
     [](tovi::CombinedCounters& x, const Value& v) {
       // The parsed vector is a temporary and is moved into the object by the setter.
       x.setKestroCounterMappings(parse<std::vector<tovi::KestroCounterMapping>>(v));
     }},
};

// Same shape as a mapping except for the second field, which is a reading and not a counter id. A
// value field in a mapping, or a counterId here, is refused as unknown.
const Field<tovi::KestroTotalCounter> kKestroTotalCounter[] = {
    {"kestroId", [](const tovi::KestroTotalCounter& x) { return format(x.getKestroId()); },
     [](tovi::KestroTotalCounter& x, const Value& v) { x.setKestroId(parse<std::int32_t>(v)); }},
    {"value", [](const tovi::KestroTotalCounter& x) { return format(x.getValue()); },
     [](tovi::KestroTotalCounter& x, const Value& v) { x.setValue(parse<std::int32_t>(v)); }},
};

// An unset date is written with -1 in each field, and a field missing on reading stays -1. No
// calendar check is made, so year and month numbers pass through as they are.
const Field<tovi::DateTime> kDateTime[] = {
    {"year", [](const tovi::DateTime& x) { return format(x.getYear()); },
     [](tovi::DateTime& x, const Value& v) { x.setYear(parse<std::int32_t>(v)); }},
    {"month", [](const tovi::DateTime& x) { return format(x.getMonth()); },
     [](tovi::DateTime& x, const Value& v) { x.setMonth(parse<std::int32_t>(v)); }},
    {"day", [](const tovi::DateTime& x) { return format(x.getDay()); },
     [](tovi::DateTime& x, const Value& v) { x.setDay(parse<std::int32_t>(v)); }},
    {"hours", [](const tovi::DateTime& x) { return format(x.getHours()); },
     [](tovi::DateTime& x, const Value& v) { x.setHours(parse<std::int32_t>(v)); }},
    {"minutes", [](const tovi::DateTime& x) { return format(x.getMinutes()); },
     [](tovi::DateTime& x, const Value& v) { x.setMinutes(parse<std::int32_t>(v)); }},
};

// The parts are written as four separate signed numbers; a part that is left out reads as 0.
const Field<tovi::EngineSessionIdentifier> kEngineSessionIdentifier[] = {
    {"data1", [](const tovi::EngineSessionIdentifier& x) { return format(x.getData1()); },
     [](tovi::EngineSessionIdentifier& x, const Value& v) { x.setData1(parse<std::int32_t>(v)); }},
    {"data2", [](const tovi::EngineSessionIdentifier& x) { return format(x.getData2()); },
     [](tovi::EngineSessionIdentifier& x, const Value& v) { x.setData2(parse<std::int32_t>(v)); }},
    {"data3", [](const tovi::EngineSessionIdentifier& x) { return format(x.getData3()); },
     [](tovi::EngineSessionIdentifier& x, const Value& v) { x.setData3(parse<std::int32_t>(v)); }},
    {"data4", [](const tovi::EngineSessionIdentifier& x) { return format(x.getData4()); },
     [](tovi::EngineSessionIdentifier& x, const Value& v) { x.setData4(parse<std::int32_t>(v)); }},
};

// Key and value are both texts: a setting that holds a number still has to be given as text,
// because reading uses parse<std::string>.
const Field<tovi::SettingItem> kSettingItem[] = {
    {"key", [](const tovi::SettingItem& x) { return format(x.getKey()); },
     [](tovi::SettingItem& x, const Value& v) { x.setKey(parse<std::string>(v)); }},
    {"value", [](const tovi::SettingItem& x) { return format(x.getValue()); },
     [](tovi::SettingItem& x, const Value& v) { x.setValue(parse<std::string>(v)); }},
};

// The status is written as its number, so Full appears as 2; leaving it out gives 0, which is Ok.
const Field<tovi::WasteContainerDetails> kWasteContainerDetails[] = {
    {"name", [](const tovi::WasteContainerDetails& x) { return format(x.getName()); },
     [](tovi::WasteContainerDetails& x, const Value& v) { x.setName(parse<std::string>(v)); }},
    {"status", [](const tovi::WasteContainerDetails& x) { return format(x.getStatus()); },
     [](tovi::WasteContainerDetails& x, const Value& v) { x.setStatus(parse<tovi::WasteContainerStatus>(v)); }},
};

// Each flag that is left out reads as false, so an empty record means neither busy nor blocking.
const Field<tovi::SwdlProgress> kSwdlProgress[] = {
    {"busy", [](const tovi::SwdlProgress& x) { return format(x.getBusy()); },
     [](tovi::SwdlProgress& x, const Value& v) { x.setBusy(parse<bool>(v)); }},
    {"blocking", [](const tovi::SwdlProgress& x) { return format(x.getBlocking()); },
     [](tovi::SwdlProgress& x, const Value& v) { x.setBlocking(parse<bool>(v)); }},
};

// A single field, yet still a record: a bare text is refused on reading.
const Field<tovi::PossibleValues> kPossibleValues[] = {
    {"defaultValue", [](const tovi::PossibleValues& x) { return format(x.getDefaultValue()); },
     [](tovi::PossibleValues& x, const Value& v) { x.setDefaultValue(parse<std::string>(v)); }},
};

// The serial is read as an integer and the billing as text; the two must not be swapped in kind.
const Field<tovi::SerialBilling> kSerialBilling[] = {
    {"serial", [](const tovi::SerialBilling& x) { return format(x.getSerial()); },
     [](tovi::SerialBilling& x, const Value& v) { x.setSerial(parse<std::int32_t>(v)); }},
    {"billing", [](const tovi::SerialBilling& x) { return format(x.getBilling()); },
     [](tovi::SerialBilling& x, const Value& v) { x.setBilling(parse<std::string>(v)); }},
};

// The engine values that are passed on unread share one shape, {value=N}.
const Field<tovi::EngineValue> kEngineValue[] = {
    {"value", [](const tovi::EngineValue& x) { return format(x.getValue()); },
     [](tovi::EngineValue& x, const Value& v) { x.setValue(parse<std::int32_t>(v)); }},
};

// Reads the shared shape as a plain EngineValue and wraps its number in T. The name of the derived
// type is passed along so that errors mention it and not EngineValue.
template <class T>
T parseEngineValue(const Value& value, const std::string& typeName) {
  // Relies on T having a constructor from a 32-bit number, which the derived types inherit from
  // EngineValue.
  return T(parseRecord(value, typeName, kEngineValue).getValue());
}

// GeneralInfo carries each flag or not; the flags are written in this order
// and only when carried.
struct GeneralInfoFlag {
  // Matched exactly when reading. These names begin with a capital letter, unlike the field names
  // in the record tables.
  const char* name;
  // Tells whether the flag is carried at all; get alone would return false for a missing flag.
  bool (tovi::GeneralInfo::*has)() const;
  bool (tovi::GeneralInfo::*get)() const;
  // Also makes has return true afterwards, whatever the value, which the duplicate check in parse
  // relies on.
  void (tovi::GeneralInfo::*set)(bool);
};

// A new flag in GeneralInfo needs one entry here, and then both writing and reading handle it. The
// three pointers of an entry must belong to the same flag, as the compiler cannot notice a mix-up.
const GeneralInfoFlag kGeneralInfoFlags[] = {
    {"CanProcessSlipperyMedia", &tovi::GeneralInfo::hasCanProcessSlipperyMedia,
     &tovi::GeneralInfo::getCanProcessSlipperyMedia, &tovi::GeneralInfo::setCanProcessSlipperyMedia},
    {"DoubleSheetDetectionEnabled", &tovi::GeneralInfo::hasDoubleSheetDetectionEnabled,
     &tovi::GeneralInfo::getDoubleSheetDetectionEnabled, &tovi::GeneralInfo::setDoubleSheetDetectionEnabled},
    {"LowTemperatureModeEnabled", &tovi::GeneralInfo::hasLowTemperatureModeEnabled,
     &tovi::GeneralInfo::getLowTemperatureModeEnabled, &tovi::GeneralInfo::setLowTemperatureModeEnabled},
};

}  // namespace

// ---- writing -------------------------------------------------------------

std::string format(std::int32_t value) { return simcore::formatInt(value); }
std::string format(bool value) { return simcore::formatBool(value); }
std::string format(const std::string& text) { return simcore::formatText(text); }
// Needed for string literals: without this overload a const char* would convert to bool, a
// standard conversion that wins over the conversion to std::string, and the text would be written
// as a flag.
std::string format(const char* text) { return simcore::formatText(text); }

// The enumerations need overloads of their own, since a scoped enumeration does not convert to an
// integer by itself.
std::string format(tovi::CounterId id) { return formatEnum(id); }
std::string format(tovi::PrintEngineState state) { return formatEnum(state); }
std::string format(tovi::ScannerState state) { return formatEnum(state); }
std::string format(tovi::CleanMode mode) { return formatEnum(mode); }
std::string format(tovi::Units unit) { return formatEnum(unit); }
std::string format(tovi::WasteContainerStatus status) { return formatEnum(status); }

// Here and in the overloads below, the record type and table size are deduced from the two
// arguments, so passing the table of another type does not compile.
std::string format(const tovi::Counter& counter) { return formatRecord(counter, kCounter); }
std::string format(const tovi::KestroCounterMapping& mapping) { return formatRecord(mapping, kKestroCounterMapping); }
std::string format(const tovi::CombinedCounters& counters) { return formatRecord(counters, kCombinedCounters); }
std::string format(const tovi::KestroTotalCounter& counter) { return formatRecord(counter, kKestroTotalCounter); }
std::string format(const tovi::DateTime& dateTime) { return formatRecord(dateTime, kDateTime); }
std::string format(const tovi::EngineSessionIdentifier& identifier) {
  return formatRecord(identifier, kEngineSessionIdentifier);
}
std::string format(const tovi::SettingItem& item) { return formatRecord(item, kSettingItem); }

// Writes only the flags that are carried, so "set to false" and "not given" stay different in the
// text. A default GeneralInfo gives an empty record.
std::string format(const tovi::GeneralInfo& info) {
  simcore::RecordText record;
  for (const auto& flag : kGeneralInfoFlags) {
    // The inner parentheses are required, because a call binds tighter than the pointer-to-member
    // operator.
    if ((info.*flag.has)()) record.field(flag.name, format((info.*flag.get)()));
  }
  return record.str();
}

std::string format(const tovi::PrintEngineStateInfo& info) { return formatRecord(info, kPrintEngineStateInfo); }
std::string format(const tovi::ModuleStatus& status) { return formatRecord(status, kModuleStatus); }
std::string format(const tovi::WasteContainerDetails& details) { return formatRecord(details, kWasteContainerDetails); }
std::string format(const tovi::SwdlProgress& progress) { return formatRecord(progress, kSwdlProgress); }
std::string format(const tovi::PossibleValues& values) { return formatRecord(values, kPossibleValues); }
// The template argument is spelled out because deduction would find two types, ConsumableStateInfo
// from the value and EngineValue from the table. Naming the base makes the value bind as an
// EngineValue reference.
std::string format(const tovi::ConsumableStateInfo& info) {
  return formatRecord<tovi::EngineValue>(info, kEngineValue);
}
std::string format(const tovi::OutputLocationStatus& status) {
  return formatRecord<tovi::EngineValue>(status, kEngineValue);
}
std::string format(const tovi::MaintenanceRequiredType& type) {
  return formatRecord<tovi::EngineValue>(type, kEngineValue);
}
std::string format(const tovi::ScanMediaInfo& info) { return formatRecord<tovi::EngineValue>(info, kEngineValue); }
std::string format(const tovi::AdfCoverState& state) { return formatRecord<tovi::EngineValue>(state, kEngineValue); }
// Written as a bare list without a record around it, so the text is the same as for a vector of
// the same integers.
std::string format(const tovi::ItemValueList& values) { return format(values.getValues()); }
std::string format(const tovi::SerialBilling& serialBilling) { return formatRecord(serialBilling, kSerialBilling); }

// The lambda is needed because format is an overloaded name and cannot be passed on its own as a
// function argument.
std::string format(const std::vector<std::int32_t>& values) {
  return simcore::formatList(values, [](std::int32_t v) { return format(v); });
}
std::string format(const std::vector<std::string>& texts) {
  return simcore::formatList(texts, [](const std::string& t) { return format(t); });
}
// Each item is written as a full counter record, so this is the text that also appears under
// "billing" and "day" in CombinedCounters.
std::string format(const std::vector<tovi::Counter>& counters) {
  return simcore::formatList(counters, [](const tovi::Counter& c) { return format(c); });
}
std::string format(const std::vector<tovi::KestroCounterMapping>& mappings) {
  return simcore::formatList(mappings, [](const tovi::KestroCounterMapping& m) { return format(m); });
}
std::string format(const std::vector<tovi::KestroTotalCounter>& counters) {
  return simcore::formatList(counters, [](const tovi::KestroTotalCounter& c) { return format(c); });
}
std::string format(const std::vector<tovi::SettingItem>& items) {
  return simcore::formatList(items, [](const tovi::SettingItem& i) { return format(i); });
}

// ---- reading -------------------------------------------------------------

template <>
std::int32_t parse<std::int32_t>(const Value& value) {
  // Adds no context of its own; the callers parseRecord and parseItems put the field name or
  // position in front if this fails with a ParseError.
  return value.asInt();
}
template <>
bool parse<bool>(const Value& value) {
  return value.asBool();
}
template <>
std::string parse<std::string>(const Value& value) {
  return value.asText();
}

template <>
tovi::CounterId parse<tovi::CounterId>(const Value& value) {
  // Ids without a name here are accepted, in line with what format writes.
  return parseEnum<tovi::CounterId>(value);
}
template <>
tovi::PrintEngineState parse<tovi::PrintEngineState>(const Value& value) {
  return parseEnum<tovi::PrintEngineState>(value);
}
template <>
tovi::ScannerState parse<tovi::ScannerState>(const Value& value) {
  return parseEnum<tovi::ScannerState>(value);
}
template <>
tovi::CleanMode parse<tovi::CleanMode>(const Value& value) {
  return parseEnum<tovi::CleanMode>(value);
}
template <>
tovi::Units parse<tovi::Units>(const Value& value) {
  return parseEnum<tovi::Units>(value);
}
template <>
tovi::WasteContainerStatus parse<tovi::WasteContainerStatus>(const Value& value) {
  return parseEnum<tovi::WasteContainerStatus>(value);
}

template <>
tovi::Counter parse<tovi::Counter>(const Value& value) {
  // The name given here appears only in messages; the accepted fields come from the table.
  return parseRecord(value, "Counter", kCounter);
}
template <>
tovi::KestroCounterMapping parse<tovi::KestroCounterMapping>(const Value& value) {
  return parseRecord(value, "KestroCounterMapping", kKestroCounterMapping);
}
template <>
tovi::CombinedCounters parse<tovi::CombinedCounters>(const Value& value) {
  // The table calls the vector specializations defined further down; those have to be declared
  // ahead of that use.
  return parseRecord(value, "CombinedCounters", kCombinedCounters);
}
template <>
tovi::KestroTotalCounter parse<tovi::KestroTotalCounter>(const Value& value) {
  return parseRecord(value, "KestroTotalCounter", kKestroTotalCounter);
}
template <>
tovi::DateTime parse<tovi::DateTime>(const Value& value) {
  // A partly given date is accepted, for example only year and month; day, hours and minutes then
  // stay -1.
  return parseRecord(value, "DateTime", kDateTime);
}
template <>
tovi::EngineSessionIdentifier parse<tovi::EngineSessionIdentifier>(const Value& value) {
  return parseRecord(value, "EngineSessionIdentifier", kEngineSessionIdentifier);
}
template <>
tovi::SettingItem parse<tovi::SettingItem>(const Value& value) {
  return parseRecord(value, "SettingItem", kSettingItem);
}

// The counterpart of the GeneralInfo overload of format. It follows the rules of parseRecord for
// order, unknown names and repeats, but a flag left out stays not carried where a record field
// would keep a default value.
template <>
tovi::GeneralInfo parse<tovi::GeneralInfo>(const Value& value) {
  if (!value.isRecord()) throw ParseError("GeneralInfo record expected, got " + value.describe());
  tovi::GeneralInfo info;
  for (const auto& [name, flagValue] : value.fields) {
    // Gives a pointer into the flag table, or its end when the name is unknown; the check on the
    // next statement must stay ahead of any use of flag.
    const auto* flag = std::find_if(std::begin(kGeneralInfoFlags), std::end(kGeneralInfoFlags),
                                    [&key = name](const GeneralInfoFlag& candidate) { return key == candidate.name; });
    if (flag == std::end(kGeneralInfoFlags)) throw ParseError("GeneralInfo has no field " + name);
    // The object itself remembers what was given, so no list of seen entries is needed. A flag
    // first given as false is also caught, since has reports presence and not the value.
    if ((info.*flag->has)()) throw ParseError("GeneralInfo field " + name + " given twice");
    try {
      (info.*flag->set)(parse<bool>(flagValue));
    } catch (const ParseError& e) {
      // Same wording as in parseRecord, so messages for flags read like those for other record
      // fields.
      throw ParseError("GeneralInfo field " + name + ": " + e.what());
    }
  }
  return info;
}

template <>
tovi::PrintEngineStateInfo parse<tovi::PrintEngineStateInfo>(const Value& value) {
  return parseRecord(value, "PrintEngineStateInfo", kPrintEngineStateInfo);
}
template <>
tovi::ModuleStatus parse<tovi::ModuleStatus>(const Value& value) {
  return parseRecord(value, "ModuleStatus", kModuleStatus);
}
template <>
tovi::WasteContainerDetails parse<tovi::WasteContainerDetails>(const Value& value) {
  return parseRecord(value, "WasteContainerDetails", kWasteContainerDetails);
}
template <>
tovi::SwdlProgress parse<tovi::SwdlProgress>(const Value& value) {
  return parseRecord(value, "SwdlProgress", kSwdlProgress);
}
template <>
tovi::PossibleValues parse<tovi::PossibleValues>(const Value& value) {
  return parseRecord(value, "PossibleValues", kPossibleValues);
}
// This and the four other engine values are read from the same one-field record and differ only in
// result type and in the name shown in errors. A record without the field gives 0.
template <>
tovi::ConsumableStateInfo parse<tovi::ConsumableStateInfo>(const Value& value) {
  return parseEngineValue<tovi::ConsumableStateInfo>(value, "ConsumableStateInfo");
}
template <>
tovi::OutputLocationStatus parse<tovi::OutputLocationStatus>(const Value& value) {
  return parseEngineValue<tovi::OutputLocationStatus>(value, "OutputLocationStatus");
}
template <>
tovi::MaintenanceRequiredType parse<tovi::MaintenanceRequiredType>(const Value& value) {
  return parseEngineValue<tovi::MaintenanceRequiredType>(value, "MaintenanceRequiredType");
}
template <>
tovi::ScanMediaInfo parse<tovi::ScanMediaInfo>(const Value& value) {
  return parseEngineValue<tovi::ScanMediaInfo>(value, "ScanMediaInfo");
}
template <>
tovi::AdfCoverState parse<tovi::AdfCoverState>(const Value& value) {
  return parseEngineValue<tovi::AdfCoverState>(value, "AdfCoverState");
}
template <>
tovi::ItemValueList parse<tovi::ItemValueList>(const Value& value) {
  // Takes a bare list, matching format; a record is not what the list reader asks for. Item errors
  // carry the position but no mention of ItemValueList.
  return tovi::ItemValueList(parse<std::vector<std::int32_t>>(value));
}
template <>
tovi::SerialBilling parse<tovi::SerialBilling>(const Value& value) {
  return parseRecord(value, "SerialBilling", kSerialBilling);
}

template <>
std::vector<std::int32_t> parse<std::vector<std::int32_t>>(const Value& value) {
  // The vector specializations name the item type explicitly, because parse is chosen by result
  // type and nothing in the argument reveals it.
  return parseItems<std::int32_t>(value);
}
template <>
std::vector<std::string> parse<std::vector<std::string>>(const Value& value) {
  return parseItems<std::string>(value);
}
template <>
std::vector<tovi::Counter> parse<std::vector<tovi::Counter>>(const Value& value) {
  // Errors from an item read like "list item 1: Counter has no field x", with the position from
  // parseItems and the rest from parseRecord.
  return parseItems<tovi::Counter>(value);
}
template <>
std::vector<tovi::KestroCounterMapping> parse<std::vector<tovi::KestroCounterMapping>>(const Value& value) {
  return parseItems<tovi::KestroCounterMapping>(value);
}
template <>
std::vector<tovi::KestroTotalCounter> parse<std::vector<tovi::KestroTotalCounter>>(const Value& value) {
  return parseItems<tovi::KestroTotalCounter>(value);
}
template <>
std::vector<tovi::SettingItem> parse<std::vector<tovi::SettingItem>>(const Value& value) {
  // Items with equal keys are all kept in their given order; duplicate names are refused only
  // within one record.
  return parseItems<tovi::SettingItem>(value);
}

}  // namespace tovisim
