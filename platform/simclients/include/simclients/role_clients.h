/*
 * Declares the concrete clients that stand at the receiving end of the Tovi status interfaces and
 * turn each call into a transcript line. A class here joins two bases: the Tovi interface, through
 * which the module calls it, and RecordingClient, which holds the handle, the role, the operation
 * names and the tables of reactions and throws. A call enters by an interface override and goes
 * straight to the recording base. The classes add no fields, so what a client remembers between
 * calls lives in that base.
 */
#pragma once
// One recording client per Tovi client interface. Each operation writes its
// transcript line through RecordingClient::note, arguments in transcript
// notation; see RecordingClient for thread use.

#include <cstdint>
#include <string>

#include "simclients/recording_client.h"
#include "tovi/counters.h"
#include "tovi/machine.h"
#include "tovi/printer.h"
#include "tovi/scanner.h"

namespace simclients {

// The two bases are unrelated, so code that holds a RecordingClient pointer reaches the interface
// by a dynamic cast across the object; the base's virtual destructor makes that possible.
// RecordingClient deletes its copy operations, so these clients cannot be copied either and are
// passed around by pointer.
class PrinterClient : public tovi::IPrinterStatusClient, public RecordingClient {
public:
  // Takes only the handle, because the role and the list of operations are fixed by the class.
  // makeClient relies on this shape: its generic maker constructs a client from a handle alone.
  explicit PrinterClient(const std::string& handle);
  void printEngineStateChanged(const tovi::PrintEngineStateInfo& info) override;
  void printerValueAChanged(std::int32_t value) override;
  void moduleStatusChanged(const tovi::ModuleStatus& status) override;
  void printerValueBChanged(std::int32_t value) override;
  void maintenanceRequired(const tovi::MaintenanceRequiredType& type) override;
  void consumableStateChanged(const std::string& name, std::int32_t value,
                              const tovi::ConsumableStateInfo& state) override;
  void printerValueCChanged(std::int32_t value) override;
  void printerValueDChanged(std::int32_t value) override;
  void generalInfoChanged(const tovi::GeneralInfo& info) override;
  void printerValueEChanged(std::int32_t value) override;
  // The three values arrive in one call and so make one line with three arguments, for example 1
  // -2 3.
  void crossPrinterValuesChanged(std::int32_t a, std::int32_t b, std::int32_t c) override;
};

class ScannerClient : public tovi::IScannerStatusClient, public RecordingClient {
public:
  explicit ScannerClient(const std::string& handle);
  void scannerStateChanged(tovi::ScannerState state) override;
  void scanMediaInfoChanged(const tovi::ScanMediaInfo& info) override;
  void adfCoverStateChanged(const tovi::AdfCoverState& state) override;
  void scannerFlagChanged(bool flag) override;
};

class FinishingClient : public tovi::IFinishingClient, public RecordingClient {
public:
  explicit FinishingClient(const std::string& handle);
  void outputLocationStatusChanged(const std::string& name, const tovi::OutputLocationStatus& status) override;
  // Has the same parameters as PrinterClient::consumableStateChanged but its own operation name,
  // so a throw or reaction set for one cannot be mistaken for the other.
  void finishingConsumableStateChanged(const std::string& name, std::int32_t value,
                                       const tovi::ConsumableStateInfo& state) override;
  void wasteContainerChanged(const tovi::WasteContainerDetails& details) override;
  void stackerStateChanged(std::int32_t value) override;
  void finishingValueAChanged(std::int32_t value) override;
  void finishingValueBChanged(std::int32_t value) override;
  void finishingValueCChanged(std::int32_t value) override;
  void finishingValueDChanged(std::int32_t value) override;
  void finishingNamedValueChanged(const std::string& name, std::int32_t value) override;
  void finishingFlagChanged(bool flag) override;
};

class CleaningClient : public tovi::ICleaningClient, public RecordingClient {
public:
  explicit CleaningClient(const std::string& handle);
  void cleaningValueAChanged(std::int32_t value) override;
  void cleaningValueBChanged(std::int32_t value) override;
};

class DfdClient : public tovi::IDfdSettingsClient, public RecordingClient {
public:
  explicit DfdClient(const std::string& handle);
  void dfdValueAChanged(std::int32_t value) override;
  void dfdValueBChanged(std::int32_t value) override;
  void dfdValueCChanged(std::int32_t value) override;
};

class ConsumableClient : public tovi::IConsumableClient, public RecordingClient {
public:
  explicit ConsumableClient(const std::string& handle);
  void tonerBottleCoverOpened(bool opened) override;
};

class SwdlClient : public tovi::ISwdlClient, public RecordingClient {
public:
  explicit SwdlClient(const std::string& handle);
  void swdlProgressChanged(const tovi::SwdlProgress& progress) override;
};

class BackupClient : public tovi::IEngineBackupClient, public RecordingClient {
public:
  explicit BackupClient(const std::string& handle);
  void restoreBusy(bool busy) override;
};

class SessionIdClient : public tovi::IEngineSessionIdentifierClient, public RecordingClient {
public:
  explicit SessionIdClient(const std::string& handle);
  void engineSessionIdentifierChanged(const tovi::EngineSessionIdentifier& identifier) override;
};

class ColorCalibrationClient : public tovi::IColorCalibrationClient, public RecordingClient {
public:
  explicit ColorCalibrationClient(const std::string& handle);
  void calibrationStateChanged(const std::string& state) override;
};

// Serves both billing counter roles, `counters-printer` and `counters-scanner`.
class CounterClient : public tovi::ICounterClient, public RecordingClient {
public:
  // The role is a parameter because two roles share this one interface and class; it is what tells
  // their transcript lines apart. It is stored as given, without a check against the known roles,
  // so the caller has to pass one of the two.
  CounterClient(const std::string& handle, const std::string& role);
  void countersChanged(const tovi::CombinedCounters& counters) override;
};

}  // namespace simclients
