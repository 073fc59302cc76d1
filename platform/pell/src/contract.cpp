/*
 * Holds the process-wide switch for contract checking and reports broken contracts.
 * Assertion::fatal fills a record, passes it to the installed handler or to stderr under the
 * output mutex, and then throws. The switch is separate from that path: fatal does not consult it,
 * so callers decide through a DbC object whether to check at all.
 */
#include "pell/contract.h"

#include <atomic>
#include <iostream>

#include "output.h"
#include "pell/trace.h"
#include "threadsafety/recursive_mutex.h"

namespace {

std::atomic<bool>& checkingEnabled() {
  // A local static is initialised on first use, so a DbC built during another file's static
  // initialisation finds it ready.
  static std::atomic<bool> enabled{true};
  return enabled;
}

void writeContractToStderr(const ContractRecord& record) {
  std::cerr << record.component << " contract \"" << record.message << "\" (" << record.file << ':' << record.line
            << ' ' << pell::shortFunctionName(record.function) << ")\n";
}

const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

// The switch is read once, so a later setEnabled does not change an existing object, and checks
// made through the same DbC agree.
DbC::DbC() : mEnabled(isEnabled()) {}

void DbC::setEnabled(bool enabled) { checkingEnabled().store(enabled); }

bool DbC::isEnabled() { return checkingEnabled().load(); }

ContractViolation::ContractViolation(const std::string& message) : std::logic_error(message) {}

ContractViolation::~ContractViolation() = default;

void Assertion::fatal(const char* component, const char* file, const char* function, int line,
                      const std::string& message) {
  ContractRecord record;
  record.component = orEmpty(component);
  record.file = orEmpty(file);
  record.function = orEmpty(function);
  record.line = line;
  record.message = message;
  {
    auto& out = pell::detail::output();
    threadsafety::RecursiveMutexLock lock(out.mutex);
    if (out.fatalHandler) {
      // If the handler throws, its exception leaves fatal in place of ContractViolation.
      out.fatalHandler(record);
    } else {
      writeContractToStderr(record);
    }
  }
  throw ContractViolation(message);
}

void Assertion::setFatalHandler(FatalHandler handler) {
  auto& out = pell::detail::output();
  threadsafety::RecursiveMutexLock lock(out.mutex);
  out.fatalHandler = std::move(handler);
}
