#pragma once
// Transcript notation of the Tovi value types, shared by the simulator and the
// stand-ins: format writes a value the way the transcript shows it, parse reads
// a scenario argument back into the value.
//
// Records show every field in a fixed order, defaults included; GeneralInfo
// shows only the flags it carries. Enumerations are written and read as their
// integer. A record being read may leave fields out (they keep the type's
// default); an unknown or repeated field, or a value of the wrong kind, throws
// simcore::ParseError naming the type and field.

#include <cstdint>
#include <string>
#include <vector>

#include "simcore/notation.h"
#include "tovi/types.h"

namespace tovisim {

using simcore::formatText;

// ---- writing -------------------------------------------------------------

std::string format(std::int32_t value);
std::string format(bool value);
std::string format(const std::string& text);  // quoted
// Without it a string literal would pick the bool overload.
std::string format(const char* text);

std::string format(tovi::CounterId id);
std::string format(tovi::PrintEngineState state);
std::string format(tovi::ScannerState state);
std::string format(tovi::CleanMode mode);
std::string format(tovi::Units unit);
std::string format(tovi::WasteContainerStatus status);

std::string format(const tovi::Counter& counter);
std::string format(const tovi::KestroCounterMapping& mapping);
std::string format(const tovi::CombinedCounters& counters);
std::string format(const tovi::KestroTotalCounter& counter);
std::string format(const tovi::DateTime& dateTime);
std::string format(const tovi::EngineSessionIdentifier& identifier);
std::string format(const tovi::SettingItem& item);
std::string format(const tovi::GeneralInfo& info);
std::string format(const tovi::PrintEngineStateInfo& info);
std::string format(const tovi::ModuleStatus& status);
std::string format(const tovi::WasteContainerDetails& details);
std::string format(const tovi::SwdlProgress& progress);
std::string format(const tovi::PossibleValues& values);
std::string format(const tovi::ConsumableStateInfo& info);
std::string format(const tovi::OutputLocationStatus& status);
std::string format(const tovi::MaintenanceRequiredType& type);
std::string format(const tovi::ScanMediaInfo& info);
std::string format(const tovi::AdfCoverState& state);
std::string format(const tovi::ItemValueList& values);
std::string format(const tovi::SerialBilling& serialBilling);

std::string format(const std::vector<std::int32_t>& values);
std::string format(const std::vector<std::string>& texts);
std::string format(const std::vector<tovi::Counter>& counters);
std::string format(const std::vector<tovi::KestroCounterMapping>& mappings);
std::string format(const std::vector<tovi::KestroTotalCounter>& counters);
std::string format(const std::vector<tovi::SettingItem>& items);

// ---- reading -------------------------------------------------------------

// Defined for exactly the types declared below; any other type fails to link.
template <class T>
T parse(const simcore::Value& value);

template <>
std::int32_t parse<std::int32_t>(const simcore::Value& value);
template <>
bool parse<bool>(const simcore::Value& value);
template <>
std::string parse<std::string>(const simcore::Value& value);  // a quoted text

template <>
tovi::CounterId parse<tovi::CounterId>(const simcore::Value& value);
template <>
tovi::PrintEngineState parse<tovi::PrintEngineState>(const simcore::Value& value);
template <>
tovi::ScannerState parse<tovi::ScannerState>(const simcore::Value& value);
template <>
tovi::CleanMode parse<tovi::CleanMode>(const simcore::Value& value);
template <>
tovi::Units parse<tovi::Units>(const simcore::Value& value);
template <>
tovi::WasteContainerStatus parse<tovi::WasteContainerStatus>(const simcore::Value& value);

template <>
tovi::Counter parse<tovi::Counter>(const simcore::Value& value);
template <>
tovi::KestroCounterMapping parse<tovi::KestroCounterMapping>(const simcore::Value& value);
template <>
tovi::CombinedCounters parse<tovi::CombinedCounters>(const simcore::Value& value);
template <>
tovi::KestroTotalCounter parse<tovi::KestroTotalCounter>(const simcore::Value& value);
template <>
tovi::DateTime parse<tovi::DateTime>(const simcore::Value& value);
template <>
tovi::EngineSessionIdentifier parse<tovi::EngineSessionIdentifier>(const simcore::Value& value);
template <>
tovi::SettingItem parse<tovi::SettingItem>(const simcore::Value& value);
template <>
tovi::GeneralInfo parse<tovi::GeneralInfo>(const simcore::Value& value);
template <>
tovi::PrintEngineStateInfo parse<tovi::PrintEngineStateInfo>(const simcore::Value& value);
template <>
tovi::ModuleStatus parse<tovi::ModuleStatus>(const simcore::Value& value);
template <>
tovi::WasteContainerDetails parse<tovi::WasteContainerDetails>(const simcore::Value& value);
template <>
tovi::SwdlProgress parse<tovi::SwdlProgress>(const simcore::Value& value);
template <>
tovi::PossibleValues parse<tovi::PossibleValues>(const simcore::Value& value);
template <>
tovi::ConsumableStateInfo parse<tovi::ConsumableStateInfo>(const simcore::Value& value);
template <>
tovi::OutputLocationStatus parse<tovi::OutputLocationStatus>(const simcore::Value& value);
template <>
tovi::MaintenanceRequiredType parse<tovi::MaintenanceRequiredType>(const simcore::Value& value);
template <>
tovi::ScanMediaInfo parse<tovi::ScanMediaInfo>(const simcore::Value& value);
template <>
tovi::AdfCoverState parse<tovi::AdfCoverState>(const simcore::Value& value);
template <>
tovi::ItemValueList parse<tovi::ItemValueList>(const simcore::Value& value);
template <>
tovi::SerialBilling parse<tovi::SerialBilling>(const simcore::Value& value);

template <>
std::vector<std::int32_t> parse<std::vector<std::int32_t>>(const simcore::Value& value);
template <>
std::vector<std::string> parse<std::vector<std::string>>(const simcore::Value& value);
template <>
std::vector<tovi::Counter> parse<std::vector<tovi::Counter>>(const simcore::Value& value);
template <>
std::vector<tovi::KestroCounterMapping> parse<std::vector<tovi::KestroCounterMapping>>(const simcore::Value& value);
template <>
std::vector<tovi::KestroTotalCounter> parse<std::vector<tovi::KestroTotalCounter>>(const simcore::Value& value);
template <>
std::vector<tovi::SettingItem> parse<std::vector<tovi::SettingItem>>(const simcore::Value& value);

}  // namespace tovisim
