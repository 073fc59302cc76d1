// The simulated billing connector: one billing control per process.
// Threads: every operation from any thread. Lock: the control's mutex guards
// the answer and the failures, and is held while an operation records its
// line, so that the transcript shows the operations in the order in which
// they took effect.

#include "billing/billing.h"

#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

#include "billing/control.h"
#include "simcore/notation.h"
#include "simcore/recorder.h"
#include "tovi/notation.h"

namespace {

const char* const kOperations[] = {"getSerialAndBillingInfo", "resetSerial", "setSerial"};

class SimBillingControl : public billing::IBillingControl {
public:
  tovi::SerialBilling getSerialAndBillingInfo() override {
    const std::string call = "billing getSerialAndBillingInfo";
    std::lock_guard<std::mutex> lock(mMutex);
    failIfSet("getSerialAndBillingInfo", call);
    simcore::record(call + " -> " + tovisim::format(mAnswer));
    return mAnswer;
  }

  void resetSerial(tovi::Units unit) override {
    const std::string call = "billing resetSerial " + tovisim::format(unit);
    std::lock_guard<std::mutex> lock(mMutex);
    failIfSet("resetSerial", call);
    simcore::record(call);
  }

  // The number set is what later reads report, as in the machine.
  void setSerial(std::int32_t serial) override {
    const std::string call = "billing setSerial " + tovisim::format(serial);
    std::lock_guard<std::mutex> lock(mMutex);
    failIfSet("setSerial", call);
    mAnswer.setSerial(serial);
    simcore::record(call);
  }

  void setAnswer(const tovi::SerialBilling& answer) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAnswer = answer;
  }

  void setFailure(const std::string& operation, const std::string& message) {
    checkOperation(operation);
    std::lock_guard<std::mutex> lock(mMutex);
    mFailures[operation] = message;
  }

  void clearFailure(const std::string& operation) {
    checkOperation(operation);
    std::lock_guard<std::mutex> lock(mMutex);
    mFailures.erase(operation);
  }

  void reset() {
    std::lock_guard<std::mutex> lock(mMutex);
    mAnswer = tovi::SerialBilling();
    mFailures.clear();
  }

private:
  static void checkOperation(const std::string& operation) {
    for (const char* known : kOperations) {
      if (operation == known) return;
    }
    throw std::invalid_argument("unknown billing operation: " + operation);
  }

  // Records CALL ending in " -> throw ..." and throws when OPERATION is set to
  // fail; the caller holds mMutex.
  void failIfSet(const std::string& operation, const std::string& call) const {
    const auto failure = mFailures.find(operation);
    if (failure == mFailures.end()) return;
    simcore::record(call + " -> throw " + simcore::formatText(failure->second));
    throw std::runtime_error(failure->second);
  }

  std::mutex mMutex;
  tovi::SerialBilling mAnswer;                    // guarded by mMutex
  std::map<std::string, std::string> mFailures;  // guarded by mMutex; operation -> message
};

const std::shared_ptr<SimBillingControl>& control() {
  // Never destroyed: the module may still reach it while statics are torn
  // down at process exit.
  static const auto* instance = new std::shared_ptr<SimBillingControl>(std::make_shared<SimBillingControl>());
  return *instance;
}

}  // namespace

namespace billing {

std::shared_ptr<IBillingControl> BillingConnector::GetBillingControl() { return control(); }

}  // namespace billing

namespace billingsim {

void setAnswer(const tovi::SerialBilling& answer) { control()->setAnswer(answer); }
void setFailure(const std::string& operation, const std::string& message) { control()->setFailure(operation, message); }
void clearFailure(const std::string& operation) { control()->clearFailure(operation); }
void reset() { control()->reset(); }

}  // namespace billingsim
