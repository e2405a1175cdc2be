"""scripts/results.py: the closing summary counts every runner's cases and
shows each failure's first lines and the report that holds it."""
import importlib.util
import pathlib
import subprocess
import sys

import pytest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "results.py"

# One failed case as each runner reports it, and the line the summary must show of it.
FAILURES = {
    "pytest": ('<testsuite><testcase classname="test_program" name="test_drag">'
               '<failure message="AssertionError: assert 3 == 0">def test_drag():\n&gt;   assert moved == 0\n'
               'E   AssertionError: the window moved\nE   assert 3 == 0\n\ntest_program.py:10: AssertionError'
               '</failure></testcase></testsuite>', "E   AssertionError: the window moved"),
    "gtest": ('<testsuites><testsuite name="PenTest"><testcase classname="PenTest" name="Draws">'
              '<failure message="PenTest.cpp:12&#x0A;Expected equality of these values:&#x0A;  Pen().X" type="">'
              '</failure></testcase></testsuite></testsuites>', "Expected equality of these values:"),
    "ctest": ('<testsuite><testcase name="artwork_matches" classname="artwork_matches" status="fail">'
              '<failure message="Failed"/><system-out>checking ImgTop.bmp\nImgTop.bmp differs at byte 54\n'
              '</system-out></testcase></testsuite>', "ImgTop.bmp differs at byte 54"),
}


@pytest.fixture
def reports(tmp_path):
    """A reports folder with one part, "linux", holding a passing and a skipped case."""
    part = tmp_path / "linux"
    part.mkdir()
    (tmp_path / "parts").write_text("linux\n")
    (part / "exit-status").write_text("1\n")
    (part / "fine.xml").write_text('<testsuite><testcase name="a"/><testcase name="b">'
                                   '<skipped message="no Wine here"/></testcase></testsuite>')
    return tmp_path


def summary(reports):
    done = subprocess.run([sys.executable, str(SCRIPT), "summary", str(reports)], capture_output=True, text=True,
                          env={"CI": "true"})
    return done.returncode, done.stdout


@pytest.mark.parametrize("runner", FAILURES)
def test_a_failure_shows_its_first_lines_and_its_report(reports, runner):
    report = reports / "linux" / f"{runner}.xml"
    xml, line = FAILURES[runner]
    report.write_text(xml)
    status, out = summary(reports)
    assert status == 1
    assert "linux: 1 passed, 1 failed, 1 skipped" in out
    shown = out[out.index("  failed: (linux) "):]
    assert line in [shown_line.strip() for shown_line in shown.splitlines()[1:9]], out
    assert f"(report: {report})" in shown
    assert out.rstrip().endswith("all: 1 passed, 1 failed, 1 skipped")


def test_a_part_that_failed_outside_its_reports_fails(reports):
    status, out = summary(reports)
    assert status == 1
    assert "failed: (linux) exited 1 with no failure in its reports" in out


def test_every_report_counts_once(reports):
    (reports / "linux" / "exit-status").write_text("0\n")
    (reports / "linux" / "more.xml").write_text('<testsuite><testcase name="c"/></testsuite>')
    status, out = summary(reports)
    assert status == 0, out
    assert out.rstrip().endswith("all: 2 passed, 0 failed, 1 skipped")
    assert "All tests passed." in out
