// The registry's integer, boolean and word conversions give, for every text,
// what a classic-locale string stream gives: the same value, and no value
// exactly where the stream fails. Both run over a large generated set of
// texts: white space of every kind, signs, leading zeros, the 32-bit bounds
// and beyond, trailing text, bytes outside ASCII, boolean words and digits,
// every text of up to two bytes, and random texts over an alphabet of the
// characters that matter to a number.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <locale>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fenrowi/fenrow.h"
#include "pell/capture.h"

namespace {

// The stream conversions the registry used before, kept as the reference.
template <class T>
bool streamRead(const std::string& text, T& value) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  in >> value;
  return !in.fail();
}

template <class T>
std::string streamWrite(const T& value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << value;
  return out.str();
}

// Printable form of a text for failure messages.
std::string shown(const std::string& text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      static const char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    }
  }
  return out + "\"";
}

const std::string kLeading[] = {
    "", " ", "\t", "\n", "\v", "\f", "\r", "  \t\n", "\r\n ", "\xa0", "\x85", "\x01", std::string(1, '\0')};
const char* const kSigns[] = {"", "+", "-", "++", "--", "+-", "-+", "- ", "+ "};
const char* const kBodies[] = {"",
                               "0",
                               "1",
                               "00",
                               "01",
                               "000000000000000000000000001",
                               "7",
                               "12",
                               "2",
                               "10",
                               "99",
                               "2147483646",
                               "2147483647",
                               "2147483648",
                               "2147483649",
                               "02147483647",
                               "002147483648",
                               "4294967295",
                               "4294967296",
                               "9223372036854775807",
                               "9223372036854775808",
                               "18446744073709551615",
                               "18446744073709551616",
                               "99999999999999999999999999999",
                               "true",
                               "false",
                               "TRUE",
                               "True",
                               "t",
                               "f",
                               "yes",
                               "0x1f",
                               "0X10",
                               "1e5",
                               "1.5",
                               ".5",
                               "1,234",
                               "1_000",
                               "\xef\xbc\x91",
                               "\xd9\xa1",
                               "\xff",
                               "\x80"};
const char* const kTrailing[] = {"",  " ",   "\t", "\n",   "abc", "x",        "-",    "+",    "5",
                                 "0", " 12", ".",  ",000", "e",   "\xc3\xa9", "\xff", "\x7f", " true"};

// Every combination of the classes above, and the same with a NUL byte or
// a digit behind; each text once.
std::vector<std::string> classTexts() {
  std::vector<std::string> texts;
  for (const std::string& lead : kLeading) {
    for (const char* sign : kSigns) {
      for (const char* body : kBodies) {
        for (const char* trailing : kTrailing) {
          const std::string text = lead + sign + body + trailing;
          texts.push_back(text);
          texts.push_back(text + std::string(1, '\0') + "9");
        }
      }
    }
  }
  return texts;
}

// Every text of up to two bytes.
std::vector<std::string> shortTexts() {
  std::vector<std::string> texts{""};
  for (int a = 0; a < 256; ++a) {
    texts.emplace_back(1, static_cast<char>(a));
    for (int b = 0; b < 256; ++b) texts.push_back(std::string{static_cast<char>(a), static_cast<char>(b)});
  }
  return texts;
}

// Random texts of up to 24 bytes, drawn mostly from digits, signs and white
// space so that many of them hold a number, with any byte now and then.
std::vector<std::string> randomTexts(std::size_t count) {
  static const char kAlphabet[] = "0123456789000111+- \t\n\v\f\rx.,e";
  std::mt19937 random(20261224);
  std::uniform_int_distribution<int> length(0, 24);
  std::uniform_int_distribution<int> pick(0, sizeof kAlphabet - 2);
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::uniform_int_distribution<int> percent(0, 99);
  std::vector<std::string> texts;
  texts.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) {
      text += percent(random) < 5 ? static_cast<char>(anyByte(random)) : kAlphabet[pick(random)];
    }
    texts.push_back(text);
  }
  return texts;
}

std::vector<std::string> allTexts() {
  std::vector<std::string> texts = classTexts();
  for (auto& text : shortTexts()) texts.push_back(std::move(text));
  for (auto& text : randomTexts(100000)) texts.push_back(std::move(text));
  return texts;
}

const std::vector<std::string>& texts() {
  static const std::vector<std::string> all = allTexts();
  return all;
}

// Compares one conversion with the stream's over every text; stops after a
// few mismatches so that a failure stays readable.
template <class T>
void expectSameReading() {
  int mismatches = 0;
  std::size_t read = 0;
  for (const std::string& text : texts()) {
    T expected{};
    T actual{};
    const bool expectedOk = streamRead(text, expected);
    const bool actualOk = fenrow::detail::fromText(text, actual);
    if (expectedOk) ++read;
    if (expectedOk == actualOk && (!expectedOk || expected == actual)) continue;
    ADD_FAILURE() << shown(text) << ": stream " << (expectedOk ? "reads " + streamWrite(expected) : "fails")
                  << ", registry " << (actualOk ? "reads " + streamWrite(actual) : "fails");
    if (++mismatches == 10) return;
  }
  // The set holds texts of both outcomes in numbers.
  EXPECT_GT(read, 1000u);
  EXPECT_GT(texts().size() - read, 1000u);
}

TEST(FenrowText, GeneratedSetIsLarge) { EXPECT_GT(texts().size(), 300000u); }

TEST(FenrowText, IntegerReadingMatchesTheStream) { expectSameReading<std::int32_t>(); }

TEST(FenrowText, BooleanReadingMatchesTheStream) { expectSameReading<bool>(); }

// A word setter gets the stream's word even where the stream fails: a blank
// text gives the empty word.
TEST(FenrowText, WordReadingMatchesTheStream) {
  int mismatches = 0;
  for (const std::string& text : texts()) {
    std::string expected;
    std::string actual;
    streamRead(text, expected);
    const bool actualOk = fenrow::detail::fromText(text, actual);
    if (actualOk && expected == actual) continue;
    ADD_FAILURE() << shown(text) << ": stream reads " << shown(expected) << ", registry "
                  << (actualOk ? "reads " + shown(actual) : "fails");
    if (++mismatches == 10) return;
  }
}

std::vector<std::int32_t> integers() {
  using Limits = std::numeric_limits<std::int32_t>;
  std::vector<std::int32_t> values{Limits::min(), Limits::min() + 1, -1000000000,  -10, -9, -1, 0, 1, 9, 10, 999999999,
                                   1000000000,    Limits::max() - 1, Limits::max()};
  for (std::int64_t power = 1; power <= Limits::max(); power *= 10) {
    for (const std::int64_t near : {power - 1, power, power + 1}) {
      values.push_back(static_cast<std::int32_t>(near));
      values.push_back(static_cast<std::int32_t>(-near));
    }
  }
  std::mt19937 random(4711);
  std::uniform_int_distribution<std::int32_t> any(Limits::min(), Limits::max());
  for (int i = 0; i < 100000; ++i) values.push_back(any(random));
  return values;
}

// Digit grouping of a locale the process may make global for its own output.
class GroupedDigits : public std::numpunct<char> {
protected:
  char do_thousands_sep() const override { return ','; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(FenrowText, IntegerAndBooleanTextsMatchTheStreamWhateverTheGlobalLocale) {
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new GroupedDigits));
  for (const std::int32_t value : integers()) {
    ASSERT_EQ(fenrow::detail::toText(value), streamWrite(value));
    std::int32_t back = 0;
    ASSERT_TRUE(fenrow::detail::fromText(fenrow::detail::toText(value), back));
    ASSERT_EQ(back, value);
  }
  EXPECT_EQ(fenrow::detail::toText(true), streamWrite(true));
  EXPECT_EQ(fenrow::detail::toText(false), streamWrite(false));
  std::locale::global(previous);
}

// Through a registered setter: a text the stream reads reaches the setter
// with the stream's value, any other gives the invalid-value diagnostic.
class Receiver {
public:
  void setInteger(std::int32_t value) { integers.push_back(value); }
  void setFlag(bool value) { flags.push_back(value); }
  std::vector<std::int32_t> integers;
  std::vector<bool> flags;
};

TEST(FenrowText, SettersReceiveWhatTheStreamReadsAndReportTheRest) {
  pell::Capture capture(0);
  fenrow::clear();
  auto receiver = std::make_shared<Receiver>();
  fenrow::registerSetter("method:/integer", receiver, &Receiver::setInteger);
  fenrow::registerSetter("method:/flag", receiver, &Receiver::setFlag);

  std::vector<std::int32_t> expectedIntegers;
  std::vector<bool> expectedFlags;
  std::vector<std::string> expectedDiags;
  for (const std::string& text : classTexts()) {
    fenrow::set("method:/integer", text);
    fenrow::set("method:/flag", text);
    std::int32_t integer = 0;
    bool flag = false;
    // The diagnostic's text is formatted from a C string: it ends at a NUL.
    const std::string cText = text.c_str();
    if (streamRead(text, integer)) {
      expectedIntegers.push_back(integer);
    } else {
      expectedDiags.push_back("Invalid value [" + cText + "] for key [method:/integer]");
    }
    if (streamRead(text, flag)) {
      expectedFlags.push_back(flag);
    } else {
      expectedDiags.push_back("Invalid value [" + cText + "] for key [method:/flag]");
    }
  }
  fenrow::clear();

  EXPECT_EQ(receiver->integers, expectedIntegers);
  EXPECT_EQ(receiver->flags, expectedFlags);
  EXPECT_EQ(capture.diagTexts(), expectedDiags);
}

}  // namespace
