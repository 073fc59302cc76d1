/*
 * Writes reports for made-up results and reads them back with an XML parser, so the tests compare
 * elements and attributes instead of raw text. Three samples cover a file that passed, one with a
 * failed expectation and one that stopped on an error. Most checks are on counts, names and on
 * text that is awkward in XML.
 */
#include "sim_junit_report.h"

#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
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

// The message mixes markup characters, a valid multi-byte character, a control character and a
// byte that is not UTF-8. The detail holds "]]>", which would end a CDATA section too early.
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

FileResult stopped() {
  FileResult result;
  result.file = "bad.zsc";
  result.status = 2;
  result.errors.push_back({{"bad.zsc", 2}, "unknown command \"hots\"", ""});
  // A failed expectation before the stop, so that this file has to show both an error and a
  // failure.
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

// get_child gives only the first element of a name, so repeated elements are gathered here in
// document order. The pointers are valid only as long as the parsed tree.
std::vector<const ptree*> children(const ptree& parent, const std::string& tag) {
  std::vector<const ptree*> found;
  for (const auto& [name, child] : parent) {
    if (name == tag) found.push_back(&child);
  }
  return found;
}

std::string attribute(const ptree& element, const std::string& name) {
  // Boost keeps an element's attributes under this key, and get throws when one is missing, so an
  // absent attribute fails the test.
  return element.get<std::string>("<xmlattr>." + name);
}

TEST(JunitReport, HasASuitePerFileACasePerFileAndPerFailedExpectation) {
  const ptree tree = parsed({passed(), failed(), stopped()});
  const ptree& root = tree.get_child("testsuites");
  // Five cases: one for the passed file and two each for the others, which add one for their
  // failed expectation. The failures are two in the failed file, on its file case and its
  // expectation case, and one in the stopped file, whose file case carries the error instead.
  EXPECT_EQ(attribute(root, "tests"), "5");
  EXPECT_EQ(attribute(root, "failures"), "3");
  EXPECT_EQ(attribute(root, "errors"), "1");
  const std::vector<const ptree*> suites = children(root, "testsuite");
  ASSERT_EQ(suites.size(), 3U);

  EXPECT_EQ(attribute(*suites[0], "name"), "scenarios/lifecycle.zsc");
  const std::vector<const ptree*> passedCases = children(*suites[0], "testcase");
  ASSERT_EQ(passedCases.size(), 1U);
  // The class name drops the folder and the extension of scenarios/lifecycle.zsc.
  EXPECT_EQ(attribute(*passedCases[0], "classname"), "zelk-sim.lifecycle");
  EXPECT_TRUE(children(*passedCases[0], "failure").empty());

  EXPECT_EQ(attribute(*suites[1], "name"), failed().file);
  const std::vector<const ptree*> failedCases = children(*suites[1], "testcase");
  ASSERT_EQ(failedCases.size(), 2U);
  EXPECT_EQ(attribute(*failedCases[0], "name"), failed().file);
  EXPECT_EQ(attribute(*failedCases[1], "name"), failed().file + ":3");
  const ptree& fileFailure = failedCases[0]->get_child("failure");
  EXPECT_EQ(attribute(fileFailure, "message").rfind(failed().file + ":3: expected the line: ", 0), 0U);
  // One entry in failures against expectations set to 2 gives "1 of 2".
  EXPECT_NE(attribute(fileFailure, "message").find("; 1 of 2 expectations failed"), std::string::npos);
  const ptree& failure = failedCases[1]->get_child("failure");
  // Markup characters come back as they were; a control character and a
  // byte that is no UTF-8 come back as U+FFFD.
  EXPECT_EQ(attribute(failure, "message"), failed().file +
                                               ":3: expected the line: setting \"k\" \"a<b>&c\" \xE2\x82\xAC "
                                               "\xEF\xBF\xBD \xEF\xBF\xBD");
  EXPECT_EQ(failure.get_value<std::string>(), failed().failures[0].detail);

  const std::vector<const ptree*> stoppedCases = children(*suites[2], "testcase");
  ASSERT_EQ(stoppedCases.size(), 2U);
  EXPECT_EQ(attribute(stoppedCases[0]->get_child("error"), "message"), "bad.zsc:2: unknown command \"hots\"");
  EXPECT_EQ(attribute(*suites[2], "errors"), "1");
  EXPECT_EQ(attribute(*suites[2], "failures"), "1");
}

TEST(JunitReport, OfNoFilesIsAnEmptyReport) {
  const ptree tree = parsed({});
  EXPECT_EQ(attribute(tree.get_child("testsuites"), "tests"), "0");
  EXPECT_TRUE(children(tree.get_child("testsuites"), "testsuite").empty());
}

TEST(JunitReport, KeepsLineEndsInAnAttribute) {
  FileResult result = failed();
  // By the rules of XML, raw line ends and tabs in an attribute are read as spaces, so a
  // conforming reader gets these characters back only if they were written as character
  // references.
  result.failures[0].message = "expected a\nb\tc\r";
  const ptree tree = parsed({result});
  const ptree& suite = tree.get_child("testsuites.testsuite");
  const std::vector<const ptree*> cases = children(suite, "testcase");
  ASSERT_EQ(cases.size(), 2U);
  EXPECT_EQ(attribute(cases[1]->get_child("failure"), "message"), result.file + ":3: expected a\nb\tc\r");
}

}  // namespace
