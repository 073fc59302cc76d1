#pragma once
// The colour calibration interface of a module that does no colour
// calibration: every operation answers an empty result or does nothing, and
// the two date queries answer an all-zero date with a diagnostic.
//
// Threads: any thread may call; no state, no lock. One instance is shared by
// every session.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tovi/machine.h"

namespace zelk {

class ZelkCalibrationControl : public tovi::IColorCalibration {
public:
  ZelkCalibrationControl() = default;
  ZelkCalibrationControl(const ZelkCalibrationControl&) = delete;
  ZelkCalibrationControl& operator=(const ZelkCalibrationControl&) = delete;

  std::string requestCalibration(std::shared_ptr<tovi::IColorCalibrationClient> client) override;
  void cancelCalibration() override;
  std::string getCalibrationState() override;
  std::vector<std::string> getCalibrationTargets() override;
  std::string getCalibrationProfile() override;
  std::string getLastCalibrationResult() override;
  void subscribeCalibrationState(std::shared_ptr<tovi::IColorCalibrationClient> client) override;
  std::string getShadingCorrectionState() override;
  std::string getGradationAdjustmentState() override;
  void unsubscribeCalibrationState(std::shared_ptr<tovi::IColorCalibrationClient> client) override;
  std::vector<std::string> getCalibrationHistory() override;
  void setCalibrationMode(std::int32_t mode) override;
  void setCalibrationInterval(std::int32_t interval) override;
  tovi::DateTime getDateTimeLastShadingCorrection() override;
  tovi::DateTime getDateTimeLastAutoGradationAdjustment() override;
  void setCalibrationTarget(std::int32_t target) override;
  void resetCalibration() override;
};

}  // namespace zelk
