#include "zelk_calibrationcontrol.h"

#include "zelk_conventions.h"

namespace zelk {

namespace {

// The answer of both date queries: no calibration ever took place here.
tovi::DateTime zeroDate() {
  tovi::DateTime date;
  date.setYear(0);
  date.setMonth(0);
  date.setDay(0);
  date.setHours(0);
  date.setMinutes(0);
  return date;
}

}  // namespace

// Clients passed in are not kept: the shared pointer parameter goes when the
// call returns.
std::string ZelkCalibrationControl::requestCalibration(std::shared_ptr<tovi::IColorCalibrationClient>) { return {}; }

void ZelkCalibrationControl::cancelCalibration() {}

std::string ZelkCalibrationControl::getCalibrationState() { return {}; }

std::vector<std::string> ZelkCalibrationControl::getCalibrationTargets() { return {}; }

std::string ZelkCalibrationControl::getCalibrationProfile() { return {}; }

std::string ZelkCalibrationControl::getLastCalibrationResult() { return {}; }

void ZelkCalibrationControl::subscribeCalibrationState(std::shared_ptr<tovi::IColorCalibrationClient>) {}

std::string ZelkCalibrationControl::getShadingCorrectionState() { return {}; }

std::string ZelkCalibrationControl::getGradationAdjustmentState() { return {}; }

void ZelkCalibrationControl::unsubscribeCalibrationState(std::shared_ptr<tovi::IColorCalibrationClient>) {}

std::vector<std::string> ZelkCalibrationControl::getCalibrationHistory() { return {}; }

void ZelkCalibrationControl::setCalibrationMode(std::int32_t) {}

void ZelkCalibrationControl::setCalibrationInterval(std::int32_t) {}

// The text keeps its historic spelling ("LAst"): log readers search for it.
tovi::DateTime ZelkCalibrationControl::getDateTimeLastShadingCorrection() {
  const tovi::DateTime date = zeroDate();
  ZELK_FATAL("getDateTimeLAstShadingCorrection not implemented");
  return date;
}

tovi::DateTime ZelkCalibrationControl::getDateTimeLastAutoGradationAdjustment() {
  const tovi::DateTime date = zeroDate();
  ZELK_FATAL("getDateTimeLastAutoGradationAdjustment not implemented");
  return date;
}

void ZelkCalibrationControl::setCalibrationTarget(std::int32_t) {}

void ZelkCalibrationControl::resetCalibration() {}

}  // namespace zelk
