/*
 * Gives each client role its callbacks, which turn the received values into transcript text. A
 * callback passes its own name and one formatted text per parameter to RecordingClient::note,
 * which writes the line and may then throw. The classes add no locking or state here, so what
 * holds for threads and failures is decided in the base class. An exception from note is not
 * caught here and reaches whoever made the callback.
 */
#include "simclients/role_clients.h"

#include "tovi/notation.h"

namespace simclients {

using tovisim::format;

// Handle and role together identify the client in the transcript; nothing here checks that a
// handle is unique, so two printer clients sharing one would write lines that cannot be told
// apart.
PrinterClient::PrinterClient(const std::string& handle) : RecordingClient(handle, "printer") {}

void PrinterClient::printEngineStateChanged(const tovi::PrintEngineStateInfo& info) {
  // The argument is formatted before note runs, so the line is recorded only once its text is
  // complete.
  note("printEngineStateChanged", {format(info)});
}
// A plain integer brings no namespace into the name lookup, so it is the using declaration above
// that makes format visible here.
void PrinterClient::printerValueAChanged(std::int32_t value) { note("printerValueAChanged", {format(value)}); }
void PrinterClient::moduleStatusChanged(const tovi::ModuleStatus& status) {
  note("moduleStatusChanged", {format(status)});
}
void PrinterClient::printerValueBChanged(std::int32_t value) { note("printerValueBChanged", {format(value)}); }
void PrinterClient::maintenanceRequired(const tovi::MaintenanceRequiredType& type) {
  note("maintenanceRequired", {format(type)});
}
void PrinterClient::consumableStateChanged(const std::string& name, std::int32_t value,
                                           const tovi::ConsumableStateInfo& state) {
  // The texts follow the parameter order: name, then value, then state. Transcripts depend on that
  // order, since the line carries no parameter names.
  note("consumableStateChanged", {format(name), format(value), format(state)});
}
void PrinterClient::printerValueCChanged(std::int32_t value) { note("printerValueCChanged", {format(value)}); }
void PrinterClient::printerValueDChanged(std::int32_t value) { note("printerValueDChanged", {format(value)}); }
void PrinterClient::generalInfoChanged(const tovi::GeneralInfo& info) { note("generalInfoChanged", {format(info)}); }
void PrinterClient::printerValueEChanged(std::int32_t value) { note("printerValueEChanged", {format(value)}); }
void PrinterClient::crossPrinterValuesChanged(std::int32_t a, std::int32_t b, std::int32_t c) {
  // All three are the same type, so the compiler would not notice two of them exchanged; keep a,
  // b, c in step with the signature.
  note("crossPrinterValuesChanged", {format(a), format(b), format(c)});
}

ScannerClient::ScannerClient(const std::string& handle) : RecordingClient(handle, "scanner") {}

void ScannerClient::scannerStateChanged(tovi::ScannerState state) { note("scannerStateChanged", {format(state)}); }
void ScannerClient::scanMediaInfoChanged(const tovi::ScanMediaInfo& info) {
  note("scanMediaInfoChanged", {format(info)});
}
void ScannerClient::adfCoverStateChanged(const tovi::AdfCoverState& state) {
  note("adfCoverStateChanged", {format(state)});
}
void ScannerClient::scannerFlagChanged(bool flag) { note("scannerFlagChanged", {format(flag)}); }

FinishingClient::FinishingClient(const std::string& handle) : RecordingClient(handle, "finishing") {}

void FinishingClient::outputLocationStatusChanged(const std::string& name,
                                                  const tovi::OutputLocationStatus& status) {
  note("outputLocationStatusChanged", {format(name), format(status)});
}
void FinishingClient::finishingConsumableStateChanged(const std::string& name, std::int32_t value,
                                                      const tovi::ConsumableStateInfo& state) {
  // Takes the same parameters as the printer's consumableStateChanged but records a different
  // operation name, and setThrow on one client has no effect on the other, as each object holds
  // its own table.
  note("finishingConsumableStateChanged", {format(name), format(value), format(state)});
}
void FinishingClient::wasteContainerChanged(const tovi::WasteContainerDetails& details) {
  note("wasteContainerChanged", {format(details)});
}
// The callbacks from here on that take a single number differ only in the operation name. That
// text must equal the name a test gives to setThrow: for setThrow("stackerStateChanged", "full")
// this call is recorded and then throws "full", while a misspelt name would compile and never
// match.
void FinishingClient::stackerStateChanged(std::int32_t value) { note("stackerStateChanged", {format(value)}); }
void FinishingClient::finishingValueAChanged(std::int32_t value) { note("finishingValueAChanged", {format(value)}); }
void FinishingClient::finishingValueBChanged(std::int32_t value) { note("finishingValueBChanged", {format(value)}); }
void FinishingClient::finishingValueCChanged(std::int32_t value) { note("finishingValueCChanged", {format(value)}); }
void FinishingClient::finishingValueDChanged(std::int32_t value) { note("finishingValueDChanged", {format(value)}); }
void FinishingClient::finishingNamedValueChanged(const std::string& name, std::int32_t value) {
  note("finishingNamedValueChanged", {format(name), format(value)});
}
void FinishingClient::finishingFlagChanged(bool flag) { note("finishingFlagChanged", {format(flag)}); }

CleaningClient::CleaningClient(const std::string& handle) : RecordingClient(handle, "cleaning") {}

void CleaningClient::cleaningValueAChanged(std::int32_t value) { note("cleaningValueAChanged", {format(value)}); }
void CleaningClient::cleaningValueBChanged(std::int32_t value) { note("cleaningValueBChanged", {format(value)}); }

DfdClient::DfdClient(const std::string& handle) : RecordingClient(handle, "dfd") {}

void DfdClient::dfdValueAChanged(std::int32_t value) { note("dfdValueAChanged", {format(value)}); }
void DfdClient::dfdValueBChanged(std::int32_t value) { note("dfdValueBChanged", {format(value)}); }
void DfdClient::dfdValueCChanged(std::int32_t value) { note("dfdValueCChanged", {format(value)}); }

ConsumableClient::ConsumableClient(const std::string& handle) : RecordingClient(handle, "consumable") {}

void ConsumableClient::tonerBottleCoverOpened(bool opened) { note("tonerBottleCoverOpened", {format(opened)}); }

SwdlClient::SwdlClient(const std::string& handle) : RecordingClient(handle, "swdl") {}

void SwdlClient::swdlProgressChanged(const tovi::SwdlProgress& progress) {
  // A structure becomes one argument text, however many fields it has, because note puts a
  // separating space before each element of the list.
  note("swdlProgressChanged", {format(progress)});
}

BackupClient::BackupClient(const std::string& handle) : RecordingClient(handle, "backup") {}

void BackupClient::restoreBusy(bool busy) { note("restoreBusy", {format(busy)}); }

SessionIdClient::SessionIdClient(const std::string& handle) : RecordingClient(handle, "sessionid") {}

void SessionIdClient::engineSessionIdentifierChanged(const tovi::EngineSessionIdentifier& identifier) {
  note("engineSessionIdentifierChanged", {format(identifier)});
}

// The role is hyphenated to stay one word: the line separates its fields by spaces, so a role of
// two words would shift the operation and its arguments.
ColorCalibrationClient::ColorCalibrationClient(const std::string& handle)
    : RecordingClient(handle, "colorcalibration-client") {}

void ColorCalibrationClient::calibrationStateChanged(const std::string& state) {
  // The string also goes through format, because note appends argument texts unchanged and expects
  // them in transcript notation already.
  note("calibrationStateChanged", {format(state)});
}

// The caller chooses the role here, unlike the fixed roles above, so counter clients serving
// different purposes can be told apart by role as well as by handle.
CounterClient::CounterClient(const std::string& handle, const std::string& role) : RecordingClient(handle, role) {}

void CounterClient::countersChanged(const tovi::CombinedCounters& counters) {
  note("countersChanged", {format(counters)});
}

}  // namespace simclients
