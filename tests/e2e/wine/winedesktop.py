"""A real X desktop with Wine for the Windows program's end-to-end tests:
Xvfb on a private display, openbox as the window manager, a private Wine
prefix, xdotool for keys and mouse, screenshots, and the X clipboard (which
Wine feeds from the Windows clipboard) read back with xclip."""

import pathlib
import shutil
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from desktop import SCREEN, Desktop, ProgramWindow, wait_until  # noqa: E402  (the shared Linux helpers)

RESOURCES = pathlib.Path(__file__).resolve().parents[3] / "resources"
# Wine's own faces, among them the "MS Sans Serif" bitmap font that Windows
# has; Debian's wine does not put them into a new prefix by itself.
WINE_FONTS = pathlib.Path("/usr/share/wine/fonts")


def prepare_prefix(env):
    """Creates the Wine prefix named by env["WINEPREFIX"] when it is new."""
    prefix = pathlib.Path(env["WINEPREFIX"])
    if not (prefix / "system.reg").exists():
        subprocess.run(["wineboot", "--init"], env=env, check=True, capture_output=True, timeout=300)
        subprocess.run(["wineserver", "--wait"], env=env, check=True, timeout=300)
    fonts = prefix / "drive_c" / "windows" / "Fonts"
    fonts.mkdir(parents=True, exist_ok=True)
    for face in WINE_FONTS.glob("*"):
        if not (fonts / face.name).exists():
            shutil.copy(face, fonts / face.name)


class WineDesktop(Desktop):
    def __init__(self, prefix):
        super().__init__({"WINEPREFIX": str(prefix), "WINEDEBUG": "-all",
                          "WINEDLLOVERRIDES": "winemenubuilder.exe=d"})
        prepare_prefix(self.env)

    def close(self):
        # Every Wine process of the prefix, then the window manager and the X server.
        subprocess.run(["wineserver", "--kill"], env=self.env, check=False, timeout=30)
        super().close()


class WineProgram(ProgramWindow):
    """One running copy of Zorvanta.exe under Wine and its main window."""

    def __init__(self, desktop, executable):
        # /usr/bin/wine execs the loader, so this pid is the Windows process's own.
        super().__init__(desktop, ["wine", str(executable)], cwd=pathlib.Path(executable).parent, timeout=60)

    def keys(self, *names, delay=20):
        super().keys(*names, delay=delay)

    def application_window(self):
        """The zero-size application window: the one that is not the form nor a menu."""
        for window in self.visible_windows():
            if self.geometry_of(window)[2:] == (1, 1) and self.desktop.xdotool("getwindowname", window).strip():
                return window
        raise AssertionError("no application window")
