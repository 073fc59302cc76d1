#pragma once
// Suggestions for a misspelt name (a command, a sub-command's word, a role):
// the valid name nearest to it by edit distance, when one is near enough to
// be what was meant.

#include <string>
#include <string_view>
#include <vector>

namespace zelksim {

// The edit distance between A and B: insertions, deletions, substitutions
// and swaps of two neighbouring characters, each counting one.
std::size_t editDistance(std::string_view a, std::string_view b);

// The candidate nearest to WORD (the first of equally near ones), or "" when
// none is within a third of WORD's length (at least 1, at most 3 edits).
std::string nearestName(std::string_view word, const std::vector<std::string>& candidates);

// "; did you mean \"NAME\"?" for the nearest candidate, or "" for none: the
// end of a usage error's message.
std::string didYouMean(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace zelksim
