#pragma once
// The module's trace, diagnostic and contract conventions, one macro each.
//
// ZELK_TRACE(level, format, args...)  trace line; arguments are evaluated
//                                     only when the level is on
// ZELK_TRACE_EMPTY(level)             trace line with an empty message
// ZELK_FATAL(format, args...)         fatal diagnostic, severity 1, report 11504
// ZELK_PRE(condition)                 pre-condition, evaluated only while
//                                     contract checking is enabled
// ZELK_POST(condition)                post-condition, likewise
// ZELK_CHECK(condition, text)         unconditional check; the message is
//                                     text ": [" condition "]"
// ZELK_FAIL(message)                  unconditional contract failure with a
//                                     plain message

#include <string>

#include "pell/contract.h"
#include "pell/trace.h"

#define ZELK_COMPONENT "ZELK"
#define ZELK_FUNCTION __PRETTY_FUNCTION__

#define ZELK_TRACE(level, ...)                                                                    \
  do {                                                                                            \
    if (trace_enabled(level)) {                                                                   \
      pell_trc_log(__FILE__, __LINE__, ZELK_FUNCTION, ZELK_COMPONENT, pell_trc_msg(__VA_ARGS__)); \
    }                                                                                             \
  } while (false)

#define ZELK_TRACE_EMPTY(level) ZELK_TRACE(level, "%s", "")

#define ZELK_FATAL(...) \
  pell_sds_log(__FILE__, __LINE__, ZELK_FUNCTION, ZELK_COMPONENT, pell_sds_fatal(1, 11504, __VA_ARGS__))

#define ZELK_CONTRACT_FAILURE(message) Assertion::fatal(ZELK_COMPONENT, __FILE__, ZELK_FUNCTION, __LINE__, (message))

#define ZELK_PRE(condition)                                                       \
  do {                                                                            \
    DbC zelkDbc;                                                                  \
    if (zelkDbc.enabled() && !(condition)) {                                      \
      ZELK_CONTRACT_FAILURE(std::string("pre-condition failure: ") + #condition); \
    }                                                                             \
  } while (false)

#define ZELK_POST(condition)                                                       \
  do {                                                                             \
    DbC zelkDbc;                                                                   \
    if (zelkDbc.enabled() && !(condition)) {                                       \
      ZELK_CONTRACT_FAILURE(std::string("post-condition failure: ") + #condition); \
    }                                                                              \
  } while (false)

#define ZELK_CHECK(condition, text)                                        \
  do {                                                                     \
    if (!(condition)) {                                                    \
      ZELK_CONTRACT_FAILURE(std::string(text) + ": [" + #condition + "]"); \
    }                                                                      \
  } while (false)

#define ZELK_FAIL(message) ZELK_CONTRACT_FAILURE(std::string(message))
