/*
 * Finds the valid name closest to a mistyped one and phrases it as a hint. didYouMean asks
 * nearestName, which scores each candidate with editDistance; an empty name means no hint and
 * travels back as an empty string.
 */
#include "sim_did_you_mean.h"

#include <algorithm>

namespace zelksim {

// The optimal string alignment distance, over three rows of the table.
std::size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> beforeLast(b.size() + 1);
  std::vector<std::size_t> last(b.size() + 1);
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) last[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t substitution = last[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, substitution});
      // For "ab" against "ba" this takes beforeLast[0] + 1 = 1, where two substitutions would cost
      // 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        row[j] = std::min(row[j], beforeLast[j - 2] + 1);
      }
    }
    // The two swaps leave the finished row in last; row gets the oldest buffer, which the next
    // pass overwrites.
    beforeLast.swap(last);
    last.swap(row);
  }
  return last[b.size()];
}

std::string nearestName(std::string_view word, const std::vector<std::string>& candidates) {
  const std::size_t limit = std::clamp<std::size_t>(word.size() / 3, 1, 3);
  std::string nearest;
  // One above the limit, so a seven-letter word accepts distances up to 2.
  std::size_t best = limit + 1;
  for (const std::string& candidate : candidates) {
    const std::size_t distance = editDistance(word, candidate);
    if (distance < best) {
      best = distance;
      nearest = candidate;
    }
  }
  return nearest;
}

std::string didYouMean(std::string_view word, const std::vector<std::string>& candidates) {
  const std::string nearest = nearestName(word, candidates);
  return nearest.empty() ? std::string() : "; did you mean \"" + nearest + "\"?";
}

}  // namespace zelksim
