#include "format.h"

#include <cstdio>
#include <cstring>

#include "pell/trace.h"

namespace pell {
namespace detail {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

const char* skipDigits(const char* p) {
  while (isDigit(*p)) ++p;
  return p;
}

// Skips one length modifier (hh, h, ll, l, j, z, t, L) if present.
const char* skipLength(const char* p) {
  if ((p[0] == 'h' && p[1] == 'h') || (p[0] == 'l' && p[1] == 'l')) return p + 2;
  if (*p != '\0' && std::strchr("hljztL", *p) != nullptr) return p + 1;
  return p;
}

// Checks the directive that starts after a '%'; returns the character after
// it, or nullptr when the directive is incomplete or not supported.
const char* checkDirective(const char* p) {
  if (*p == '%') return p + 1;
  while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) ++p;
  p = (*p == '*') ? p + 1 : skipDigits(p);
  if (*p == '$') return nullptr;  // positional arguments
  if (*p == '.') {
    ++p;
    p = (*p == '*') ? p + 1 : skipDigits(p);
  }
  p = skipLength(p);
  if (*p == '\0' || std::strchr("diouxXfFeEgGaAcsp", *p) == nullptr) return nullptr;
  return p + 1;
}

}  // namespace

bool isValidFormat(const char* format) {
  if (format == nullptr) return false;
  for (const char* p = format; *p != '\0';) {
    if (*p++ != '%') continue;
    p = checkDirective(p);
    if (p == nullptr) return false;
  }
  return true;
}

std::string formatMessage(const char* format, std::va_list arguments) {
  if (!isValidFormat(format)) return kMalformedMessage;
  char buffer[kMessageBufferSize];
  const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
  // The result fits when it leaves room for the terminator.
  if (length < 0 || length >= kMessageBufferSize) return kMalformedMessage;
  return std::string(buffer, static_cast<std::size_t>(length));
}

}  // namespace detail
}  // namespace pell
