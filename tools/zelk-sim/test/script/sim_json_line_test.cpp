/*
 * Checks how lines of the simulator's text transcript turn into JSON objects. The first test feeds
 * a table of text lines to convert and compares the output character by character. The second
 * builds Record objects, converts them with fromRecord, and takes convert on the same record's
 * text as the reference, so its expectations are only as good as what the table proves about
 * convert. The last goes one level lower and converts single parsed values with fromValue, without
 * a surrounding line or kind.
 */
#include "sim_json_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct JsonCase {
  const char* line;
  const char* json;
};

class JsonLineConversion : public ::testing::TestWithParam<JsonCase> {};

TEST_P(JsonLineConversion, GivesTheKindAndOneMemberPerField) {
  // The outputs are compared as plain text, not as parsed JSON, so the order of the members, the
  // absence of blanks and the way characters are escaped count too. Renaming or moving a member of
  // a kind means changing its rows in the table.
  EXPECT_EQ(zelksim::JsonLine::convert(GetParam().line), GetParam().json);
}

// The first word picks the kind, which decides how the next words are named. In "client A printer
// printEngineStateChanged {state=6,warmUpTime=0}" they become handle, role and operation, and the
// rest goes into args. A trailing [on engine] becomes thread, not an argument, and what follows
// the arrow becomes result, value or throw. An unknown word such as newkind keeps what follows it
// as args, while a line with an open quote is kept whole under the kind text. Handles stay
// strings: 7 gives "7", though the level of a trace is a number.
const JsonCase kLines[] = {
    {"> host up", R"({"kind":"step","line":"host up"})"},
    {R"(> expect setting "a \"b\"" "1")", R"({"kind":"step","line":"expect setting \"a \\\"b\\\"\" \"1\""})"},
    {"host confirm registerModule", R"({"kind":"host","operation":"confirm","step":"registerModule"})"},
    {"ulva initialise", R"({"kind":"ulva","operation":"initialise"})"},
    {R"(ulva uninitialise -> throw "bus gone")", R"({"kind":"ulva","operation":"uninitialise","throw":"bus gone"})"},
    {R"(tovi tray Connect -> throw "no library")",
     R"({"kind":"tovi","library":"tray","operation":"Connect","args":[],"throw":"no library"})"},
    {R"(cross scanner connect -> throw "no bus")",
     R"({"kind":"cross","connector":"scanner","operation":"connect","args":[],"throw":"no bus"})"},
    {R"(trace 1 ZelkModule::registerModule "registerModule")",
     R"({"kind":"trace","level":1,"function":"ZelkModule::registerModule","message":"registerModule"})"},
    {R"(trace 2 ZelkServer::registerClient "client name = \"A\"")",
     R"({"kind":"trace","level":2,"function":"ZelkServer::registerClient","message":"client name = \"A\""})"},
    {R"(diag 1 11504 "Wrong thread")", R"({"kind":"diag","severity":1,"code":11504,"text":"Wrong thread"})"},
    {R"(contract "pre-condition failure: mKalmServer")",
     R"({"kind":"contract","message":"pre-condition failure: mKalmServer"})"},
    {R"(error "boom")", R"({"kind":"error","text":"boom"})"},
    {R"(expect-failed "expect ulva initialise")", R"({"kind":"expect-failed","line":"expect ulva initialise"})"},
    {"same true", R"({"kind":"same","value":true})"},
    {R"(setting "setting:/x" "1")", R"({"kind":"setting","key":"setting:/x","value":"1"})"},
    {"got A printer <ZelkPrinterStatus>",
     R"({"kind":"got","handle":"A","role":"printer","value":"<ZelkPrinterStatus>"})"},
    {"got 7 dfd null", R"({"kind":"got","handle":"7","role":"dfd","value":null})"},
    {"result A maintenance getMaintenanceCounter -> 12",
     R"({"kind":"result","handle":"A","role":"maintenance","operation":"getMaintenanceCounter","value":12})"},
    {R"(result settings getPossibleValues -> {defaultValue=""})",
     R"({"kind":"result","role":"settings","operation":"getPossibleValues","value":{"defaultValue":""}})"},
    {"client A printer printEngineStateChanged {state=6,warmUpTime=0}",
     R"({"kind":"client","handle":"A","role":"printer","operation":"printEngineStateChanged","args":[{"state":6,"warmUpTime":0}]})"},
    {"client A finishing finishingValueAChanged 3 [on engine]",
     R"({"kind":"client","handle":"A","role":"finishing","operation":"finishingValueAChanged","args":[3],"thread":"engine"})"},
    {"client B counters-printer countersChanged [{id=4,value=7,billableMeterName=\"\",userVisible=false}] [on caller]",
     R"({"kind":"client","handle":"B","role":"counters-printer","operation":"countersChanged","args":[[{"id":4,"value":7,"billableMeterName":"","userVisible":false}]],"thread":"caller"})"},
    {R"(engine getEiItem "/printer/machineConfiguration" "EngineConditioningConfiguration" -> 0)",
     R"({"kind":"engine","operation":"getEiItem","args":["/printer/machineConfiguration","EngineConditioningConfiguration"],"result":0})"},
    {R"(engine setEiItem "/printer" "systemMode" 1)",
     R"({"kind":"engine","operation":"setEiItem","args":["/printer","systemMode",1]})"},
    {R"(engine getWarmUpTime -> throw "engine down")",
     R"({"kind":"engine","operation":"getWarmUpTime","args":[],"throw":"engine down"})"},
    {"power register \"ZelkServer\" <KalmiClient>",
     R"({"kind":"power","operation":"register","args":["ZelkServer","<KalmiClient>"]})"},
    {"system connect", R"({"kind":"system","operation":"connect","args":[]})"},
    {"tovi tovi RegisterServer <ZelkServer>",
     R"({"kind":"tovi","library":"tovi","operation":"RegisterServer","args":["<ZelkServer>"]})"},
    {"tovi tray Connect -> null", R"({"kind":"tovi","library":"tray","operation":"Connect","args":[],"result":null})"},
    {"cross printer registerObserver <Observer>",
     R"({"kind":"cross","connector":"printer","operation":"registerObserver","args":["<Observer>"]})"},
    {R"(repo keyType "setting:/a" -> "setting")",
     R"({"kind":"repo","operation":"keyType","args":["setting:/a"],"result":"setting"})"},
    {"connector clearSwdlServer", R"({"kind":"connector","operation":"clearSwdlServer","args":[]})"},
    {"billing getSerialAndBillingInfo -> {serial=5,billing=\"x\"}",
     R"({"kind":"billing","operation":"getSerialAndBillingInfo","args":[],"result":{"serial":5,"billing":"x"}})"},
    {"newkind 1 [2,-3] word", R"({"kind":"newkind","args":[1,[2,-3],"word"]})"},
    {"broken \"unterminated", R"({"kind":"text","line":"broken \"unterminated"})"},
    // Texts written like object references are named in "texts".
    {R"(repo write "rem:/a" "<X>")",
     R"({"kind":"repo","operation":"write","args":["rem:/a","<X>"],"texts":["/args/1"]})"},
    {R"(setting "<k>" "<v>")", R"({"kind":"setting","key":"<k>","value":"<v>","texts":["/key","/value"]})"},
    {R"(client A printer moduleStatusChanged {name="<m>",offline=false})",
     R"({"kind":"client","handle":"A","role":"printer","operation":"moduleStatusChanged","args":[{"name":"<m>","offline":false}],"texts":["/args/0/name"]})"},
    {R"(billing query -> ["<a>",<B>,"<"])",
     R"({"kind":"billing","operation":"query","args":[],"result":["<a>","<B>","<"],"texts":["/result/0"]})"},
    {R"(engine fail -> throw "<Oops>")",
     R"({"kind":"engine","operation":"fail","args":[],"throw":"<Oops>","texts":["/throw"]})"},
    // Only valid UTF-8 is written: a lone surrogate escape and bytes that
    // are no UTF-8 become U+FFFD.
    {R"(error "\ud800 and \ud83d\ude00")", "{\"kind\":\"error\",\"text\":\"\xEF\xBF\xBD and \xF0\x9F\x98\x80\"}"},
    {"> emit \xFF", "{\"kind\":\"step\",\"line\":\"emit \xEF\xBF\xBD\"}"},
    {"newkind \xC0", "{\"kind\":\"newkind\",\"args\":[\"\xEF\xBF\xBD\"]}"},
};

// The rows with "texts" cover an ambiguity: a bare <X> and a quoted "<X>" both end up as the same
// JSON string. The quoted ones are therefore listed by their path in the object. For
// ["<a>",<B>,"<"] that is /result/0 alone, because <B> is a bare reference and a lone < does not
// have the form of one.
INSTANTIATE_TEST_SUITE_P(Lines, JsonLineConversion, ::testing::ValuesIn(kLines));

// A record gives the JSON of its text line, and the thread it was recorded
// on whatever its kind.
TEST(JsonRecord, GivesTheJsonOfItsLineAndItsThread) {
  using simcore::Record;
  // This record carries a thread but is exempt from the adjustment in the loop, so its thread has
  // to come out the same way from the record and from its text.
  Record client = Record::call("client", {"A", "finishing"}, "finishingValueAChanged", {"3"});
  client.thread = "engine";
  // Combines a thrown text with a thread, on a kind other than client. It is the one record here
  // whose expected JSON has to be adjusted by the loop.
  Record engine = Record::call("engine", {}, "getWarmUpTime").throwing("engine <down>");
  engine.thread = "caller";
  // Mixes the ways to build a record: call with and without a result, of with ready-made notation,
  // echo for a step line, and ofLine for a whole line of an unknown kind. The setting record
  // passes its key as quoted notation, so "<k>" counts as a text and not as a reference.
  const Record records[] = {client,
                            engine,
                            Record::call("cross", {"printer"}, "registerObserver", {"<Observer>"}),
                            Record::call("tovi", {"tray"}, "Connect").returning("null"),
                            Record::call("result", {"A", "maintenance"}, "getMaintenanceCounter").returning("12"),
                            Record::call("result", {"settings"}, "getPossibleValues").returning("{defaultValue=\"\"}"),
                            Record::call("host", {}, "confirm", {"registerModule"}),
                            Record::of("setting", {"\"<k>\"", "\"1\""}),
                            Record::echo("host up"),
                            Record::ofLine("newkind 1 [2,-3] word")};
  for (const Record& record : records) {
    std::string expected = zelksim::JsonLine::convert(record.text());
    if (!record.thread.empty() && record.kind != "client") {
      // The thread belongs after the other members but before "texts". Without "texts" it goes in
      // front of the closing brace, at size() - 1, so {"kind":"engine",...} gains
      // ,"thread":"caller" just before its }.
      expected.insert(expected.find(",\"texts\"") == std::string::npos ? expected.size() - 1
                                                                       : expected.find(",\"texts\""),
                      ",\"thread\":\"" + record.thread + "\"");
    }
    EXPECT_EQ(zelksim::JsonLine::fromRecord(record), expected) << record.text();
  }
}

TEST(JsonValue, ConvertsEveryKindOfTheNotation) {
  // Each value goes through parseValue first, so a failure here can come from the parser of the
  // notation as well as from the conversion.
  EXPECT_EQ(zelksim::JsonLine::fromValue(simcore::parseValue("-15")), "-15");
  EXPECT_EQ(zelksim::JsonLine::fromValue(simcore::parseValue("false")), "false");
  // The raw literal holds a backslash and a t, not a tab. The escape is decoded by the parser and
  // has to be written again as \t, since JSON allows no bare control characters in a string.
  EXPECT_EQ(zelksim::JsonLine::fromValue(simcore::parseValue(R"("tab\there")")), R"("tab\there")");
  EXPECT_EQ(zelksim::JsonLine::fromValue(simcore::parseValue("[]")), "[]");
  EXPECT_EQ(zelksim::JsonLine::fromValue(simcore::parseValue("{}")), "{}");
  // Lists and records nest in both directions here, and the members keep the order in which they
  // were written. The bare <X> becomes a string, as JSON has no notation for a reference.
  EXPECT_EQ(zelksim::JsonLine::fromValue(simcore::parseValue("{a=[1,{b=null}],c=<X>}")),
            R"({"a":[1,{"b":null}],"c":"<X>"})");
}

}  // namespace
