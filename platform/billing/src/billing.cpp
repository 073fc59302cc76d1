// The simulated billing connector: one billing control per process.
// Threads: every operation from any thread. Lock: the control's mutex guards
// the answer (the failures guard themselves) and is held while an operation
// records its line, so that the transcript shows the operations in the order
// in which they took effect.

#include "billing/billing.h"

#include <string>

#include "billing/control.h"
#include "simcore/failure_book.h"
#include "simcore/notation.h"
#include "simcore/recorder.h"
#include "simcore/scheduled_lock.h"
#include "threadsafety/mutex.h"
#include "tovi/notation.h"

namespace {

class SimBillingControl : public billing::IBillingControl {
public:
  tovi::SerialBilling getSerialAndBillingInfo() override {
    simcore::Record call = simcore::Record::call("billing", {}, "getSerialAndBillingInfo");
    simcore::ScheduledLock lock(mMutex);
    mFailures.throwIfSet(call.operation, call);
    simcore::record(std::move(call.returning(tovisim::format(mAnswer))));
    return mAnswer;
  }

  void resetSerial(tovi::Units unit) override {
    simcore::Record call = simcore::Record::call("billing", {}, "resetSerial", {tovisim::format(unit)});
    simcore::ScheduledLock lock(mMutex);
    mFailures.recordOrThrow(std::move(call));
  }

  // The number set is what later reads report, as in the machine.
  void setSerial(std::int32_t serial) override {
    simcore::Record call = simcore::Record::call("billing", {}, "setSerial", {tovisim::format(serial)});
    simcore::ScheduledLock lock(mMutex);
    mFailures.throwIfSet(call.operation, call);
    mAnswer.setSerial(serial);
    simcore::record(std::move(call));
  }

  void setAnswer(const tovi::SerialBilling& answer) {
    simcore::ScheduledLock lock(mMutex);
    mAnswer = answer;
  }

  simcore::FailureBook& failures() { return mFailures; }

  void reset() {
    simcore::ScheduledLock lock(mMutex);
    mAnswer = tovi::SerialBilling();
    mFailures.clearAll();
  }

private:
  threadsafety::Mutex mMutex;
  tovi::SerialBilling mAnswer ZELK_GUARDED_BY(mMutex);
  simcore::FailureBook mFailures{"billing", {"getSerialAndBillingInfo", "resetSerial", "setSerial"}};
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
const std::vector<std::string>& operations() { return control()->failures().operations(); }
void setFailure(const std::string& operation, const std::string& message, simcore::Failing failing) {
  control()->failures().set(operation, message, failing);
}
void clearFailure(const std::string& operation) { control()->failures().clear(operation); }
void reset() { control()->reset(); }

}  // namespace billingsim
