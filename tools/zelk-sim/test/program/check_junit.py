"""Checks that a file is a JUnit XML report as CI systems read it: well-formed
XML, <testsuites> holding <testsuite> elements, each holding <testcase>
elements with a name and a classname, a test case holding at most one
<failure> or <error> with a message; the counts of each suite and of the
whole agree with its test cases.

Usage: python3 check_junit.py REPORT
"""

import sys
import xml.etree.ElementTree as ElementTree


def fail(message):
    print(message)
    sys.exit(1)


def check_suite(suite):
    if suite.tag != "testsuite" or not suite.get("name"):
        fail(f"a <testsuite> with a name expected, got <{suite.tag}>")
    cases = list(suite)
    failures = errors = 0
    for case in cases:
        if case.tag != "testcase" or not case.get("name") or not case.get("classname"):
            fail(f"a <testcase> with a name and a classname expected in {suite.get('name')}")
        outcomes = [c for c in case if c.tag in ("failure", "error")]
        if len(outcomes) > 1 or any(not o.get("message") for o in outcomes):
            fail(f"at most one <failure> or <error>, with a message, expected in {case.get('name')}")
        failures += sum(1 for o in outcomes if o.tag == "failure")
        errors += sum(1 for o in outcomes if o.tag == "error")
    counts = (len(cases), failures, errors)
    stated = tuple(int(suite.get(a, "-1")) for a in ("tests", "failures", "errors"))
    if counts != stated:
        fail(f"{suite.get('name')}: tests, failures, errors are {counts}, the suite says {stated}")
    return counts


def main():
    root = ElementTree.parse(sys.argv[1]).getroot()
    if root.tag != "testsuites":
        fail(f"<testsuites> expected, got <{root.tag}>")
    totals = [0, 0, 0]
    for suite in root:
        for i, count in enumerate(check_suite(suite)):
            totals[i] += count
    stated = [int(root.get(a, "-1")) for a in ("tests", "failures", "errors")]
    if totals != stated:
        fail(f"tests, failures, errors are {totals}, <testsuites> says {stated}")


if __name__ == "__main__":
    main()
