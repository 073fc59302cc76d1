/*
 * Implements the recording clients. A constructor hands the base its role name and the operation
 * names in interface order, and an override passes its own name and its arguments to note, which
 * records the call, runs a reaction and may throw. The same name therefore stands twice as plain
 * text, once in the constructor's list and once in the override, and the compiler does not compare
 * them. An exception set for an operation leaves through the override to whoever called the
 * interface.
 */
#include "simclients/role_clients.h"

namespace simclients {

// The list decides which names setThrow and setReaction accept, while the text given to note
// decides which entry a call looks up. Were the two spelled differently, a throw could be set
// without complaint and yet not happen, so a renamed operation has to change in both places.
PrinterClient::PrinterClient(const std::string& handle)
    : RecordingClient(handle, "printer",
                      {"printEngineStateChanged", "printerValueAChanged", "moduleStatusChanged", "printerValueBChanged",
                       "maintenanceRequired", "consumableStateChanged", "printerValueCChanged", "printerValueDChanged",
                       "generalInfoChanged", "printerValueEChanged", "crossPrinterValuesChanged"}) {}

// The struct is turned into text by tovisim::format inside note, which gives a single argument
// such as {state=6,warmUpTime=0}.
void PrinterClient::printEngineStateChanged(const tovi::PrintEngineStateInfo& info) {
  note("printEngineStateChanged", info);
}
void PrinterClient::printerValueAChanged(std::int32_t value) { note("printerValueAChanged", value); }
void PrinterClient::moduleStatusChanged(const tovi::ModuleStatus& status) { note("moduleStatusChanged", status); }
void PrinterClient::printerValueBChanged(std::int32_t value) { note("printerValueBChanged", value); }
void PrinterClient::maintenanceRequired(const tovi::MaintenanceRequiredType& type) {
  note("maintenanceRequired", type);
}
void PrinterClient::consumableStateChanged(const std::string& name, std::int32_t value,
                                           const tovi::ConsumableStateInfo& state) {
  // Arguments appear in the line in the order they are passed here, for example "toner" 3
  // {value=2}. Changing the order changes the transcript.
  note("consumableStateChanged", name, value, state);
}
void PrinterClient::printerValueCChanged(std::int32_t value) { note("printerValueCChanged", value); }
void PrinterClient::printerValueDChanged(std::int32_t value) { note("printerValueDChanged", value); }
void PrinterClient::generalInfoChanged(const tovi::GeneralInfo& info) { note("generalInfoChanged", info); }
void PrinterClient::printerValueEChanged(std::int32_t value) { note("printerValueEChanged", value); }
void PrinterClient::crossPrinterValuesChanged(std::int32_t a, std::int32_t b, std::int32_t c) {
  // Negative numbers keep their sign in the line: 1, -2 and 3 are written as 1 -2 3.
  note("crossPrinterValuesChanged", a, b, c);
}

// The role text has to equal the name this class has in the role table of makeClient. The table
// picks the class, but the transcript and role() show the text given here.
ScannerClient::ScannerClient(const std::string& handle)
    : RecordingClient(handle, "scanner",
                      {"scannerStateChanged", "scanMediaInfoChanged", "adfCoverStateChanged", "scannerFlagChanged"}) {}

// An enum is written as its number, so ScannerState::Ready appears as 4.
void ScannerClient::scannerStateChanged(tovi::ScannerState state) { note("scannerStateChanged", state); }
void ScannerClient::scanMediaInfoChanged(const tovi::ScanMediaInfo& info) { note("scanMediaInfoChanged", info); }
void ScannerClient::adfCoverStateChanged(const tovi::AdfCoverState& state) { note("adfCoverStateChanged", state); }
void ScannerClient::scannerFlagChanged(bool flag) { note("scannerFlagChanged", flag); }

// The names follow the declaration order of the overrides. operations() hands them out in this
// order, so a new operation goes in at its place in the interface and not simply at the end.
FinishingClient::FinishingClient(const std::string& handle)
    : RecordingClient(handle, "finishing",
                      {"outputLocationStatusChanged", "finishingConsumableStateChanged", "wasteContainerChanged",
                       "stackerStateChanged", "finishingValueAChanged", "finishingValueBChanged",
                       "finishingValueCChanged", "finishingValueDChanged", "finishingNamedValueChanged",
                       "finishingFlagChanged"}) {}

void FinishingClient::outputLocationStatusChanged(const std::string& name, const tovi::OutputLocationStatus& status) {
  note("outputLocationStatusChanged", name, status);
}
void FinishingClient::finishingConsumableStateChanged(const std::string& name, std::int32_t value,
                                                      const tovi::ConsumableStateInfo& state) {
  // Uses the longer name with the finishing prefix, as listed above; the printer's
  // consumableStateChanged is a separate operation of another client.
  note("finishingConsumableStateChanged", name, value, state);
}
void FinishingClient::wasteContainerChanged(const tovi::WasteContainerDetails& details) {
  note("wasteContainerChanged", details);
}
void FinishingClient::stackerStateChanged(std::int32_t value) { note("stackerStateChanged", value); }
void FinishingClient::finishingValueAChanged(std::int32_t value) { note("finishingValueAChanged", value); }
void FinishingClient::finishingValueBChanged(std::int32_t value) { note("finishingValueBChanged", value); }
void FinishingClient::finishingValueCChanged(std::int32_t value) { note("finishingValueCChanged", value); }
void FinishingClient::finishingValueDChanged(std::int32_t value) { note("finishingValueDChanged", value); }
void FinishingClient::finishingNamedValueChanged(const std::string& name, std::int32_t value) {
  // The name is written in quotes and the number is not, which keeps the two apart in the line.
  note("finishingNamedValueChanged", name, value);
}
void FinishingClient::finishingFlagChanged(bool flag) { note("finishingFlagChanged", flag); }

CleaningClient::CleaningClient(const std::string& handle)
    : RecordingClient(handle, "cleaning", {"cleaningValueAChanged", "cleaningValueBChanged"}) {}

void CleaningClient::cleaningValueAChanged(std::int32_t value) { note("cleaningValueAChanged", value); }
void CleaningClient::cleaningValueBChanged(std::int32_t value) { note("cleaningValueBChanged", value); }

DfdClient::DfdClient(const std::string& handle)
    : RecordingClient(handle, "dfd", {"dfdValueAChanged", "dfdValueBChanged", "dfdValueCChanged"}) {}

void DfdClient::dfdValueAChanged(std::int32_t value) { note("dfdValueAChanged", value); }
void DfdClient::dfdValueBChanged(std::int32_t value) { note("dfdValueBChanged", value); }
void DfdClient::dfdValueCChanged(std::int32_t value) { note("dfdValueCChanged", value); }

ConsumableClient::ConsumableClient(const std::string& handle)
    : RecordingClient(handle, "consumable", {"tonerBottleCoverOpened"}) {}

// A bool is written as the word true or false, not as 1 or 0.
void ConsumableClient::tonerBottleCoverOpened(bool opened) { note("tonerBottleCoverOpened", opened); }

SwdlClient::SwdlClient(const std::string& handle) : RecordingClient(handle, "swdl", {"swdlProgressChanged"}) {}

void SwdlClient::swdlProgressChanged(const tovi::SwdlProgress& progress) { note("swdlProgressChanged", progress); }

BackupClient::BackupClient(const std::string& handle) : RecordingClient(handle, "backup", {"restoreBusy"}) {}

void BackupClient::restoreBusy(bool busy) { note("restoreBusy", busy); }

SessionIdClient::SessionIdClient(const std::string& handle)
    : RecordingClient(handle, "sessionid", {"engineSessionIdentifierChanged"}) {}

void SessionIdClient::engineSessionIdentifierChanged(const tovi::EngineSessionIdentifier& identifier) {
  note("engineSessionIdentifierChanged", identifier);
}

// The role is longer than the class name suggests: it ends in "-client", and makeClient refuses
// the form without that ending.
ColorCalibrationClient::ColorCalibrationClient(const std::string& handle)
    : RecordingClient(handle, "colorcalibration-client", {"calibrationStateChanged"}) {}

void ColorCalibrationClient::calibrationStateChanged(const std::string& state) {
  note("calibrationStateChanged", state);
}

// Only the operation list is fixed here. The role comes from the maker, so the same override
// writes "counters-printer" for one client and "counters-scanner" for another.
CounterClient::CounterClient(const std::string& handle, const std::string& role)
    : RecordingClient(handle, role, {"countersChanged"}) {}

// A default-constructed value still gives all three lists, written as
// {billing=[],day=[],kestroMappings=[]}.
void CounterClient::countersChanged(const tovi::CombinedCounters& counters) { note("countersChanged", counters); }

}  // namespace simclients
