import os
import pathlib

import pytest

from desktop import Desktop, Program

BUILD = pathlib.Path(os.environ.get("ZORVANTA_BUILD_DIR", pathlib.Path(__file__).resolve().parents[2] / "build"))
RESOURCES = pathlib.Path(__file__).resolve().parents[2] / "resources"


@pytest.fixture
def desktop():
    d = Desktop()
    yield d
    d.close()


@pytest.fixture
def program(desktop):
    p = Program(desktop, str(BUILD / "Zorvanta"))
    yield p
    p.stop()
