"""Checks that a file is a JUnit XML report as the common CI servers read it
(Jenkins, GitLab, the test report actions of GitHub, CTest): the elements and
attributes of the JUnit schema those servers accept, nothing else, numbers
where numbers belong, at most one outcome per test case, and counts that
agree with the cases. A zelk-sim report also has exactly one test case per
scenario file, each with a file attribute, and no two cases with the same
class name and name.

Usage: python3 check_junit.py REPORT
"""

import re
import sys
import xml.etree.ElementTree as ElementTree

# Per element: the attributes it must have, those it may have, the children it may have.
SCHEMA = {
    "testsuites": ({"tests"}, {"name", "tests", "failures", "errors", "skipped", "disabled", "time", "timestamp"},
                   {"testsuite"}),
    "testsuite": ({"name", "tests"}, {"name", "tests", "failures", "errors", "skipped", "disabled", "time",
                                      "timestamp", "hostname", "id", "package", "file"},
                  {"testcase", "properties", "system-out", "system-err"}),
    "testcase": ({"name", "classname"}, {"name", "classname", "time", "file", "line", "assertions", "status"},
                 {"failure", "error", "skipped", "system-out", "system-err"}),
    "failure": ({"message"}, {"message", "type"}, set()),
    "error": ({"message"}, {"message", "type"}, set()),
    "skipped": (set(), {"message"}, set()),
}
COUNTS = ("tests", "failures", "errors", "skipped", "disabled", "assertions", "line")
DECIMAL = re.compile(r"^\d+(\.\d+)?$")
OUTCOMES = ("failure", "error", "skipped")


def fail(message):
    print(message)
    sys.exit(1)


def check_element(element, where):
    if element.tag not in SCHEMA:
        fail(f"{where}: <{element.tag}> is no element of a JUnit report")
    required, allowed, children = SCHEMA[element.tag]
    missing = required - set(element.keys())
    unknown = set(element.keys()) - allowed
    if missing or unknown:
        fail(f"{where}: <{element.tag}> lacks {sorted(missing)} or has unknown {sorted(unknown)}")
    for name in COUNTS:
        if name in element.keys() and not element.get(name).isdigit():
            fail(f"{where}: {name}=\"{element.get(name)}\" is no count")
    if "time" in element.keys() and not DECIMAL.match(element.get("time")):
        fail(f"{where}: time=\"{element.get('time')}\" is no duration in seconds")
    for child in element:
        if child.tag not in children:
            fail(f"{where}: <{child.tag}> cannot be in <{element.tag}>")
        check_element(child, f"{where}/{child.tag}")


def check_suite(suite, seen):
    cases = list(suite.iter("testcase"))
    if len(cases) != 1:
        fail(f"{suite.get('name')}: one test case per scenario file expected, got {len(cases)}")
    case = cases[0]
    if not case.get("file"):
        fail(f"{suite.get('name')}: the test case has no file attribute")
    key = (case.get("classname"), case.get("name"))
    if key in seen:
        fail(f"two test cases are named {key}")
    seen.add(key)
    outcomes = [c.tag for c in case if c.tag in OUTCOMES]
    if len(outcomes) > 1:
        fail(f"{case.get('name')}: at most one of {OUTCOMES} expected, got {outcomes}")
    counts = (1, outcomes.count("failure"), outcomes.count("error"), outcomes.count("skipped"))
    stated = tuple(int(suite.get(a, "0")) for a in ("tests", "failures", "errors", "skipped"))
    if counts != stated:
        fail(f"{suite.get('name')}: tests, failures, errors, skipped are {counts}, the suite says {stated}")
    return counts


def main():
    root = ElementTree.parse(sys.argv[1]).getroot()
    if root.tag != "testsuites":
        fail(f"<testsuites> expected, got <{root.tag}>")
    check_element(root, "testsuites")
    totals = [0, 0, 0, 0]
    seen = set()
    for suite in root:
        for i, count in enumerate(check_suite(suite, seen)):
            totals[i] += count
    stated = [int(root.get(a, "0")) for a in ("tests", "failures", "errors", "skipped")]
    if totals != stated:
        fail(f"tests, failures, errors, skipped are {totals}, <testsuites> says {stated}")


if __name__ == "__main__":
    main()
