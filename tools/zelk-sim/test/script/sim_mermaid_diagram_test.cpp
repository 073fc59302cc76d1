/*
 * Checks how transcript lines become a Mermaid sequence diagram. MermaidDiagram keeps state from
 * line to line: which participants are declared, and which server a client's handle got for a
 * role, so the statements for a line depend on the lines before it. The first tests feed it lines
 * directly after header(); others check escape() and label(), which make text fit for an arrow or
 * a note. The last test writes through a Transcript in Mermaid format and so covers the way from
 * steps to the finished diagram.
 */
#include "sim_mermaid_diagram.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sim_transcript.h"

namespace {

using zelksim::MermaidDiagram;

// The statements of a few transcript lines, after the header: each line is
// converted in a diagram that has seen the lines before it in the case.
struct DiagramCase {
  const char* name;
  // Fed in this order; the lines before the last one are there to build up state, such as a
  // participant that is already declared.
  std::vector<std::string> lines;
  std::vector<std::string> statements;  // of the last line only
};

// Names the case in gtest's failure output instead of dumping its vectors.
std::ostream& operator<<(std::ostream& out, const DiagramCase& diagramCase) { return out << diagramCase.name; }

class MermaidLines : public ::testing::TestWithParam<DiagramCase> {};

TEST_P(MermaidLines, BecomeTheseStatements) {
  // A fresh diagram per case, so that declared participants and handles do not leak from one case
  // to the next.
  MermaidDiagram diagram;
  // Comes before the first line, as in a real diagram. Its statements, which declare host and
  // module, are dropped here, so the cases do not list those two.
  diagram.header();
  std::vector<std::string> last;
  // Overwritten on each pass, so what remains is the output for the last line.
  for (const std::string& line : GetParam().lines) last = diagram.line(line);
  EXPECT_EQ(last, GetParam().statements);
}

// A participant is declared just before its first use and not again. After "got A printer
// <ZelkPrinterStatus>" the callbacks to A come from that server; without such a line, and for the
// session role, the module stands in. Commands that merely set the stage, such as "engine answer",
// give a note but no arrow. Handle x-1 is no Mermaid identifier and becomes client1, which keeps
// it apart from x_1, or client_x_1. A call with a result gives two arrows, there and back, and a
// throw ends in a cross.
const DiagramCase kDiagramCases[] = {
    {"StepEchoWithTheCallsOfItsCommands",
     {"> host up ; client A register # first"},
     {"  Note over host,module: #gt; host up #59; client A register #35; first", "  host->>module: up",
      "  participant client_A as client A", "  client_A->>module: register"}},
    {"EchoOfACommandThatOnlySetsTheStage",
     {"> engine answer getWarmUpTime 120"},
     {"  Note over host,module: #gt; engine answer getWarmUpTime 120"}},
    {"ClientCallGoesToTheServerTheHandleGot",
     {"got A ei <ZelkEi>", "> client A call ei getEiItem \"/p\" \"i\""},
     {"  Note over host,module: #gt; client A call ei getEiItem #quot;/p#quot; #quot;i#quot;",
      "  participant server_ZelkEi as ZelkEi", "  client_A->>server_ZelkEi: getEiItem #quot;/p#quot; #quot;i#quot;"}},
    {"ClientCallOfTheSessionGoesToTheModule",
     {"got A session <X>", "> client A call session releaseServers"},
     {"  Note over host,module: #gt; client A call session releaseServers", "  client_A->>module: releaseServers"}},
    {"ClientGetSubscribeRelease",
     {"> client B get printer ; client B subscribe sessionid ; client B release ; client B drop"},
     {"  Note over host,module: #gt; client B get printer #59; client B<br/>subscribe sessionid #59; client B release "
      "#59;<br/>client B drop",
      "  participant client_B as client B", "  client_B->>module: get printer",
      "  client_B->>module: subscribe sessionid", "  client_B->>module: release"}},
    {"SettingsCommandsComeFromTheSettingsClient",
     {"> settings get \"a\""},
     {"  Note over host,module: #gt; settings get #quot;a#quot;", "  participant settings as settings client",
      "  settings->>module: get #quot;a#quot;"}},
    {"EngineEventsAndBusyReportsComeFromTheConfigConnector",
     {"> engine event printerValueAChanged 3 ; engine swdlBusy true ; engine item \"/p\" \"i\" 1"},
     {"  Note over host,module: #gt; engine event printerValueAChanged 3 #59;<br/>engine swdlBusy true #59; engine "
      "item #quot;/p#quot;<br/>#quot;i#quot; 1",
      "  participant engine as config connector", "  engine->>module: printerValueAChanged 3",
      "  engine->>module: swdlBusy true"}},
    {"CrossEventComesFromThePrinterCrossConnector",
     {"> cross event moduleOfflineChanged \"s\" true ; cross scanner absent"},
     {"  Note over host,module: #gt; cross event moduleOfflineChanged #quot;s#quot;<br/>true #59; cross scanner "
      "absent",
      "  participant crossPrinter as printer cross connector",
      "  crossPrinter->>module: moduleOfflineChanged #quot;s#quot; true"}},
    {"ManagersNotifyTheModule",
     {"> power 1 10 ; power second 1 3 ; power request ; power refuse ; system mode 2 ; system request ; system "
      "absent"},
     {"  Note over host,module: #gt; power 1 10 #59; power second 1 3 #59; power<br/>request #59; power refuse "
      "#59; system mode 2 #59;<br/>system request #59; system absent",
      "  participant power as power control manager", "  power->>module: power 1 10",
      "  power->>module: power second 1 3", "  power->>module: power request",
      "  participant system as system state manager", "  system->>module: system mode 2",
      "  system->>module: system request"}},
    {"Confirmation", {"host confirm registerModule"}, {"  module->>host: confirm registerModule"}},
    {"ModuleLookUp", {"host module \"X\" -> null"}, {"  module-->>host: module #quot;X#quot; -#gt; null"}},
    {"CallWithResult",
     {"engine getWarmUpTime -> 120"},
     {"  participant engine as config connector", "  module->>engine: getWarmUpTime", "  engine-->>module: 120"}},
    {"CallDeclaresItsCalleeOnce",
     {"engine getWarmUpTime -> 120", "engine setEiItem \"/printer\" \"systemMode\" 1"},
     {"  module->>engine: setEiItem #quot;/printer#quot; #quot;systemMode#quot; 1"}},
    {"StaticConnectorCallGoesToTheConfigConnector",
     {"connector setSwdlServer <ZelkServer>"},
     {"  participant engine as config connector", "  module->>engine: setSwdlServer #lt;ZelkServer#gt;"}},
    {"ThrownCall",
     {"repo write \"a\" \"1\" -> throw \"full\""},
     {"  participant repo as data repository", "  module->>repo: write #quot;a#quot; #quot;1#quot;",
      "  repo--xmodule: throw #quot;full#quot;"}},
    {"CrossConnectorByConnector",
     {"cross scanner registerObserver <ZelkScannerStatus>"},
     {"  participant crossScanner as scanner cross connector",
      "  module->>crossScanner: registerObserver #lt;ZelkScannerStatus#gt;"}},
    {"ToviLibraryNamedInTheMessage",
     {"tovi tray Connect -> <TrayLibraryServer>"},
     {"  participant tovi as Tovi libraries", "  module->>tovi: tray Connect",
      "  tovi-->>module: #lt;TrayLibraryServer#gt;"}},
    {"UlvaPowerSystemBilling",
     {"ulva initialise", "power connect", "system connect", "billing setSerial 4712"},
     {"  participant billing as billing connector", "  module->>billing: setSerial 4712"}},
    {"GotNamesTheClientAndTheServer",
     {"got A printer <ZelkPrinterStatus>"},
     {"  participant client_A as client A", "  module-->>client_A: got A printer #lt;ZelkPrinterStatus#gt;"}},
    {"CallbackComesFromTheServerTheHandleGot",
     {"got A printer <ZelkPrinterStatus>", "client A printer printEngineStateChanged {state=6,warmUpTime=0}"},
     {"  participant server_ZelkPrinterStatus as ZelkPrinterStatus",
      "  server_ZelkPrinterStatus->>client_A: printer printEngineStateChanged {state=6,warmUpTime=0}"}},
    {"CallbackWithoutAKnownServerComesFromTheModule",
     {"client B sessionid engineSessionIdentifierChanged {data1=1,data2=2,data3=3,data4=4} [on caller]"},
     {"  participant client_B as client B",
      "  module->>client_B: sessionid engineSessionIdentifierChanged {data1=1,data2=2,<br/>data3=3,data4=4} [on "
      "caller]"}},
    {"ResultComesBackFromTheServer",
     {"got A ei <ZelkEi>", "result A ei getEiItem -> 4"},
     {"  participant server_ZelkEi as ZelkEi", "  server_ZelkEi-->>client_A: getEiItem -#gt; 4"}},
    {"HandleThatIsNoIdentifierIsNumbered",
     {"got x-1 printer null", "got x_1 printer null"},
     {"  participant client_x_1 as client x_1", "  module-->>client_x_1: got x_1 printer null"}},
    {"HandleWithADashKeepsItInTheLabel",
     {"got x-1 printer null"},
     {"  participant client1 as client x-1", "  module-->>client1: got x-1 printer null"}},
    {"SettingsGoToTheSettingsClient",
     {"setting \"rem:/a#b\" \"1;2\""},
     {"  participant settings as settings client",
      "  module-->>settings: setting #quot;rem:/a#35;b#quot; #quot;1#59;2#quot;"}},
    {"PossibleValuesGoToTheSettingsClient",
     {"result settings getPossibleValues -> {defaultValue=\"\"}"},
     {"  participant settings as settings client",
      "  module-->>settings: getPossibleValues -#gt; {defaultValue=#quot;#quot;}"}},
    {"TraceOverTheModule",
     {"trace 1 ZelkModule::registerModule \"registerModule\""},
     {"  Note over module: trace 1 ZelkModule::registerModule #quot;registerModule#quot;"}},
    {"TraceOverTheServerOfItsClass",
     {"got A ei <ZelkEi>", "result A ei getEiItem -> 4", "trace 2 ZelkEi::getEiItem \"x\""},
     {"  Note over server_ZelkEi: trace 2 ZelkEi::getEiItem #quot;x#quot;"}},
    {"ContractOverTheModule",
     {"contract \"pre-condition failure: a < b\""},
     {"  Note over module: contract #quot;pre-condition failure: a #lt; b#quot;"}},
    {"DiagnosticOverTheModule", {"diag 2 7 \"x\""}, {"  Note over module: diag 2 7 #quot;x#quot;"}},
    {"ErrorOverTheModule", {"error \"100%\""}, {"  Note over module: error #quot;100#37;#quot;"}},
    {"OtherLinesOverTheHost", {"same true"}, {"  Note over host: same true"}},
    {"FailedExpectationOverTheHost",
     {"expect-failed \"expect x\""},
     {"  Note over host: expect-failed #quot;expect x#quot;"}},
    {"LineThatDoesNotSplitOverTheHost", {"gate \"open"}, {"  Note over host: gate #quot;open"}},
    {"LongResultIsBrokenIntoLines",
     {"engine getCombinedCounters -> {billing=[{id=4,value=100,billableMeterName=\"\",userVisible=false},{id=5,"
      "value=10,billableMeterName=\"\",userVisible=false}],day=[]}"},
     {"  participant engine as config connector", "  module->>engine: getCombinedCounters",
      "  engine-->>module: {billing=[{id=4,value=100,billableMeterName=#quot;#quot;,<br/>userVisible=false},{id=5,"
      "value=10,billableMeterName=#quot;#quot;,<br/>userVisible=false}],day=[]}"}},
    {"LongStepEchoIsBrokenIntoLines",
     {"> engine answer getKestroCounterMappings [{kestroId=101,counterId=200},{kestroId=102,counterId=201}]"},
     {"  Note over host,module: #gt; engine answer getKestroCounterMappings<br/>[{kestroId=101,counterId=200},<br/>{"
      "kestroId=102,counterId=201}]"}},
    {"ArrowTextThatStartsWithAWrapSwitchStaysText",
     {"> host wrap:up"},
     {"  Note over host,module: #gt; host wrap:up", "  host->>module: #119;rap:up"}},
};

INSTANTIATE_TEST_SUITE_P(Mermaid, MermaidLines, ::testing::ValuesIn(kDiagramCases),
                         [](const ::testing::TestParamInfo<DiagramCase>& param) {
                           // gtest takes letters, digits and underscores in these names and
                           // refuses duplicates, which binds the name field of new cases.
                           return std::string(param.param.name);
                         });

// Text and its escaped form without any line breaking, which label() adds on top.
struct EscapeCase {
  const char* text;
  const char* escaped;
};

class MermaidEscape : public ::testing::TestWithParam<EscapeCase> {};

// escape() must leave alone what Mermaid shows as it is, braces, brackets, colons and commas among
// them, and write the rest as a decimal character code or a named entity.
TEST_P(MermaidEscape, WritesSyntaxAsEntityCodes) {
  EXPECT_EQ(MermaidDiagram::escape(GetParam().text), GetParam().escaped);
}

// Codes contain "#" and ";" themselves, so both are escaped in the input: "#59;" becomes
// "#35;59#59;" and is shown as typed, not as a semicolon. Escaping in separate passes would garble
// the codes written by an earlier pass. Bytes of multi-byte UTF-8 characters pass through
// unchanged.
const EscapeCase kEscapeCases[] = {
    {"plain text, with: {records} and [lists] = 1", "plain text, with: {records} and [lists] = 1"},
    {"a ; b", "a #59; b"},
    {"#59;", "#35;59#59;"},
    {"%% comment", "#37;#37; comment"},
    {"<b>x</b> & \"y\"", "#lt;b#gt;x#lt;/b#gt; #amp; #quot;y#quot;"},
    {"a\\b `c`", "a#92;b #96;c#96;"},
    {"tab\there", "tab#9;here"},
    {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
};

INSTANTIATE_TEST_SUITE_P(Mermaid, MermaidEscape, ::testing::ValuesIn(kEscapeCases));

// The text of an arrow or a note: escaped, in lines of at most kLineWidth
// (64) characters unless a width is given.
struct LabelCase {
  const char* name;
  std::string text;
  std::string label;
  // Rows that leave this out get the diagram's own width; the last row sets 3 to show that the
  // argument is obeyed.
  size_t width = MermaidDiagram::kLineWidth;
};

std::ostream& operator<<(std::ostream& out, const LabelCase& labelCase) { return out << labelCase.name; }

class MermaidLabel : public ::testing::TestWithParam<LabelCase> {};

// The width counts characters of the plain text, not of the escaped one, so a line full of entity
// codes may be much longer than the width in the output.
TEST_P(MermaidLabel, IsEscapedInShortLines) {
  EXPECT_EQ(MermaidDiagram::label(GetParam().text, GetParam().width), GetParam().label);
}

// Exactly one full line. It has to stay above the table, as objects in one source file are
// initialised in the order of their definitions and the table copies from it.
const std::string k64(64, 'a');

// A line ends after the last comma or at the last blank that fits. "{a=", 56 letters and ",c=1,"
// make 64, so "d=2}" moves down. A comma stays at the end of its line, a blank at the break is
// dropped, and a blank just behind a full line counts as a break too. Text with neither is cut at
// the width. With width 3, "ab,cd ef" gives three lines. Mermaid reads "wrap:" or "nowrap:" at the
// start of a message as a switch, so the first letter is written as a code: w is #119;.
const LabelCase kLabelCases[] = {
    {"ShortTextIsOneLine", "a ; b", "a #59; b"},
    {"TextOfTheWidthIsOneLine", k64, k64},
    {"BreaksAfterTheLastComma", "{a=" + std::string(56, 'b') + ",c=1,d=2}",
     "{a=" + std::string(56, 'b') + ",c=1,<br/>d=2}"},
    {"BlankAtTheBreakIsDropped", k64.substr(0, 60) + " bcd efg", k64.substr(0, 60) + " bcd<br/>efg"},
    {"BlankJustAfterTheWidth", k64 + " b", k64 + "<br/>b"},
    {"LastCommaOrBlankWhicheverComesLater", std::string(50, 'a') + ", b c=1,dddddddddd",
     std::string(50, 'a') + ", b c=1,<br/>dddddddddd"},
    {"WithoutCommaOrBlankAfterTheWidth", k64 + k64 + "b", k64 + "<br/>" + k64 + "<br/>b"},
    {"LeadingBlankIsNoBreak", " " + k64, " " + k64.substr(0, 63) + "<br/>a"},
    {"EscapesInEveryLine", std::string(62, 'a') + "#; <x>", std::string(62, 'a') + "#35;#59;<br/>#lt;x#gt;"},
    {"MultiByteCharacterCountsOnceAndIsNotSplit", std::string(63, 'a') + "\xc3\xa9\xc3\xa9",
     std::string(63, 'a') + "\xc3\xa9<br/>\xc3\xa9"},
    {"WrapSwitch", "wrap:up", "#119;rap:up"},
    {"NoWrapSwitch", "nowrap:up", "#110;owrap:up"},
    {"WrapSwitchAfterAColon", ":wrap:up", "#58;wrap:up"},
    {"WrapSwitchAfterBlanks", "  wrap:up", "  #119;rap:up"},
    {"WordThatOnlyBeginsLikeTheSwitch", "wrapped: up", "wrapped: up"},
    {"Empty", "", ""},
    {"GivenWidth", "ab,cd ef", "ab,<br/>cd<br/>ef", 3},
};

INSTANTIATE_TEST_SUITE_P(Mermaid, MermaidLabel, ::testing::ValuesIn(kLabelCases),
                         [](const ::testing::TestParamInfo<LabelCase>& param) {
                           return std::string(param.param.name);
                         });

// Drives the Transcript by hand, with one ordinary step, a check that holds and a check that
// fails.
TEST(MermaidTranscript, StartsWithTheHeaderAndLeavesOutTheEchoOfChecks) {
  std::ostringstream out;
  zelksim::Transcript transcript(out, zelksim::Transcript::Format::Mermaid);
  // The second argument tells whether the step consists of checks; false here, so its echo becomes
  // a note and its command an arrow.
  transcript.beginStep("host register", false);
  transcript.write("host confirm registerModule");
  transcript.endStep();
  // A check that holds writes no line, and so leaves no trace in the diagram.
  transcript.beginStep("expect host confirm registerModule", true);
  transcript.endStep();
  transcript.beginStep("expect host confirm connectModule", true);
  // The echo of this check is left out as well, but the line saying that it failed is still drawn,
  // as a note over the host.
  transcript.write("expect-failed \"expect host confirm connectModule\"");
  transcript.endStep();
  // The transcript is closed before out is read, so that the comparison sees the complete diagram.
  transcript.finish();

  EXPECT_EQ(out.str(),
            "sequenceDiagram\n"
            "  participant host as host\n"
            "  participant module as Zelk module\n"
            "  Note over host,module: #gt; host register\n"
            "  host->>module: register\n"
            "  module->>host: confirm registerModule\n"
            "  Note over host: expect-failed #quot;expect host confirm connectModule#quot;\n");
  // Still the lines of the ordinary step: neither the checks nor the expect-failed line replace
  // them. That lets several checks in a row look at the same step. They are also the plain
  // transcript lines, not the Mermaid statements written to out.
  EXPECT_EQ(transcript.lastOutput(), std::vector<std::string>{"host confirm registerModule"});
}

}  // namespace
