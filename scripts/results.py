#!/usr/bin/python3
"""The test command's results, read from the runners' own reports.

Every part of scripts/test.sh leaves its reports in a folder of its own under
the reports folder: JUnit-form XML from ctest (--output-junit), GoogleTest
(--gtest_output=xml:), pytest (--junitxml), and one small report per step that
has no runner of its own (written here by `record`). Beside them the part
leaves `title`, `exit-status` and, when it could not run (or not wholly),
`not-run` with the reason.

The summary names every failed case with the first lines of what its runner
said of it and the report that holds the rest.

  results.py record REPORT NAME passed|failed|skipped SECONDS [MESSAGE]
  results.py runner REPORT NAME EXIT_STATUS
      (records a failure when a runner failed and its report does not say so)
  results.py count PART_FOLDER              one part's line
  results.py summary REPORTS_FOLDER         every part, then the closing line;
                                            exits 1 when anything failed
"""

import os
import pathlib
import re
import sys
import xml.etree.ElementTree as ET

IN_CI = os.environ.get("CI", "") not in ("", "0", "false")


class Count:
    def __init__(self):
        self.passed = self.failed = self.skipped = 0
        self.failures = []  # (name, first lines of the failure, report) of the failed cases
        self.skips = []  # (name, reason) of the skipped cases

    def add(self, other):
        self.passed += other.passed
        self.failed += other.failed
        self.skipped += other.skipped
        self.failures += other.failures
        self.skips += other.skips

    def fail(self, name, detail=(), report=None):
        self.failed += 1
        self.failures.append((name, list(detail), report))

    def named(self, part):
        """The failed and skipped cases' names, with the part's in front."""
        self.failures = [(f"({part}) {name}", detail, report) for name, detail, report in self.failures]
        self.skips = [(f"({part}) {name}", why) for name, why in self.skips]
        return self

    @property
    def total(self):
        return self.passed + self.failed + self.skipped

    def line(self, word):
        return f"{word}: {self.passed} passed, {self.failed} failed, {self.skipped} skipped"


def case_name(case):
    owner, name = case.get("classname"), case.get("name", "?")
    return f"{owner}.{name}" if owner and owner != name else name


def skip_reason(skipped):
    """A skip's stated reason on one line, without the source location GoogleTest puts first."""
    lines = (skipped.get("message", "") if skipped is not None else "").splitlines()
    return " ".join(line.strip() for line in lines if line.strip() and not re.fullmatch(r"\S+:\d+", line.strip()))


DETAIL_LINES = 8


def failure_detail(case):
    """The first lines of what the runner said of a failed case: pytest's "E"
    lines, GoogleTest's message, or the end of the case's output (ctest)."""
    element = case.find("failure")
    if element is None:
        element = case.find("error")
    text = [line.rstrip() for line in (element.text or "").splitlines() if line.strip()]
    message = [line.rstrip() for line in element.get("message", "").splitlines() if line.strip()]
    errors = [line for line in text if line.startswith("E ")]
    if errors:
        return errors[:DETAIL_LINES]
    if message and message != ["Failed"]:
        return message[:DETAIL_LINES]
    if text:
        return text[-DETAIL_LINES:]
    output = case.find("system-out")
    lines = [line.rstrip() for line in (output.text or "").splitlines() if line.strip()] if output is not None else []
    return lines[-DETAIL_LINES:]


def read_report(path):
    """The cases of one report."""
    count = Count()
    try:
        root = ET.parse(path).getroot()
    except (ET.ParseError, OSError) as e:
        count.fail(f"{path.name} (unreadable report: {e})", report=path)
        return count
    for case in root.iter("testcase"):
        if case.find("failure") is not None or case.find("error") is not None:
            count.fail(case_name(case), failure_detail(case), path)
        elif case.get("status") == "fail":
            count.fail(case_name(case), report=path)
        elif (case.find("skipped") is not None or case.get("result") in ("skipped", "suppressed")
              or case.get("status") in ("notrun", "disabled")):
            skipped = case.find("skipped")
            count.skipped += 1
            count.skips.append((case_name(case), skip_reason(skipped)))
        else:
            count.passed += 1
    return count


def read_part(folder):
    count = Count()
    for path in sorted(folder.rglob("*.xml")):
        count.add(read_report(path))
    return count


def text(folder, name, default=""):
    path = folder / name
    return path.read_text().strip() if path.exists() else default


def record(report, name, outcome, seconds, message=""):
    suite = ET.Element("testsuite", name=pathlib.Path(report).stem, tests="1",
                       failures=str(int(outcome == "failed")), skipped=str(int(outcome == "skipped")))
    case = ET.SubElement(suite, "testcase", name=name, time=str(seconds))
    if outcome == "failed":
        ET.SubElement(case, "failure", message=message or "failed")
    elif outcome == "skipped":
        ET.SubElement(case, "skipped", message=message)
    elif outcome != "passed":
        raise SystemExit(f"unknown outcome {outcome}")
    ET.ElementTree(suite).write(report, encoding="utf-8", xml_declaration=True)


def runner(report, name, status):
    report = pathlib.Path(report)
    if int(status) == 0:
        return
    if report.exists() and read_report(report).failed:
        return
    why = "wrote no report" if not report.exists() else "its report shows no failure"
    record(report.with_name(report.stem + "-exit.xml"), name, "failed", 0, f"exited {status}; {why}")


def summary(reports):
    order = [line for line in text(reports, "parts").splitlines() if line]
    total = Count()
    not_run = []
    print("== summary")
    for name in order:
        folder = reports / name
        count = read_part(folder)
        status = int(text(folder, "exit-status", "1") or 1)
        reason = text(folder, "not-run")
        reason = "; ".join(reason.splitlines())
        if reason:  # under CI a failure, elsewhere one skip, with its reason
            not_run.append(f"{name} ({reason})")
            if IN_CI:
                count.fail(f"did not run: {reason}")
            else:
                count.skipped += 1
                count.skips.append(("did not run", reason))
        if status != 0 and count.failed == 0:
            count.fail(f"exited {status} with no failure in its reports")
        if status == 0 and count.total == 0:
            count.fail("ran no test")
        print("  " + count.line(name) + (f" -- NOT RUN: {reason}" if reason else ""))
        total.add(count.named(name))
    for name, detail, report in total.failures:
        print(f"  failed: {name}")
        for line in detail:
            print(f"      {line}")
        if report:
            print(f"      (report: {report})")
    for name, why in total.skips:
        print(f"  skipped: {name}" + (f" ({why})" if why else ""))
    if not_run:
        print("Parts that did not run" + (" (a failure under CI)" if IN_CI else "") + ": " + "; ".join(not_run))
    else:
        print("Every part ran.")
    bad = total.failed > 0 or (IN_CI and not_run) or not order
    if bad:
        print("Some tests FAILED.")
    else:
        print("No test failed, but not every part ran." if not_run else "All tests passed.")
    print(total.line("all"))
    return 1 if bad else 0


def main(argv):
    command, args = argv[1], argv[2:]
    if command == "record":
        record(*args)
    elif command == "runner":
        runner(*args)
    elif command == "count":
        print(read_part(pathlib.Path(args[0])).line(args[1] if len(args) > 1 else pathlib.Path(args[0]).name))
    elif command == "summary":
        return summary(pathlib.Path(args[0]))
    else:
        raise SystemExit(__doc__)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
