/*
 * Splits the wanted text and each line into words, counts how far the two agree from the start,
 * and keeps the lines that reach the highest count.
 */
#include "sim_closest_lines.h"

#include <algorithm>
#include <sstream>

namespace zelksim {
namespace {

std::vector<std::string> wordsOf(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

size_t leadingWordsInCommon(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  const size_t shorter = std::min(a.size(), b.size());
  // This form of std::mismatch is given no end for b, so the range over a stops at the shorter
  // length.
  return static_cast<size_t>(
      std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(shorter), b.begin()).first - a.begin());
}

}  // namespace

std::vector<std::string> closestLines(const std::vector<std::string>& lines, const std::string& wanted) {
  const std::vector<std::string> wantedWords = wordsOf(wanted);
  std::vector<size_t> common;
  common.reserve(lines.size());
  for (const std::string& line : lines) common.push_back(leadingWordsInCommon(wordsOf(line), wantedWords));
  const size_t best = common.empty() ? 0 : *std::max_element(common.begin(), common.end());
  std::vector<std::string> closest;
  // Without this, lines sharing nothing would all tie at 0 and be returned.
  if (best == 0) return closest;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (common[i] == best) closest.push_back(lines[i]);
  }
  return closest;
}

}  // namespace zelksim
