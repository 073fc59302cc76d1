#pragma once
// What a run of one scenario file did, counted, for a fault sweep to compare
// a run in which one stand-in call failed with the run in which none did:
// the stand-in calls by name, whether the planned failure struck and in the
// step of which line, the lifecycle steps the module confirmed, and the
// client lines of each step with how often each came. A child of a sweep
// hands it to its parent as a JSON file (writeRunTally, readRunTally).

#include <map>
#include <string>
#include <vector>

#include "simcore/call_plan.h"

namespace zelksim {

struct RunTally {
  // The client lines of one step, by text, with how often each came. A step
  // run again (a host step repeated after the failure) is a step of its own
  // with the same line.
  struct Step {
    int line = 0;
    std::map<std::string, int> clientLines;
  };

  std::vector<simcore::CountedCall> calls;
  bool struck = false;
  int struckLine = 0;                   // the line of the step in which it struck; 0: none
  std::map<std::string, int> confirms;  // by lifecycle operation: "registerModule", ...
  std::vector<Step> steps;              // in the order run; only steps with client lines

  // Counts the lines OUTPUT of the step at LINE: its client lines and its
  // confirmations.
  void addStep(int line, const std::vector<std::string>& output);
};

// Writes the tally as JSON to the file at PATH; false when it cannot.
bool writeRunTally(const RunTally& tally, const std::string& path);
// Reads what writeRunTally wrote; false when the file is missing or not one.
bool readRunTally(const std::string& path, RunTally& tally);

}  // namespace zelksim
