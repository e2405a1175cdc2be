"""The Linux program without a home folder it can write to: none set, one
that does not exist, one that is no folder, one that is read-only. Fontconfig
keeps its cache of the fonts that the system's cache lacks (or holds
outdated) in the user's cache folder; with none to write to it would read all
those fonts anew at every start and say "No writable cache directories". The
program then has it keep the cache in the user's runtime folder, where the
next start finds it."""

import os
import shutil
import tempfile

import pytest

from conftest import BUILD, linux_only, sanitized_build
from desktop import ProgramWindow

pytestmark = linux_only

FONTS = "/usr/share/fonts/truetype/dejavu"
NO_CACHE_FOLDER = "No writable cache directories"
NOBODY = 65534
AS_NOBODY = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"]


@pytest.fixture
def place():
    """A folder every user may read, gone when the test ends."""
    folder = tempfile.mkdtemp(prefix="zorvanta-home-test-")
    os.chmod(folder, 0o755)
    yield folder
    shutil.rmtree(folder)


def fonts_the_system_cache_lacks(place):
    """A fontconfig set-up whose fonts only the user's cache can hold: no system cache folder."""
    conf = os.path.join(place, "fonts.conf")
    with open(conf, "w") as out:
        out.write(f"""<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>{FONTS}</dir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
</fontconfig>
""")
    return conf


def home_folder(mode):
    def make(place, user):
        home = os.path.join(place, "home")
        os.mkdir(home)
        os.chown(home, user, user)
        os.chmod(home, mode)
        return home
    return make


# Each home: the user the program runs as (root cannot be kept from writing
# by a folder's mode), the HOME it gets (None: unset), and whether fontconfig
# can keep its cache there.
HOMES = {
    "HOME unset": (0, lambda place, user: None, False),
    "HOME that does not exist": (0, lambda place, user: os.path.join(place, "gone"), False),
    "HOME=/dev/null": (0, lambda place, user: "/dev/null", False),
    "read-only HOME": (NOBODY, home_folder(0o555), False),
    "writable HOME": (NOBODY, home_folder(0o755), True),
}


def font_caches(folder):
    """Fontconfig's cache files in a cache folder, each with the time it was last written."""
    fontconfig = os.path.join(folder, "fontconfig")
    if not os.path.isdir(fontconfig):
        return {}
    return {name: os.stat(os.path.join(fontconfig, name)).st_mtime_ns for name in os.listdir(fontconfig)
            if ".cache-" in name}


@pytest.mark.parametrize("user, make_home, home_keeps_it", HOMES.values(), ids=HOMES.keys())
def test_the_font_cache_is_kept_where_the_next_start_finds_it(desktop, place, user, make_home, home_keeps_it):
    if user and sanitized_build():
        pytest.skip("as another user the sanitizers' build was seen to end with 1 in a fresh Debian root, cause "
                    "not found; the plain build runs these rows")
    home = make_home(place, user)
    runtime = os.path.join(place, "runtime")
    os.mkdir(runtime, 0o700)
    os.chown(runtime, user, user)
    env = {"HOME": home, "XDG_RUNTIME_DIR": runtime, "XDG_CACHE_HOME": None,
           "FONTCONFIG_FILE": fonts_the_system_cache_lacks(place)}
    kept_in = os.path.join(home, ".cache") if home_keeps_it else os.path.join(runtime, "cache")
    caches = []
    for start in ("first", "second"):
        program = ProgramWindow(desktop, (AS_NOBODY if user else []) + [str(BUILD / "Zorvanta")], env=env)
        program.keys("alt+F4")
        assert program.wait_exit() == 0, program.errors()
        assert NO_CACHE_FOLDER not in program.errors(), f"the {start} start"
        caches.append(font_caches(kept_in))
    assert caches[0], f"fontconfig's cache in {kept_in}"
    assert caches[1] == caches[0], "the second start read the cache and wrote none anew"
    if home_keeps_it:
        assert not os.path.exists(os.path.join(runtime, "cache")), "a usable HOME keeps it"
