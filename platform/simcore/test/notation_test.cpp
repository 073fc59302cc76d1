/*
 * Checks the text notation in both directions: formatText and describe write it, parseValue and
 * splitTokens read it, and ParseError reports malformed input. Many tests run a table of cases
 * through one function and print the input when a case fails. Raw string literals show the
 * notation as written, backslashes included, while texts outside ASCII are given as their UTF-8
 * bytes. The last tests cover the repair of invalid UTF-8 and the short names made from type
 * names.
 */
#include "simcore/notation.h"

#include <gtest/gtest.h>

#include "simcore/object_name.h"

namespace simcore {
namespace {

TEST(Notation, WritesTextsWithJsonEscapes) {
  EXPECT_EQ(formatText("a \"b\"\\\n"), "\"a \\\"b\\\"\\\\\\n\"");
  // A control character without a short escape takes the four-digit form.
  EXPECT_EQ(formatText(std::string("\x01", 1)), "\"\\u0001\"");
}

TEST(Notation, WritesEachControlCharacterWithItsShortEscapeAndReadsItBack) {
  const struct {
    std::string text;
    const char* written;
  } cases[] = {
      {"\"", R"("\"")"}, {"\\", R"("\\")"}, {"\n", R"("\n")"}, {"\r", R"("\r")"},
      {"\t", R"("\t")"}, {"\b", R"("\b")"}, {"\f", R"("\f")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatText(c.text), c.written);
    EXPECT_EQ(parseValue(c.written).asText(), c.text) << c.written;
  }
  // Checked for reading only: JSON allows a slash to be escaped but does not ask for it.
  EXPECT_EQ(parseValue(R"("a\/b")").asText(), "a/b");
}

TEST(Notation, RejectsUnknownAndMalformedEscapes) {
  const struct {
    const char* written;
    const char* error;
  } cases[] = {
      {R"("\q")", "unknown escape \\q"},
      {R"("\u12G4")", "bad \\u escape"},
  };
  for (const auto& c : cases) {
    try {
      parseValue(c.written);
      ADD_FAILURE() << "no error for " << c.written;
    } catch (const ParseError& e) {
      // Compares only a part of the message, so the parser may add more around it.
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

TEST(Notation, ReadsBackWhatItWrites) {
  // Written without blanks and in the field order that describe must keep, since the last check
  // compares the whole text.
  const std::string written = "{id=4,value=-7,billableMeterName=\"101\",userVisible=true,list=[1,2],empty=[]}";
  const Value v = parseValue(written);
  ASSERT_TRUE(v.isRecord());
  EXPECT_EQ(v.field("id")->asInt(), 4);
  EXPECT_EQ(v.field("value")->asInt(), -7);
  EXPECT_EQ(v.field("billableMeterName")->asText(), "101");
  EXPECT_TRUE(v.field("userVisible")->asBool());
  EXPECT_EQ(v.field("list")->asList().size(), 2u);
  // An absent field gives a null pointer, not an error, so a caller must test the result before
  // using it.
  EXPECT_EQ(v.field("missing"), nullptr);
  EXPECT_EQ(v.describe(), written);
}

TEST(Notation, RejectsMalformedValues) {
  // In turn: a text, a list and a record without their end, an empty field name, a missing comma,
  // and a number beyond 64 bits.
  for (const char* bad : {"\"open", "[1,2", "{a=1", "{=1}", "[1 2]", "99999999999999999999"}) {
    EXPECT_THROW(parseValue(bad), ParseError) << bad;
  }
  // This is 2 to the power of 32: it parses, and asInt is what refuses it.
  EXPECT_THROW(parseValue("4294967296").asInt(), ParseError);
  EXPECT_THROW(parseValue("off").asText(), ParseError);
}

TEST(Notation, ReadsIntegersUpToTheEndsOfTheir32BitRange) {
  // The lowest int is spelled -2147483647 - 1 because 2147483648 alone does not fit an int, and
  // the minus sign would apply only afterwards.
  const struct {
    const char* written;
    bool fits;  // a 32-bit integer
    int value;
  } cases[] = {
      {"-2147483648", true, -2147483647 - 1},
      {"2147483647", true, 2147483647},
      {"-2147483649", false, 0},
      {"2147483648", false, 0},
      {"-9223372036854775808", false, 0},
      {"9223372036854775807", false, 0},
  };
  for (const auto& c : cases) {
    const Value v = parseValue(c.written);
    // Holds for the values asInt refuses too, so parsing must not narrow to 32 bits.
    EXPECT_EQ(v.describe(), c.written);
    if (c.fits) {
      EXPECT_EQ(v.asInt(), c.value) << c.written;
    } else {
      EXPECT_THROW(v.asInt(), ParseError) << c.written;
    }
  }
  // One below the lowest 64-bit integer, so the parse itself fails.
  EXPECT_THROW(parseValue("-9223372036854775809"), ParseError);
}

TEST(Notation, ReadsUnicodeEscapesAsUtf8AndWritesTheCharactersAsTheyAre) {
  // The cases sit where the UTF-8 length changes: 7f is the last character of one byte, 80 and
  // 07ff are the first and last of two, 0800 and ffff those of three. For example 80 splits into
  // the bits 00010 and 000000, which gives C2 80.
  const struct {
    const char* written;
    std::string read;
  } cases[] = {
      {R"("\u0041")", "A"},
      {R"("\u007f")", "\x7F"},
      {R"("\u0080")", "\xC2\x80"},
      {R"("\u00FF")", "\xC3\xBF"},
      {R"("\u07ff")", "\xDF\xBF"},
      {R"("\u0800")", "\xE0\xA0\x80"},
      {R"("\uffff")", "\xEF\xBF\xBF"},
      {R"("\u0000")", std::string(1, '\0')},
  };
  for (const auto& c : cases) EXPECT_EQ(parseValue(c.written).asText(), c.read) << c.written;
  // Only the control characters are escaped when written.
  EXPECT_EQ(formatText("\xC3\xA9\xDF\xBF\xE2\x82\xAC\xF0\x9F\x98\x80\x7F"),
            "\"\xC3\xA9\xDF\xBF\xE2\x82\xAC\xF0\x9F\x98\x80\x7F\"");
  // The explicit length keeps the zero byte, which would otherwise end the literal. 1f is the last
  // control character below the blank, while 7F above stays unescaped.
  EXPECT_EQ(formatText(std::string("\0\x1f", 2)), R"("\u0000\u001f")");
}

TEST(Notation, SplitsTokensKeepingTextsListsAndRecordsWhole) {
  const auto tokens = splitTokens("engine answer getCombinedCounters {billing=[{id=4, value=7}],day=[]}  \"a b\" x");
  // The blank inside the record does not split it, and the two blanks after it make no empty
  // token.
  ASSERT_EQ(tokens.size(), 6u);
  EXPECT_EQ(tokens[3], "{billing=[{id=4, value=7}],day=[]}");
  EXPECT_EQ(tokens[4], "\"a b\"");
  EXPECT_THROW(splitTokens("x \"open"), ParseError);
  EXPECT_THROW(splitTokens("x [1"), ParseError);
}

// Puts INSIDE between DEPTH pairs: '[', ']', 2 and "1" give [[1]].
std::string nested(char open, char close, int depth, const std::string& inside) {
  return std::string(static_cast<std::size_t>(depth), open) + inside +
         std::string(static_cast<std::size_t>(depth), close);
}

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(Notation, ReadsValuesNestedUpToTheLimit) {
  // Only the brackets count as levels, not the number inside them, so exactly kMaxValueDepth pairs
  // still pass.
  EXPECT_EQ(parseValue(nested('[', ']', kMaxValueDepth, "1")).describe(), nested('[', ']', kMaxValueDepth, "1"));
  std::string records = "1";
  for (int i = 0; i < kMaxValueDepth; ++i) records = "{a=" + records + "}";
  EXPECT_EQ(parseValue(records).describe(), records);
}

TEST(Notation, RejectsValuesNestedDeeperThanTheLimit) {
  std::string records = "1";
  // Each turn adds a record and a list, so this nests 2 * (kMaxValueDepth + 1) levels.
  for (int i = 0; i <= kMaxValueDepth; ++i) records = "{a=[" + records + "]}";
  // Deep enough to exhaust the stack of a reader without a limit.
  for (const std::string& deep :
       {nested('[', ']', kMaxValueDepth + 1, "1"), records, nested('[', ']', 1000000, ""), repeated("{a=", 1000000)}) {
    try {
      parseValue(deep);
      ADD_FAILURE() << "no error for a value of " << deep.size() << " characters";
    } catch (const ParseError& e) {
      // The text of the error matters: the repeated {a= is unclosed as well, and a bare ParseError
      // would not show that the depth stopped the reader.
      EXPECT_NE(std::string(e.what()).find("nested deeper than " + std::to_string(kMaxValueDepth) + " levels"),
                std::string::npos)
          << e.what();
    }
  }
}

TEST(Notation, ReadsSurrogatePairsAndReplacesLoneSurrogates) {
  // A pair stands for 0x10000 plus ten bits from each half: d83d and de00 carry 0x3D and 0x200, so
  // 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, in UTF-8 F0 9F 98 80. A lone half becomes U+FFFD (EF
  // BF BD), and reading goes on right after it: of d800 d800 dc00 the first is alone and the other
  // two form U+10000.
  const struct {
    const char* written;
    const char* read;
  } cases[] = {
      {R"("\u00e9")", "\xC3\xA9"},
      {R"("\u20ac")", "\xE2\x82\xAC"},
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
      {R"("\uDBFF\uDFFF")", "\xF4\x8F\xBF\xBF"},
      {R"("\ud800")", "\xEF\xBF\xBD"},
      {R"("\udc00x")", "\xEF\xBF\xBDx"},
      {R"("\ud800\u0041")",
       "\xEF\xBF\xBD"
       "A"},
      {R"("\ud800\ud800\udc00")", "\xEF\xBF\xBD\xF0\x90\x80\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(parseValue(c.written).asText(), c.read) << c.written;
}

TEST(Notation, ReplacesWhatIsNoUtf8) {
  const std::string r = "\xEF\xBF\xBD";
  // A cut-off start of a valid sequence gives one replacement, as E2 82 before x. In E0 80 AF the
  // 80 may not follow E0, so each of the three bytes gets its own. The literal is split after \xFF
  // because the b would otherwise be read as another hex digit.
  const struct {
    std::string text;
    std::string valid;
  } cases[] = {
      {"plain \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "plain \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"a\xFF"
       "b",
       "a" + r + "b"},
      {"\x80\xBF", r + r},
      {"\xC0\xAF", r + r},                  // overlong
      {"\xE0\x80\xAF", r + r + r},          // overlong
      {"\xED\xA0\x80", r + r + r},          // an encoded surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
      {"\xE2\x82"
       "x",
       r + "x"},  // truncated: one replacement
      {"\xF0\x9F\x98", r},
      {std::string("\0x", 2), std::string("\0x", 2)},
  };
  for (const auto& c : cases) EXPECT_EQ(validUtf8(c.text), c.valid) << c.text;
  EXPECT_EQ(formatText("a\xFF\n\xE2\x82"), "\"a" + r + "\\n" + r + "\"");
}

namespace inner {
template <class T>
struct Holder {
  struct Nested {
    virtual ~Nested() = default;
  };
};
}  // namespace inner

TEST(ObjectName, IsTheLastComponentWithoutTemplateArguments) {
  EXPECT_EQ(lastNameComponent("zelk::ZelkServer::KalmiClient"), "KalmiClient");
  // The colons inside the template arguments must not count, or the answer would be IServer.
  EXPECT_EQ(lastNameComponent("zelk::Server<toviprinterbillingcounter::IServer>"), "Server");
  EXPECT_EQ(objectName(typeid(inner::Holder<int>::Nested)), "Nested");
  EXPECT_EQ(objectRef(static_cast<const int*>(nullptr)), "null");
}

}  // namespace
}  // namespace simcore
