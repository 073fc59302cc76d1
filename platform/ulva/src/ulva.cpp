#include "ulva/ulva.h"

#include "simcore/failure_book.h"
#include "ulva/control.h"

namespace {

simcore::FailureBook& failures() {
  // Never destroyed: the module may still call the library while statics are
  // torn down at process exit.
  static auto* book = new simcore::FailureBook("Ulva", {"initialise", "uninitialise"});
  return *book;
}

int call(const std::string& operation) {
  failures().recordOrThrow(simcore::Record::call("ulva", {}, operation));
  return 0;
}

}  // namespace

extern "C" int ulva_initialise() { return call("initialise"); }

extern "C" int ulva_uninitialise() { return call("uninitialise"); }

namespace ulvasim {

const std::vector<std::string>& operations() { return failures().operations(); }

void setFailure(const std::string& operation, const std::string& message, simcore::Failing failing) {
  failures().set(operation, message, failing);
}

void clearFailure(const std::string& operation) { failures().clear(operation); }

void reset() { failures().clearAll(); }

}  // namespace ulvasim
