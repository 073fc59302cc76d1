/*
 * Pins down the pattern language of GlobPattern: a pattern is compiled by the constructor, which
 * throws on malformed input, and matches() then compares it with a whole line. The table pairs
 * patterns with lines that must or must not match, and a separate test covers the patterns that
 * are refused.
 */
#include "sim_glob_pattern.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

struct Glob {
  const char* pattern;
  const char* line;
  bool matches;
};

// Lets gtest print a failing case as pattern and line instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const Glob& g) { return out << g.pattern << " ~ " << g.line; }

class GlobMatch : public ::testing::TestWithParam<Glob> {};

TEST_P(GlobMatch, MatchesTheWholeLine) {
  EXPECT_EQ(zelksim::GlobPattern(GetParam().pattern).matches(GetParam().line), GetParam().matches);
}

// A star may stand for nothing, so "a**b" matches "ab". The long run of a without a b makes naive
// backtracking try a huge number of splits. An unescaped "[on engine]" is a set that stands for
// one character, so it does not match its own text. Right after "[" or "[!" a "]" is a member, and
// a "-" at the end of a set is one too. An accented letter of two bytes still matches a single
// "?".
const Glob kGlobs[] = {
    {"host confirm registerModule", "host confirm registerModule", true},
    {"host confirm", "host confirm registerModule", false},
    {"confirm registerModule", "host confirm registerModule", false},
    {"host confirm *Module", "host confirm registerModule", true},
    {"host confirm *Module", "host confirm registerModule x", false},
    {"*", "", true},
    {"", "", true},
    {"", "x", false},
    {"?", "", false},
    {"*a*b*c*", "xxaxxbxxcxx", true},
    {"*a*b*c*", "xxaxxcxxbxx", false},
    {"a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
    {"a**b", "ab", true},
    {"engine getWarmUpTime -> ?", "engine getWarmUpTime -> 7", true},
    {"engine getWarmUpTime -> ?", "engine getWarmUpTime -> 12", false},
    {"engine getWarmUpTime -> ??", "engine getWarmUpTime -> 12", true},
    // records, lists and parentheses stand for themselves; [ starts a set
    {"client A sessionid engineSessionIdentifierChanged {data1=*,data2=*,data3=*,data4=*}",
     "client A sessionid engineSessionIdentifierChanged {data1=12,data2=-3,data3=0,data4=77}", true},
    {"client A sessionid engineSessionIdentifierChanged {data1=*,data2=*,data3=*,data4=*}",
     "client A sessionid engineSessionIdentifierChanged {data1=12,data2=-3,data3=0}", false},
    {"engine getSettings (x).y", "engine getSettings (x).y", true},
    {"engine getSettings (x).y", "engine getSettings (x)zy", false},
    {"client A finishing x 3 \\[on engine]", "client A finishing x 3 [on engine]", true},
    {"client A finishing x 3 [on engine]", "client A finishing x 3 [on engine]", false},
    {"engine itemlist \\[1,*]", "engine itemlist [1,2,3]", true},
    {"a\\*b", "a*b", true},
    {"a\\*b", "axb", false},
    {"a\\?", "a?", true},
    {"a\\\\", "a\\", true},
    // sets
    {"power [0-9] [0-9]*", "power 1 15", true},
    {"power [0-9] [0-9]*", "power x 15", false},
    {"mode [!0-3]", "mode 7", true},
    {"mode [!0-3]", "mode 2", false},
    {"mode [^0-3]", "mode 2", false},
    {"mode [13579]", "mode 5", true},
    {"mode [13579]", "mode 4", false},
    {"x []]", "x ]", true},
    {"x [!]]", "x ]", false},
    {"x [!]]", "x a", true},
    {"x [a-]", "x -", true},
    {"x [*?]", "x ?", true},
    {"x [*?]", "x y", false},
    // characters are code points
    {"text \"?\"", "text \"\xC3\xA9\"", true},
    {"text \"[\xC3\xA0-\xC3\xBF]\"", "text \"\xC3\xA9\"", true},
    {"text \"[\xC3\xA0-\xC3\xBF]\"", "text \"e\"", false},
    {"text \"\xE2\x82\xAC*\"", "text \"\xE2\x82\xAC 5\"", true},
};

INSTANTIATE_TEST_SUITE_P(Patterns, GlobMatch, ::testing::ValuesIn(kGlobs));

TEST(GlobPattern, RefusesAnUnclosedSetAndATrailingBackslash) {
  // "[]" counts as unclosed because its "]" is read as the first member of the set.
  for (const char* bad : {"a [b", "[", "a [!", "[]", "a\\"}) {
    EXPECT_THROW(zelksim::GlobPattern{bad}, std::invalid_argument) << bad;
  }
}

}  // namespace
