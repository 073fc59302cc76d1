"""Interrupts a run of several files and checks what it leaves: SIGTERM to
zelk-sim while its second file runs a step that never ends ends that file's
process too (no process of the run is left), the JUnit report tells the
first file as passed, the second as interrupted and the third as not run,
and the status is 128 + SIGTERM.

Usage: python3 interrupt_run.py ZELK_SIM FIXTURES REPORT
"""

import os
import signal
import subprocess
import sys
import threading
import xml.etree.ElementTree as ElementTree


def fail(message):
    print(message)
    sys.exit(1)


def main():
    sim, fixtures, report = sys.argv[1:4]
    if os.path.exists(report):
        os.remove(report)
    # A session of its own: every process of the run is in its process group.
    run = subprocess.Popen([sim, "--timeout", "0", "--junit", report, "clean.zsc", "loops.zsc", "same_name/clean.zsc"],
                           cwd=fixtures, stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True)
    # The never-ending step has started once its echo is out.
    for line in run.stdout:
        if line.rstrip(b"\n") == b"> power 1 10":
            break
    else:
        fail("the run ended before its endless step: " + run.stderr.read().decode(errors="replace"))
    run.send_signal(signal.SIGTERM)
    # A child left running would keep writing: its lines are read away
    # while the run is given time to end.
    threading.Thread(target=lambda: [None for _ in run.stdout], daemon=True).start()
    try:
        status = run.wait(timeout=60)
    except subprocess.TimeoutExpired:
        os.killpg(run.pid, signal.SIGKILL)
        fail("the run did not end after SIGTERM")
    errors = run.stderr.read().decode(errors="replace")
    if status == 0:
        fail("the run was not interrupted")
    if status != 128 + signal.SIGTERM:
        fail(f"status {status}, expected {128 + signal.SIGTERM}; standard error:\n{errors}")
    try:
        os.killpg(run.pid, 0)
        fail("a process of the run is left after it ended")
    except ProcessLookupError:
        pass
    cases = {case.get("file"): case for case in ElementTree.parse(report).getroot().iter("testcase")}
    if sorted(cases) != ["clean.zsc", "loops.zsc", "same_name/clean.zsc"]:
        fail(f"one case per file expected, got {sorted(cases)}")
    if len(list(cases["clean.zsc"])) != 0:
        fail("the file that finished before the interruption is not reported as passed")
    error = cases["loops.zsc"].find("error")
    if error is None or error.get("type") != "interrupted":
        fail("the file that ran is not reported as interrupted")
    if cases["same_name/clean.zsc"].find("skipped") is None:
        fail("the file that did not run is not reported as skipped")


if __name__ == "__main__":
    main()
