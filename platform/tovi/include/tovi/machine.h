/*
 * Declares only abstract interfaces, with calls running in two directions: a caller invokes a
 * server object, and news comes back through a client object that the caller implements and passes
 * as a shared pointer. The session in session.h hands out the servers. The backup and download
 * clients are given there, as the server is requested, while the calibration client goes to the
 * calibration object itself.
 */
#pragma once
// Machine data and maintenance servers: serial and billing information,
// engine items, colour calibration, engine backup, software download and
// engine session identifiers.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tovi/types.h"

namespace tovi {

class ISerial {
public:
  virtual SerialBilling getSerialAndBillingInfo() = 0;
  virtual void resetSerial(Units unit) = 0;
  virtual void setSerial(std::int32_t serial) = 0;
  virtual ~ISerial() = default;
};

// An item is addressed by two strings, resource first and item second. Both have the same type, so
// a swapped pair still compiles.
class IEiServer {
public:
  virtual void setEiItem(const std::string& resource, const std::string& item, std::int32_t value) = 0;
  virtual void setEiItemList(const std::string& resource, const std::string& item, const ItemValueList& valueList) = 0;
  virtual std::int32_t getEiItem(const std::string& resource, const std::string& item) = 0;
  virtual ItemValueList getEiItemList(const std::string& resource, const std::string& item) = 0;
  virtual ~IEiServer() = default;
};

class IColorCalibrationClient {
public:
  virtual void calibrationStateChanged(const std::string& state) = 0;
  virtual ~IColorCalibrationClient() = default;
};

class IColorCalibration {
public:
  // Accepts the same client type as subscribeCalibrationState, so a caller can hand one over with
  // the request itself.
  virtual std::string requestCalibration(std::shared_ptr<IColorCalibrationClient> client) = 0;
  virtual void cancelCalibration() = 0;
  virtual std::string getCalibrationState() = 0;
  virtual std::vector<std::string> getCalibrationTargets() = 0;
  virtual std::string getCalibrationProfile() = 0;
  virtual std::string getLastCalibrationResult() = 0;
  virtual void subscribeCalibrationState(std::shared_ptr<IColorCalibrationClient> client) = 0;
  virtual std::string getShadingCorrectionState() = 0;
  virtual std::string getGradationAdjustmentState() = 0;
  // Subscribing returns no handle, so the client pointer itself identifies the subscription; a
  // caller has to keep it to be able to unsubscribe.
  virtual void unsubscribeCalibrationState(std::shared_ptr<IColorCalibrationClient> client) = 0;
  virtual std::vector<std::string> getCalibrationHistory() = 0;
  virtual void setCalibrationMode(std::int32_t mode) = 0;
  virtual void setCalibrationInterval(std::int32_t interval) = 0;
  virtual DateTime getDateTimeLastShadingCorrection() = 0;
  virtual DateTime getDateTimeLastAutoGradationAdjustment() = 0;
  virtual void setCalibrationTarget(std::int32_t target) = 0;
  virtual void resetCalibration() = 0;
  virtual ~IColorCalibration() = default;
};

class IEngineBackupClient {
public:
  virtual void restoreBusy(bool busy) = 0;
  virtual ~IEngineBackupClient() = default;
};

class IEngineBackupServer {
public:
  virtual void setAutoBackup(bool enabled) = 0;
  virtual bool getAutoBackup() = 0;
  virtual void forceBackup() = 0;
  virtual ~IEngineBackupServer() = default;
};

class ISwdlClient {
public:
  virtual void swdlProgressChanged(const SwdlProgress& progress) = 0;
  virtual ~ISwdlClient() = default;
};

class ISwdlServer {
public:
  virtual void forceSwdlUnconditional() = 0;
  virtual std::string getEngineTargetName() = 0;
  virtual ~ISwdlServer() = default;
};

// No server interface stands beside this one: the client is passed straight to
// subscribeEngineSessionIdentifier on the session.
class IEngineSessionIdentifierClient {
public:
  virtual void engineSessionIdentifierChanged(const EngineSessionIdentifier& identifier) = 0;
  virtual ~IEngineSessionIdentifierClient() = default;
};

}  // namespace tovi
