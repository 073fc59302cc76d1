#pragma once
// Which lines of a step come closest to a line an expectation looked for:
// those that share the most leading words with it (words are separated by
// blanks), at least the first one, in the step's order.

#include <string>
#include <vector>

namespace zelksim {

std::vector<std::string> closestLines(const std::vector<std::string>& lines, const std::string& wanted);

}  // namespace zelksim
