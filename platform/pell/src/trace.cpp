/*
 * Turns trace and diagnostic calls into records and delivers each to the installed sink, or to
 * stderr when there is none. A trace takes two steps: trace_enabled notes the level for the
 * thread, and pell_trc_log reads it back, so both must run on the same thread. Delivery and sink
 * changes share the output mutex, while the trace level is an atomic read without it.
 */
#include "pell/trace.h"

#include <cstdarg>
#include <iostream>

#include "format.h"
#include "output.h"
#include "threadsafety/recursive_mutex.h"

namespace {

// The level of the last trace_enabled call on this thread: the level of the
// trace line that the caller writes next.
thread_local int tAskedLevel = 0;

void writeTraceToStderr(const pell::TraceRecord& record) {
  std::cerr << record.component << " trace " << record.level << ' ' << pell::shortFunctionName(record.function) << " \""
            << record.message << "\" (" << record.file << ':' << record.line << ")\n";
}

void writeDiagToStderr(const pell::DiagRecord& record) {
  std::cerr << record.component << " diag " << record.severity << ' ' << record.code << " \"" << record.text << "\" ("
            << record.file << ':' << record.line << ' ' << pell::shortFunctionName(record.function) << ")\n";
}

// Constructing a std::string from a null pointer is undefined, so null becomes empty text.
const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

bool trace_enabled(int level) {
  tAskedLevel = level;
  // With the trace level at 3, levels 1 to 3 pass and 4 does not. The lower bound refuses level 0,
  // which would otherwise pass at the default setting of 0.
  return level >= 1 && level <= pell::traceLevel();
}

void pell_trc_log(const char* file, int line, const char* function, const char* component, const std::string& message) {
  pell::TraceRecord record;
  // The level is not checked again here. It is 0 if this thread never asked, and a trace_enabled
  // call made while the message was being built replaces the one the caller asked for.
  record.level = tAskedLevel;
  record.file = orEmpty(file);
  record.line = line;
  record.function = orEmpty(function);
  record.component = orEmpty(component);
  record.message = message;

  auto& out = pell::detail::output();
  threadsafety::RecursiveMutexLock lock(out.mutex);
  if (out.traceSink) {
    out.traceSink(record);
  } else {
    writeTraceToStderr(record);
  }
}

std::string pell_trc_msg(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  // A result of 8191 characters still fits beside its terminator; one of 8192 gives
  // kMalformedMessage.
  std::string message = pell::detail::formatMessage(format, arguments);
  va_end(arguments);
  return message;
}

pell_sds_report pell_sds_fatal(int severity, int code, const char* format, ...) {
  pell_sds_report report;
  report.severity = severity;
  report.code = code;
  std::va_list arguments;
  va_start(arguments, format);
  // A bad format replaces only the text; severity and code still reach the sink.
  report.text = pell::detail::formatMessage(format, arguments);
  va_end(arguments);
  return report;
}

// The trace level plays no part here: a diagnostic is delivered even when tracing is off.
void pell_sds_log(const char* file, int line, const char* function, const char* component,
                  const pell_sds_report& report) {
  pell::DiagRecord record;
  record.severity = report.severity;
  record.code = report.code;
  record.file = orEmpty(file);
  record.line = line;
  record.function = orEmpty(function);
  record.component = orEmpty(component);
  record.text = report.text;

  auto& out = pell::detail::output();
  threadsafety::RecursiveMutexLock lock(out.mutex);
  if (out.diagSink) {
    out.diagSink(record);
  } else {
    writeDiagToStderr(record);
  }
}

namespace pell {

// Zero or a negative level turns all tracing off, since trace_enabled accepts nothing below 1.
void setTraceLevel(int level) { detail::output().traceLevel.store(level); }

int traceLevel() { return detail::output().traceLevel.load(); }

void setTraceSink(TraceSink sink) {
  auto& out = detail::output();
  threadsafety::RecursiveMutexLock lock(out.mutex);
  // The lock waits for a sink running on another thread, so once this returns that thread is no
  // longer inside the old one.
  out.traceSink = std::move(sink);
}

void setDiagSink(DiagSink sink) {
  auto& out = detail::output();
  threadsafety::RecursiveMutexLock lock(out.mutex);
  out.diagSink = std::move(sink);
}

}  // namespace pell
