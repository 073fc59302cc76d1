/*
 * Writes lists of file results as a JUnit report, parses the XML back with Boost and checks the
 * resulting tree. Small builders make a passed, a failed and a stopped result, which the tests use
 * as they are or alter. Because each check works on the parsed tree, it sees the values a reader
 * of the report would get, not the way they were escaped.
 */
#include "sim_junit_report.h"

#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using boost::property_tree::ptree;
using zelksim::FileResult;

FileResult passed() {
  FileResult result;
  result.file = "scenarios/lifecycle.zsc";
  result.steps = 10;
  result.expectations = 4;
  return result;
}

// Gathers what is hard to put into XML: markup characters in the path and the message, a
// multi-byte character, a control character, a byte that is not valid UTF-8, and in the detail the
// sequence that would end a CDATA section.
FileResult failed() {
  FileResult result;
  result.file = "dir.v2/odd & <named> \"file\".zsc";
  result.status = 1;
  result.steps = 3;
  result.expectations = 2;
  result.failures.push_back({{result.file, 3},
                             "expected the line: setting \"k\" \"a<b>&c\" \xE2\x82\xAC \x01 \xFF",
                             "  the step at ... wrote 1 line; the closest:\n    setting \"k\" \"]]>\"\n"});
  return result;
}

// Has an error and also a failed expectation, to show that such a file counts once, as an error.
FileResult stopped() {
  FileResult result;
  result.file = "bad.zsc";
  result.status = 2;
  result.errors.push_back({{"bad.zsc", 2}, "unknown command \"hots\"", ""});
  result.failures.push_back({{"bad.zsc", 1}, "expected the line: x", ""});
  return result;
}

ptree parsed(const std::vector<FileResult>& results) {
  std::ostringstream out;
  zelksim::writeJunitReport(out, results);
  std::istringstream in(out.str());
  ptree tree;
  boost::property_tree::read_xml(in, tree);  // throws for XML that is not well-formed
  return tree;
}

// The pointers lead into the parent's tree, so the caller must keep that tree alive; the tests
// hold it in a local variable. Unlike get_child, which gives the first match, this finds each
// child with the tag, in document order.
std::vector<const ptree*> children(const ptree& parent, const std::string& tag) {
  std::vector<const ptree*> found;
  for (const auto& [name, child] : parent) {
    if (name == tag) found.push_back(&child);
  }
  return found;
}

// Boost keeps an element's attributes under a child named <xmlattr>. A missing attribute makes get
// throw, which fails the test.
std::string attribute(const ptree& element, const std::string& name) {
  return element.get<std::string>("<xmlattr>." + name);
}

// The one case of each suite.
const ptree& onlyCase(const ptree& suite) {
  const std::vector<const ptree*> cases = children(suite, "testcase");
  EXPECT_EQ(cases.size(), 1U);
  return *cases.front();
}

TEST(JunitReport, HasOneCasePerFileWhateverItsRunCameTo) {
  FileResult timedOut = passed();
  timedOut.file = "b/lifecycle.zsc";
  timedOut.status = 4;
  timedOut.errors.push_back({{timedOut.file, 7}, "the step did not finish within 1 s", "  the step wrote no line\n"});
  FileResult skipped = passed();
  skipped.file = "c.zsc";
  // Its error entry holds the reason. The file must still count as skipped and not as an error.
  skipped.notRun = true;
  skipped.errors.push_back({{"c.zsc", 0}, "not run: the run was interrupted", ""});
  const ptree tree = parsed({passed(), failed(), stopped(), timedOut, skipped});
  const ptree& root = tree.get_child("testsuites");
  // Five files, each counted under one outcome at most: failed() is the failure, stopped() and
  // timedOut are the two errors, and skipped is the skip. The failed expectation inside stopped()
  // does not raise the failures.
  EXPECT_EQ(attribute(root, "tests"), "5");
  EXPECT_EQ(attribute(root, "failures"), "1");
  EXPECT_EQ(attribute(root, "errors"), "2");
  EXPECT_EQ(attribute(root, "skipped"), "1");
  const std::vector<const ptree*> suites = children(root, "testsuite");
  // The suites come in the order of the results, which the indexes below rely on.
  ASSERT_EQ(suites.size(), 5U);

  const ptree& passedCase = onlyCase(*suites[0]);
  EXPECT_EQ(attribute(passedCase, "name"), "scenarios/lifecycle.zsc");
  EXPECT_EQ(attribute(passedCase, "file"), "scenarios/lifecycle.zsc");
  // The class name is the path with a prefix, without its extension and with dots for the slashes.
  EXPECT_EQ(attribute(passedCase, "classname"), "zelk-sim.scenarios.lifecycle");
  EXPECT_TRUE(children(passedCase, "failure").empty());

  const ptree& failedCase = onlyCase(*suites[1]);
  // A dot within a folder name becomes an underscore, since dots separate the parts: dir.v2 gives
  // dir_v2. The other special characters are replaced one for one, so the blank, ampersand, blank
  // and angle bracket after "odd" give four underscores.
  EXPECT_EQ(attribute(failedCase, "classname"), "zelk-sim.dir_v2.odd____named___file_");
  const ptree& failure = failedCase.get_child("failure");
  // Markup characters come back as they were; a control character and a
  // byte that is no UTF-8 come back as U+FFFD.
  EXPECT_EQ(attribute(failure, "message"), failed().file +
                                               ":3: expected the line: setting \"k\" \"a<b>&c\" \xE2\x82\xAC "
                                               "\xEF\xBF\xBD \xEF\xBF\xBD; 1 of 2 expectations failed");
  // The body has the place, the message and the detail, but not the count of failed expectations
  // that ends the attribute.
  EXPECT_EQ(failure.get_value<std::string>(),
            failed().file + ":3: expected the line: setting \"k\" \"a<b>&c\" \xE2\x82\xAC \xEF\xBF\xBD \xEF\xBF\xBD\n" +
                failed().failures[0].detail);

  // What stopped the file first, then the expectations that had failed.
  const ptree& error = onlyCase(*suites[2]).get_child("error");
  EXPECT_EQ(attribute(error, "message"), "bad.zsc:2: unknown command \"hots\"");
  EXPECT_EQ(attribute(error, "type"), "stopped");
  EXPECT_EQ(error.get_value<std::string>(), "bad.zsc:2: unknown command \"hots\"\nbad.zsc:1: expected the line: x\n");
  EXPECT_EQ(attribute(*suites[2], "errors"), "1");
  EXPECT_EQ(attribute(*suites[2], "failures"), "0");

  const ptree& timedOutCase = onlyCase(*suites[3]);
  EXPECT_EQ(attribute(timedOutCase, "classname"), "zelk-sim.b.lifecycle");
  // Status 4 is reported with the type "timeout", where status 2 above gave "stopped".
  EXPECT_EQ(attribute(timedOutCase.get_child("error"), "type"), "timeout");
  EXPECT_EQ(attribute(onlyCase(*suites[4]).get_child("skipped"), "message"), "not run: the run was interrupted");
}

// A CI system keys a test by its class name and name: files in different
// folders keep theirs apart, and a path is named relative to the working
// folder however it was given.
TEST(JunitReport, NamesFilesByTheirPathRelativeToTheWorkingFolder) {
  FileResult absolute = passed();
  // Built from the current folder, so the expected relative path holds wherever the test runs.
  absolute.file = (std::filesystem::current_path() / "a" / "x.zsc").string();
  FileResult other = passed();
  other.file = "./b/x.zsc";
  const ptree tree = parsed({absolute, other});
  const std::vector<const ptree*> suites = children(tree.get_child("testsuites"), "testsuite");
  ASSERT_EQ(suites.size(), 2U);
  EXPECT_EQ(attribute(onlyCase(*suites[0]), "file"), "a/x.zsc");
  EXPECT_EQ(attribute(onlyCase(*suites[0]), "classname"), "zelk-sim.a.x");
  EXPECT_EQ(attribute(onlyCase(*suites[1]), "file"), "b/x.zsc");
  EXPECT_EQ(attribute(onlyCase(*suites[1]), "classname"), "zelk-sim.b.x");
}

// Even without results the root element must be there, or get_child would throw.
TEST(JunitReport, OfNoFilesIsAnEmptyReport) {
  const ptree tree = parsed({});
  EXPECT_EQ(attribute(tree.get_child("testsuites"), "tests"), "0");
  EXPECT_TRUE(children(tree.get_child("testsuites"), "testsuite").empty());
}

// An XML parser that follows the standard turns a raw line end or tab in an attribute into a
// space, so these characters survive only as character references.
TEST(JunitReport, KeepsLineEndsInAnAttribute) {
  FileResult result = failed();
  result.failures[0].message = "expected a\nb\tc\r";
  const ptree tree = parsed({result});
  const ptree& suite = tree.get_child("testsuites.testsuite");
  EXPECT_EQ(attribute(onlyCase(suite).get_child("failure"), "message"),
            result.file + ":3: expected a\nb\tc\r; 1 of 2 expectations failed");
}

}  // namespace
