#include "simcore/notation.h"

#include <gtest/gtest.h>

#include "simcore/object_name.h"

namespace simcore {
namespace {

TEST(Notation, WritesTextsWithJsonEscapes) {
  EXPECT_EQ(formatText("a \"b\"\\\n"), "\"a \\\"b\\\"\\\\\\n\"");
  EXPECT_EQ(formatText(std::string("\x01", 1)), "\"\\u0001\"");
}

TEST(Notation, ReadsBackWhatItWrites) {
  const std::string written = "{id=4,value=-7,billableMeterName=\"101\",userVisible=true,list=[1,2],empty=[]}";
  const Value v = parseValue(written);
  ASSERT_TRUE(v.isRecord());
  EXPECT_EQ(v.field("id")->asInt(), 4);
  EXPECT_EQ(v.field("value")->asInt(), -7);
  EXPECT_EQ(v.field("billableMeterName")->asText(), "101");
  EXPECT_TRUE(v.field("userVisible")->asBool());
  EXPECT_EQ(v.field("list")->asList().size(), 2u);
  EXPECT_EQ(v.field("missing"), nullptr);
  EXPECT_EQ(v.describe(), written);
}

TEST(Notation, RejectsMalformedValues) {
  for (const char* bad : {"\"open", "[1,2", "{a=1", "{=1}", "[1 2]", "99999999999999999999"}) {
    EXPECT_THROW(parseValue(bad), ParseError) << bad;
  }
  EXPECT_THROW(parseValue("4294967296").asInt(), ParseError);
  EXPECT_THROW(parseValue("off").asText(), ParseError);
}

TEST(Notation, SplitsTokensKeepingTextsListsAndRecordsWhole) {
  const auto tokens = splitTokens("engine answer getCombinedCounters {billing=[{id=4, value=7}],day=[]}  \"a b\" x");
  ASSERT_EQ(tokens.size(), 6u);
  EXPECT_EQ(tokens[3], "{billing=[{id=4, value=7}],day=[]}");
  EXPECT_EQ(tokens[4], "\"a b\"");
  EXPECT_THROW(splitTokens("x \"open"), ParseError);
  EXPECT_THROW(splitTokens("x [1"), ParseError);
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
  EXPECT_EQ(lastNameComponent("zelk::Server<toviprinterbillingcounter::IServer>"), "Server");
  EXPECT_EQ(objectName(typeid(inner::Holder<int>::Nested)), "Nested");
  EXPECT_EQ(objectRef(static_cast<const int*>(nullptr)), "null");
}

}  // namespace
}  // namespace simcore
