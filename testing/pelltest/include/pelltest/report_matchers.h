#pragma once
// GoogleMock matchers of what reports through pell, so that a test names the
// report it expects instead of spelling out its fields:
//
//   EXPECT_THAT(capture.diags(), ElementsAre(IsFatal(11504, "Wrong thread")));
//   EXPECT_THAT(capture.traces()[0], AllOf(IsTrace(2, "ZelkServer::connectPhase done"),
//                                          InFunction("ZelkServer::connectPhase"), InComponent("ZELK")));
//
// The text and message arguments take a string or any string matcher
// (HasSubstr, StartsWith, ...).

#include <gmock/gmock.h>

#include <string>

#include "pell/trace.h"

namespace pelltest {

// A fatal diagnostic (severity 1) with CODE whose text matches TEXT.
template <class TextMatcher>
::testing::Matcher<const pell::DiagRecord&> IsFatal(int code, TextMatcher text) {
  return ::testing::AllOf(::testing::Field("severity", &pell::DiagRecord::severity, 1),
                          ::testing::Field("code", &pell::DiagRecord::code, code),
                          ::testing::Field("text", &pell::DiagRecord::text,
                                           ::testing::SafeMatcherCast<const std::string&>(text)));
}

// A trace line of LEVEL whose message matches MESSAGE.
template <class MessageMatcher>
::testing::Matcher<const pell::TraceRecord&> IsTrace(int level, MessageMatcher message) {
  return ::testing::AllOf(::testing::Field("level", &pell::TraceRecord::level, level),
                          ::testing::Field("message", &pell::TraceRecord::message,
                                           ::testing::SafeMatcherCast<const std::string&>(message)));
}

// A trace line, diagnostic or contract failure of COMPONENT.
MATCHER_P(InComponent, component, std::string(negation ? "not " : "") + "of component " + component) {
  return arg.component == component;
}

// A trace line, diagnostic or contract failure written in the function whose
// short name (pell::shortFunctionName) is NAME.
MATCHER_P(InFunction, name, std::string(negation ? "not " : "") + "written in " + std::string(name)) {
  const std::string shortName = pell::shortFunctionName(arg.function);
  *result_listener << "written in " << shortName;
  return shortName == name;
}

}  // namespace pelltest
