#pragma once
// Contract checks. A DbC object tells whether contract checking is enabled;
// pre- and post-conditions are evaluated only then. Assertion::fatal reports
// a contract failure and then throws ContractViolation: it never returns.

#include <functional>
#include <stdexcept>
#include <string>

class DbC {
public:
  DbC();
  bool enabled() const { return mEnabled; }

  // Process-wide switch, default on.
  static void setEnabled(bool enabled);
  static bool isEnabled();

private:
  bool mEnabled;
};

// Raised by Assertion::fatal; carries the complete message.
class ContractViolation : public std::logic_error {
public:
  explicit ContractViolation(const std::string& message);
  ~ContractViolation() override;
};

struct ContractRecord {
  std::string component;
  std::string file;
  std::string function;
  int line = 0;
  std::string message;
};

class Assertion {
public:
  using FatalHandler = std::function<void(const ContractRecord&)>;

  [[noreturn]] static void fatal(const char* component, const char* file, const char* function, int line,
                                 const std::string& message);

  // The host's report of a contract failure, called before the throw. An
  // empty handler restores the default: one line on stderr.
  static void setFatalHandler(FatalHandler handler);
};
