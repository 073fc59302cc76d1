#pragma once
// The message formatter shared by trace lines and fatal diagnostics.

#include <cstdarg>
#include <string>

namespace pell {
namespace detail {

// True when every conversion in the format is complete and one that the
// formatter supports ("%n", positional arguments and unknown conversions are
// rejected, so that the result does not depend on the C library).
bool isValidFormat(const char* format);

// printf-style formatting into the 8192-byte message buffer; kMalformedMessage
// when the format is invalid, formatting fails or the result does not fit.
std::string formatMessage(const char* format, std::va_list arguments);

}  // namespace detail
}  // namespace pell
