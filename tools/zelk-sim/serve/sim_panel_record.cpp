/*
 * Parses a transcript record's argument and result texts into values for the panel, leaving out
 * whatever does not parse.
 */
#include "sim_panel_record.h"

namespace zelksim {
namespace {

std::optional<simcore::Value> valueOf(const std::string& text) {
  try {
    return simcore::parseValue(text);
  } catch (const simcore::ParseError&) {
    return std::nullopt;  // a word outside the notation (a trace line's function): not the panel's
  }
}

}  // namespace

PanelRecord PanelRecord::of(const simcore::Record& record) {
  PanelRecord read;
  read.kind = record.kind;
  if (!record.line.empty()) return read;
  read.actor = record.actor;
  read.operation = record.operation;
  for (const std::string& argument : record.arguments) {
    // An argument left out moves the later ones up, so positions in read.arguments count parsed
    // values only.
    if (std::optional<simcore::Value> value = valueOf(argument)) read.arguments.push_back(std::move(*value));
  }
  if (record.outcome == simcore::Record::Outcome::Returned) read.result = valueOf(record.result);
  return read;
}

}  // namespace zelksim
