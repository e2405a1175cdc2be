"""The Linux program under a limit on its address space (ulimit -v): it
either starts and works, or it says in one line that it needs more memory
and ends with exit code 1. Never a signal, never an exception that nothing
caught ("terminate called")."""

import pytest

from conftest import BUILD, linux_only, sanitized_build
from desktop import ProgramWindow
from toy import COPY, second_clue_written


pytestmark = [linux_only, pytest.mark.skipif(sanitized_build(), reason=(
    "AddressSanitizer reserves terabytes of address space for its shadow memory: a build under it cannot "
    "start under any address space limit"))]

NEEDS_MORE_MEMORY = "Zorvanta needs more memory than its address space limit (ulimit -v {limit}) leaves it."


class EndedEarly(Exception):
    def __init__(self, returncode, errors):
        super().__init__(f"ended with {returncode} before showing its window: {errors}")
        self.returncode = returncode
        self.errors = errors


class LimitedProgram(ProgramWindow):
    """The Linux program started under `limit` kB of address space."""

    def __init__(self, desktop, limit):
        super().__init__(desktop, ["prlimit", f"--as={limit * 1024}", str(BUILD / "Zorvanta")], timeout=30)

    def _find_window(self):
        if self.proc.poll() is not None:
            raise EndedEarly(self.proc.returncode, self.errors())
        return super()._find_window()


def own_lines(errors):
    """What the program itself says: Qt's note on a missing XDG_RUNTIME_DIR is the desktop's business."""
    return [line for line in errors.splitlines() if not line.startswith("QStandardPaths:")]


# Below the smallest limit the program starts under (README), near it on
# either side, and above it; not below the system's dynamic loader's own
# need (about 77 000 kB), which fails before the program runs.
LIMITS = [90000, 100000, 118000, 120000, 125000, 128000, 200000]


@pytest.mark.parametrize("limit", LIMITS, ids=lambda limit: f"{limit} kB")
def test_under_an_address_space_limit_it_works_or_says_it_needs_more_memory(desktop, limit):
    try:
        program = LimitedProgram(desktop, limit)
    except EndedEarly as ended:
        assert ended.returncode == 1, ended.errors
        assert own_lines(ended.errors) == [NEEDS_MORE_MEMORY.format(limit=limit)]
        return
    try:
        program.keys("F1")
        program.wait_for_picture(second_clue_written, what="the clues")
        program.choose(COPY)
        program.desktop.clipboard_picture()
        program.keys("alt+F4")
        status = program.wait_exit()
    finally:
        program.stop()
    assert status == 0, program.errors()
    assert own_lines(program.errors()) == []
