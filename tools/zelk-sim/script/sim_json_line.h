#pragma once
// The transcript's JSON form: one object per transcript line, "kind" (the
// line's first word; "step" for the echo "> COMMAND") plus one member per
// field. The members of each kind are listed in tools/zelk-sim/README.md and
// in the table of sim_json_line.cpp, which takes those of the stand-ins'
// lines from the stand-ins' own tables (simcore/stand_in.h). Field values in the value notation become
// JSON: integers numbers, true/false, texts and <Name> references strings,
// null, lists arrays, records objects. A line holding a text written like a
// reference ("<Name>") has "texts": the JSON pointers of those strings. The
// JSON written is always valid UTF-8.

#include <string>

#include "simcore/notation.h"
#include "simcore/record.h"

namespace zelksim {

class JsonLine {
public:
  // The JSON object for one record: its parts as members, and "thread", the
  // label of the thread that recorded it, when it has one.
  static std::string fromRecord(const simcore::Record& record);
  // The JSON object for one text transcript line.
  static std::string convert(const std::string& line);
  // One value of the notation as JSON.
  static std::string fromValue(const simcore::Value& value);
};

}  // namespace zelksim
