// Shortens a compiler's pretty function text to "Class::operation".

#include <cctype>
#include <string>
#include <vector>

#include "pell/trace.h"

namespace pell {
namespace {

bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// True when the keyword "operator" starts at pos as a whole word.
bool isOperatorKeyword(const std::string& text, std::size_t pos) {
  static const std::string keyword = "operator";
  if (text.compare(pos, keyword.size(), keyword) != 0) return false;
  if (pos > 0 && isIdentifierChar(text[pos - 1])) return false;
  const std::size_t end = pos + keyword.size();
  return end >= text.size() || !isIdentifierChar(text[end]);
}

// The position after the operator's symbol, given the position after the
// keyword. Conversion operators ("operator int") and "operator new" keep
// their type or word, which the caller scans as ordinary text.
std::size_t skipOperatorSymbol(const std::string& text, std::size_t pos) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
  if (text.compare(pos, 2, "()") == 0 || text.compare(pos, 2, "[]") == 0) return pos + 2;
  static const std::string symbols = "+-*/%^&|~!=<>,";
  while (pos < text.size() && symbols.find(text[pos]) != std::string::npos) ++pos;
  return pos;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
}

// The qualified name of the function: the text between the return type and
// the parameter list, both found outside template argument lists.
std::string qualifiedName(const std::string& text) {
  std::size_t nameStart = 0;
  int depth = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (isOperatorKeyword(text, i)) {
      i = skipOperatorSymbol(text, i + 8);
      continue;
    }
    const char c = text[i];
    if (c == '<') {
      ++depth;
    } else if (c == '>' && depth > 0) {
      --depth;
    } else if (depth == 0 && c == '(') {
      return text.substr(nameStart, i - nameStart);
    } else if (depth == 0 && c == ' ') {
      nameStart = i + 1;
    }
    ++i;
  }
  return text.substr(nameStart);
}

// Splits at "::" outside template argument lists.
std::vector<std::string> splitComponents(const std::string& name) {
  std::vector<std::string> components;
  std::string current;
  int depth = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (isOperatorKeyword(name, i)) {
      const std::size_t end = skipOperatorSymbol(name, i + 8);
      current += name.substr(i, end - i);
      i = end - 1;
      continue;
    }
    const char c = name[i];
    if (c == '<') ++depth;
    if (c == '>' && depth > 0) --depth;
    if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      components.push_back(current);
      current.clear();
      ++i;
      continue;
    }
    current += c;
  }
  components.push_back(current);
  return components;
}

// "Server<I>" -> "Server"; operator names keep their symbol.
std::string withoutTemplateArguments(const std::string& component) {
  const std::size_t start = component.rfind("operator", 0) == 0 ? skipOperatorSymbol(component, 8) : 0;
  const std::size_t open = component.find('<', start);
  return open == std::string::npos ? component : component.substr(0, open);
}

bool startsWithUpperCase(const std::string& component) {
  return !component.empty() && std::isupper(static_cast<unsigned char>(component[0])) != 0;
}

}  // namespace

std::string shortFunctionName(const std::string& prettyFunction) {
  std::string text = prettyFunction;
  const std::size_t with = text.find(" [with ");
  if (with != std::string::npos) text.erase(with);
  // Clang's spelling of the unnamed namespace holds a blank and parentheses.
  replaceAll(text, "(anonymous namespace)", "{anonymous}");

  std::vector<std::string> components;
  for (const auto& component : splitComponents(qualifiedName(text))) {
    components.push_back(withoutTemplateArguments(component));
  }
  // Namespaces are the leading components before the first class name; a
  // free function keeps its own name.
  std::size_t first = 0;
  while (first + 1 < components.size() && !startsWithUpperCase(components[first])) ++first;

  std::string result;
  for (std::size_t i = first; i < components.size(); ++i) {
    if (!result.empty()) result += "::";
    result += components[i];
  }
  return result.empty() ? prettyFunction : result;
}

}  // namespace pell
