#pragma once
// A glob pattern over a whole transcript line, for lines with random or
// incidental values: `*` any run of characters (none included), `?` one
// character, `[...]` one character of a set (`[abc]`, ranges `[0-9]`, `[!...]`
// or `[^...]` for one not in it; a `]` first in the set is a member), and `\`
// before any character stands for that character itself (`\*`, `\[`).
// Every other character stands for itself, `{`, `}`, `(`, `)` and `.`
// included, so that records and lists need no escaping but the `[` of a list.
// Characters are UTF-8 code points.
//
// Matching is linear in the line for each `*` it backs up to, never
// exponential.
//
// Threads: a pattern is immutable once made.

#include <string>
#include <vector>

namespace zelksim {

class GlobPattern {
public:
  // Throws std::invalid_argument for a `[` without its `]` or a `\` that
  // ends the pattern; the message says which.
  explicit GlobPattern(const std::string& pattern);

  // Whether the pattern matches LINE from its first to its last character.
  bool matches(const std::string& line) const;

private:
  struct Range {
    char32_t first;
    char32_t last;
  };
  // One element of the pattern.
  struct Element {
    enum class Kind { Literal, AnyOne, AnyRun, Set } kind = Kind::Literal;
    char32_t literal = 0;
    std::vector<Range> set;  // Set
    bool negated = false;    // Set
  };

  bool matchesOne(const Element& element, char32_t c) const;

  std::vector<Element> mElements;
};

}  // namespace zelksim
