/*
 * Compiles a glob into a list of elements once, then matches whole lines against it. The
 * constructor and matches both decode their text through codePoints, so a `?` or a set member
 * covers one code point, not one byte. matches walks elements and text together, asking matchesOne
 * about single characters and handling `*` itself.
 */
#include "sim_glob_pattern.h"

#include <stdexcept>

#include "simcore/notation.h"

namespace zelksim {
namespace {

// The code points of TEXT, made valid UTF-8 first (simcore::validUtf8), so
// that every sequence read here is complete.
std::u32string codePoints(const std::string& text) {
  const std::string valid = simcore::validUtf8(text);
  std::u32string out;
  for (size_t i = 0; i < valid.size();) {
    const auto lead = static_cast<unsigned char>(valid[i]);
    // The lead byte gives the sequence length: 0xC3 0xA9 is two bytes and decodes to 0xE9.
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(valid[i + k]) & 0x3F);
    out.push_back(c);
    i += length;
  }
  return out;
}

}  // namespace

GlobPattern::GlobPattern(const std::string& pattern) {
  const std::u32string p = codePoints(pattern);
  for (size_t i = 0; i < p.size(); ++i) {
    Element element;
    if (p[i] == U'*') {
      element.kind = Element::Kind::AnyRun;
    } else if (p[i] == U'?') {
      element.kind = Element::Kind::AnyOne;
    } else if (p[i] == U'\\') {
      if (++i == p.size()) throw std::invalid_argument("a \\ ends the pattern; write \\\\ for a \\");
      element.literal = p[i];
    } else if (p[i] == U'[') {
      element.kind = Element::Kind::Set;
      size_t j = i + 1;
      if (j < p.size() && (p[j] == U'!' || p[j] == U'^')) {
        element.negated = true;
        ++j;
      }
      const size_t first = j;
      for (; j < p.size() && (p[j] != U']' || j == first); ++j) {
        // A `-` makes a range only with a member after it: `[a-c]` stores a to c, while `[a-]`
        // stores `a` and `-` separately.
        const bool range = j + 2 < p.size() && p[j + 1] == U'-' && p[j + 2] != U']';
        element.set.push_back({p[j], range ? p[j + 2] : p[j]});
        if (range) j += 2;
      }
      if (j == p.size()) throw std::invalid_argument("a [ without its ]; write \\[ for a [");
      // Stops on the `]`, which the loop's own increment then passes.
      i = j;
    } else {
      element.literal = p[i];
    }
    mElements.push_back(std::move(element));
  }
}

bool GlobPattern::matchesOne(const Element& element, char32_t c) const {
  switch (element.kind) {
    case Element::Kind::Literal:
      return c == element.literal;
    case Element::Kind::Set:
      for (const Range& range : element.set) {
        if (range.first <= c && c <= range.last) return !element.negated;
      }
      return element.negated;
    case Element::Kind::AnyOne:
    case Element::Kind::AnyRun:
      break;
  }
  return true;
}

// The usual matcher: on a mismatch, the last `*` takes one more character
// and matching resumes after it.
bool GlobPattern::matches(const std::string& line) const {
  const std::u32string text = codePoints(line);
  size_t e = 0;
  size_t t = 0;
  size_t starElement = std::string::npos;
  size_t starText = 0;
  while (t < text.size()) {
    // Must come before matchesOne, which returns true for a `*` and would make it consume exactly
    // one character.
    if (e < mElements.size() && mElements[e].kind == Element::Kind::AnyRun) {
      starElement = e++;
      starText = t;
    } else if (e < mElements.size() && matchesOne(mElements[e], text[t])) {
      ++e;
      ++t;
    } else if (starElement != std::string::npos) {
      // With `*ab` on "aab", `b` fails at the second `a`; the star then takes the first `a` and
      // matching restarts there. Retrying only the last star is enough, since it can absorb
      // whatever an earlier one would have taken.
      e = starElement + 1;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (e < mElements.size() && mElements[e].kind == Element::Kind::AnyRun) ++e;
  // Elements left over here still need a character, so `a?` rejects "a" while `a*` accepts it.
  return e == mElements.size();
}

}  // namespace zelksim
