#pragma once
// Which lines of a step its expectations cover, for expect-nothing-else.
//
// Each expectation that ran tells what it is about: a single-line one
// (expect, expect-match, expect-glob) claims one line that satisfies it, a
// counting one (expect-count, expect-count-glob) claims every line it
// counted. Single-line claims need lines of their own: two `expect X` cover
// two lines equal to X, so one of a line written twice stays uncovered. The
// lines are assigned to single-line claims by a maximum matching, so that the
// order of the expectations does not matter (an `expect-match client A .*`
// written before `expect client A x` does not take the line the latter
// needs).
//
// Threads: the scenario thread only.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zelksim {

class StepCoverage {
public:
  using Test = std::function<bool(const std::string& line)>;

  // A step that is no check begins: the claims of the step before it go.
  void reset() { mClaims.clear(); }
  // An expectation about one line that passes TEST.
  void claimOne(Test test) { mClaims.push_back({std::move(test), false}); }
  // An expectation about every line that passes TEST.
  void claimAll(Test test) { mClaims.push_back({std::move(test), true}); }

  // The lines of OUTPUT, in order, that no claim covers.
  std::vector<std::string> uncovered(const std::vector<std::string>& output) const;

private:
  struct Claim {
    Test test;
    bool all;
  };
  std::vector<Claim> mClaims;
};

}  // namespace zelksim
