#pragma once
// What the simulated config server answers: the values set through the
// control surface or kept from the module's own writes. Values are kept in canonical notation under the operation and
// its argument texts.
//
// Threads: not synchronised; the config server guards it with its own mutex.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "simcore/notation.h"
#include "simcore/signature.h"

namespace configconnector {

class AnswerBook {
public:
  // An answer and the argument texts it is kept under, in canonical notation.
  struct Canonical {
    std::vector<std::string> argTexts;
    std::string valueText;
  };

  // Validates OPERATION, the argument count and types and the value's type
  // against the operation; throws std::invalid_argument when they do not fit.
  void setAnswer(const std::string& operation, const std::vector<simcore::Value>& args, const simcore::Value& value);
  // What setAnswer keeps for these, with the same validation.
  static Canonical canonicalAnswer(const std::string& operation, const std::vector<simcore::Value>& args,
                                   const simcore::Value& value);
  // Keeps VALUE_TEXT (canonical notation) as what OPERATION answers for
  // exactly these argument texts.
  void keep(const std::string& operation, const std::vector<std::string>& argTexts, const std::string& valueText);
  // The answer for exactly these argument texts, else the one set without
  // arguments, else none.
  std::optional<simcore::Value> find(const std::string& operation, const std::vector<std::string>& argTexts) const;

  void clear();

  // Every IConfigServer operation, sorted.
  static const std::vector<std::string>& operationNames();
  // How an answer is set for each operation that has a result, sorted by
  // name: its arguments, then the answer as the last one.
  static const std::vector<simcore::Signature>& answerSignatures();

private:
  std::map<std::string, simcore::Value> mAnswers;  // key: operation and argument texts
};

}  // namespace configconnector
