/*
 * Checks the message formatter through pell_trc_msg and pell_sds_fatal. A good format gives the
 * usual printf text; a null, incomplete or refused format, an overlong result or a failing
 * conversion gives the fixed malformed text instead of a partial one. These calls only build text,
 * so no sink or level is involved.
 */
#include <gtest/gtest.h>

#include <string>

#include "pell/trace.h"

namespace {

const std::string kMalformed = pell::kMalformedMessage;

TEST(MessageFormatter, FormatsPrintfStyle) {
  EXPECT_EQ(pell_trc_msg("engine %d state %s", 1, "up"), "engine 1 state up");
  EXPECT_EQ(pell_trc_msg("%s", ""), "");
  EXPECT_EQ(pell_trc_msg("100%%"), "100%");
}

TEST(MessageFormatter, AcceptsTheStandardConversions) {
  EXPECT_EQ(pell_trc_msg("%5.2f|%-4d|%04x|%X|%o", 3.14159, 7, 255, 255u, 8u), " 3.14|7   |00ff|FF|10");
  EXPECT_EQ(pell_trc_msg("%lld %zu %hhd %c %+i % d", 12345678901LL, static_cast<size_t>(3), 'A', 'z', 5, 6),
            "12345678901 3 65 z +5  6");
  // Each star takes an int from the arguments: 4 is the width that pads 1 with three blanks, and 2
  // is the precision that cuts "abc" to "ab".
  EXPECT_EQ(pell_trc_msg("%*d|%.*s|%e|%g", 4, 1, 2, "abc", 1.0, 0.5), "   1|ab|1.000000e+00|0.5");
  EXPECT_EQ(pell_trc_msg("%ls", L"wide"), "wide");
}

// The buffer holds 8192 bytes including the terminator.
TEST(MessageFormatter, ResultOfBufferSizeMinusOneFitsAndBufferSizeDoesNot) {
  const std::string fits(pell::kMessageBufferSize - 1, 'x');
  const std::string tooLong(pell::kMessageBufferSize, 'x');
  EXPECT_EQ(pell_trc_msg("%s", fits.c_str()), fits);
  EXPECT_EQ(pell_trc_msg("%s", tooLong.c_str()), kMalformed);
  // The limit applies to the whole result: 8191 characters fit, and the added "!" makes 8192,
  // which leaves no room for the terminator.
  EXPECT_EQ(pell_trc_msg("%s!", fits.c_str()), kMalformed);
  EXPECT_EQ(pell_sds_fatal(1, 11504, "%s", fits.c_str()).text, fits);
  EXPECT_EQ(pell_sds_fatal(1, 11504, "%s", tooLong.c_str()).text, kMalformed);
}

class MalformedFormat : public ::testing::TestWithParam<const char*> {};

// The formats arrive through a variable, as a format built at run time would.
TEST_P(MalformedFormat, GivesTheMalformedText) {
  const char* format = GetParam();
  EXPECT_EQ(pell_trc_msg(format, 1), kMalformed) << (format ? format : "null");
  EXPECT_EQ(pell_sds_fatal(1, 11504, format, 1).text, kMalformed);
}

// "%n" would write through its argument, here the integer 1, so it has to be refused before the C
// library acts on it. "%5%" is refused although a plain "%%" is accepted.
INSTANTIATE_TEST_SUITE_P(Formats, MalformedFormat,
                         ::testing::Values(nullptr, "%", "ends with %", "%5", "%-", "%ll", "%.", "%y", "%q", "%1$d",
                                           "count %n", "%hn", "%5%"));

// A well-formed format can still fail while it is being converted. The test relies on the process
// still having the "C" locale in which it starts.
TEST(MessageFormatter, FailingConversionGivesTheMalformedText) {
#if defined(_WIN32)
  GTEST_SKIP() << "the Windows C library writes nothing for an unconvertible character instead of failing";
#endif
  // Not representable in the "C" locale: the C library reports an error.
  EXPECT_EQ(pell_trc_msg("%lc", static_cast<wint_t>(0x4E00)), kMalformed);
  EXPECT_EQ(pell_trc_msg("%ls", L"\x4E00"), kMalformed);
}

TEST(FatalReport, CarriesSeverityCodeAndText) {
  const pell_sds_report report = pell_sds_fatal(1, 11504, "No %s for engine %d", "server", 2);
  EXPECT_EQ(report.severity, 1);
  EXPECT_EQ(report.code, 11504);
  EXPECT_EQ(report.text, "No server for engine 2");
}

}  // namespace
