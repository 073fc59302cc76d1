#pragma once
// Trace service and fatal diagnostics.
//
// A caller asks trace_enabled(level) and, when it answers true, passes the
// message that pell_trc_msg formats to pell_trc_log. Fatal diagnostics are
// built by pell_sds_fatal and written by pell_sds_log. All functions may be
// called from any thread.

#include <functional>
#include <string>

#if defined(__MINGW32__)  // MinGW's "printf" means msvcrt's, which lacks %zu and %hhd
#define PELL_PRINTF_FORMAT(fmt, args) __attribute__((format(gnu_printf, fmt, args)))
#elif defined(__GNUC__)
#define PELL_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define PELL_PRINTF_FORMAT(fmt, args)
#endif

// True when trace lines of this level are written. Remembers the level for
// the pell_trc_log call that follows on the same thread.
bool trace_enabled(int level);

// Writes one trace line at the level last asked on this thread.
void pell_trc_log(const char* file, int line, const char* function, const char* component, const std::string& message);

// The message formatter: printf-style into an 8192-byte buffer; a result that
// does not fit, or a failing format, gives pell::kMalformedMessage.
std::string pell_trc_msg(const char* format, ...) PELL_PRINTF_FORMAT(1, 2);

struct pell_sds_report {
  int severity = 0;
  int code = 0;
  std::string text;
};

// Builds a fatal diagnostic report; the text is formatted as by pell_trc_msg.
pell_sds_report pell_sds_fatal(int severity, int code, const char* format, ...) PELL_PRINTF_FORMAT(3, 4);

// Writes a fatal diagnostic report. The caller carries on.
void pell_sds_log(const char* file, int line, const char* function, const char* component,
                  const pell_sds_report& report);

namespace pell {

constexpr int kMessageBufferSize = 8192;
constexpr const char* kMalformedMessage =
    "<malformed format string, incorrect number of arguments or msg doesn't fit in buffer>";

struct TraceRecord {
  int level = 0;
  std::string file;
  int line = 0;
  std::string function;  // as the caller passed it (fully qualified)
  std::string component;
  std::string message;
};

struct DiagRecord {
  int severity = 0;
  int code = 0;
  std::string file;
  int line = 0;
  std::string function;
  std::string component;
  std::string text;
};

using TraceSink = std::function<void(const TraceRecord&)>;
using DiagSink = std::function<void(const DiagRecord&)>;

// Trace lines of this level and below are written (0: none). Default 0.
void setTraceLevel(int level);
int traceLevel();

// Where trace lines and diagnostics go. An empty sink restores the default:
// one line per record on stderr.
void setTraceSink(TraceSink sink);
void setDiagSink(DiagSink sink);

// "void zelk::ZelkServer::BrundiClient::systemModeChanged(brundi::SystemMode)"
// -> "ZelkServer::BrundiClient::systemModeChanged": no return type, namespaces,
// parameters or template arguments; lambdas report their enclosing function.
std::string shortFunctionName(const std::string& prettyFunction);

}  // namespace pell
