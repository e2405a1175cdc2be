"""The Windows downloads as a Windows user takes them, under Wine: the
installer (makensis, packaging/windows/Zorvanta.nsi) installed silently for
one user, started, installed over an earlier version and uninstalled; the
portable zip unpacked and started. What they leave is read as Windows keeps
it: the registry through Wine's reg, the files in the prefix's drive C:.
scripts/test-win32.sh names the built downloads in ZORVANTA_WIN32_DOWNLOADS."""

import os
import pathlib
import re
import struct
import subprocess
import tempfile
import zipfile

import pytest

from changelog import changelog_version
from conftest import TARGET
from desktop import WineProgram, wait_until

SOURCE = pathlib.Path(__file__).resolve().parents[2]
DOWNLOADS = os.environ.get("ZORVANTA_WIN32_DOWNLOADS")
pytestmark = pytest.mark.skipif(TARGET != "wine" or not DOWNLOADS,
                                reason="a test of the Windows downloads under Wine (scripts/test-win32.sh)")

UNINSTALL = r"Software\Microsoft\Windows\CurrentVersion\Uninstall"
ENTRY = rf"HKCU\{UNINSTALL}\Zorvanta"
INSTALLED_FILES = {"Zorvanta.exe", "LICENSE.txt", "Uninstall.exe"}
ZIPPED_FILES = {"Zorvanta.exe", "LICENSE.txt", "README.txt"}
EARLIER_VERSION = "0.9.0"


@pytest.fixture(scope="module")
def downloads():
    return pathlib.Path(DOWNLOADS)


@pytest.fixture(scope="module")
def installer(downloads):
    return downloads / f"Zorvanta-{changelog_version()}-setup.exe"


def fixed_file_version(exe):
    """The file version of an executable's version resource (VS_FIXEDFILEINFO), as 'major.minor.patch'."""
    data = pathlib.Path(exe).read_bytes()
    at = data.find(struct.pack("<I", 0xFEEF04BD))
    assert at > 0, f"{exe} has no version resource"
    most, least = struct.unpack_from("<II", data, at + 8)
    assert least & 0xFFFF == 0, "the fourth part is 0"
    return f"{most >> 16}.{most & 0xFFFF}.{least >> 16}"


def wine(desktop, *args, check=True):
    return desktop.run(["wine", *map(str, args)], check=check, timeout=120)


def windows_folder(desktop, variable):
    """A folder a Windows environment variable names (%LOCALAPPDATA%, ...), as Windows and as Unix spell it."""
    windows = wine(desktop, "cmd", "/c", f"echo %{variable}%").stdout.strip()
    unix = desktop.run(["winepath", "-u", windows]).stdout.strip()
    return windows, pathlib.Path(unix)


def registry_values(desktop, key):
    """The values of a registry key as reg query shows them ({name: (type, data)}), or None when it is missing."""
    result = wine(desktop, "reg", "query", key, check=False)
    if result.returncode != 0:
        return None
    return {m.group(1): (m.group(2), m.group(3))
            for m in re.finditer(r"^ {4}(\S.*?) {4}(REG_\w+) {4}(.*?)\r?$", result.stdout, re.MULTILINE)}


def registry_lines(desktop, key):
    """Every key and value under a registry key, as reg export writes them."""
    with tempfile.TemporaryDirectory() as folder:
        exported = pathlib.Path(folder) / "export.reg"
        wine(desktop, "reg", "export", key, desktop.run(["winepath", "-w", exported]).stdout.strip(), "/y")
        return set(exported.read_text(encoding="utf-16").splitlines())


def prefix_state(desktop):
    """What an install could leave behind: the files and folders of drive C: and the registry (the user's
    and the machine's software). The temporary folders are left out: an uninstaller runs from a copy of
    itself there, which Windows deletes at the next restart."""
    drive = pathlib.Path(desktop.env["WINEPREFIX"]) / "drive_c"
    temporary = {windows_folder(desktop, "TEMP")[1].resolve(), (drive / "windows" / "temp").resolve()}
    paths = set()
    for folder, subfolders, files in os.walk(drive):
        if pathlib.Path(folder).resolve() in temporary:
            subfolders.clear()
            continue
        paths.update(os.path.join(folder, name) for name in subfolders + files)
    return paths, registry_lines(desktop, "HKCU") | registry_lines(desktop, r"HKLM\Software")


def assert_state_is(desktop, before):
    paths, registry = prefix_state(desktop)
    assert sorted(paths ^ before[0]) == [], "files or folders left or removed"
    assert sorted(registry ^ before[1]) == [], "registry keys or values left or removed"


def install(desktop, installer, *args):
    result = wine(desktop, installer, "/S", *args, check=False)
    assert result.returncode == 0, result.stderr[-2000:]
    return registry_values(desktop, ENTRY)


def uninstall(desktop):
    """Runs the entry's QuietUninstallString as Windows does, and waits until the uninstaller (a copy of
    itself that it starts) has removed the entry and the program's folder."""
    entry = registry_values(desktop, ENTRY)
    folder = pathlib.Path(desktop.run(["winepath", "-u", entry["InstallLocation"][1]]).stdout.strip())
    match = re.fullmatch(r'"([^"]+)"((?: \S+)*)', entry["QuietUninstallString"][1])
    assert match, entry["QuietUninstallString"]
    wine(desktop, match.group(1), *match.group(2).split())
    wait_until(lambda: registry_values(desktop, ENTRY) is None and not folder.exists(), timeout=60,
               what="the uninstaller to finish")


@pytest.fixture
def clean_prefix(desktop):
    """The prefix's state before a test installs; whatever the test left installed is uninstalled after."""
    before = prefix_state(desktop)
    yield before
    if registry_values(desktop, ENTRY) is not None:
        uninstall(desktop)


def installed_folder(desktop):
    windows, unix = windows_folder(desktop, "LOCALAPPDATA")
    return windows + r"\Programs\Zorvanta", unix / "Programs" / "Zorvanta"


def start_menu_shortcut(desktop):
    return windows_folder(desktop, "APPDATA")[1] / "Microsoft/Windows/Start Menu/Programs/Zorvanta.lnk"


def test_the_program_and_the_installer_carry_the_changelogs_version(downloads, installer):
    version = changelog_version()
    assert installer.exists(), installer
    assert fixed_file_version(downloads / "files" / "Zorvanta.exe") == version
    assert fixed_file_version(installer) == version


def test_the_installer_asks_for_no_administrator(installer):
    assert b'<requestedExecutionLevel level="asInvoker"' in installer.read_bytes()


def test_a_silent_install_for_one_user_puts_the_program_its_shortcut_and_its_entry(desktop, clean_prefix,
                                                                                   installer, downloads):
    entry = install(desktop, installer)
    windows, unix = installed_folder(desktop)
    assert {p.name for p in unix.iterdir()} == INSTALLED_FILES
    assert (unix / "Zorvanta.exe").read_bytes() == (downloads / "files" / "Zorvanta.exe").read_bytes()
    assert fixed_file_version(unix / "Uninstall.exe") == changelog_version()

    shortcut = start_menu_shortcut(desktop).read_bytes()
    assert shortcut.startswith(b"L\0\0\0"), "a shell link"
    assert (windows + r"\Zorvanta.exe").encode() + b"\0" in shortcut, "it starts the installed program"

    program_bytes = sum(p.stat().st_size for p in unix.iterdir())
    uninstaller = f'"{windows}\\Uninstall.exe"'
    assert {name: data for name, (_, data) in entry.items() if name != "EstimatedSize"} == {
        "DisplayName": "Zorvanta",
        "DisplayVersion": changelog_version(),
        "Publisher": "The Zorvanta developers",
        "DisplayIcon": windows + r"\Zorvanta.exe,0",
        "URLInfoAbout": "https://zorvanta.github.io/Zorvanta/",
        "InstallLocation": windows,
        "UninstallString": uninstaller,
        "QuietUninstallString": uninstaller + " /S",
        "NoModify": "0x1",
        "NoRepair": "0x1",
    }
    assert entry["EstimatedSize"][0] == entry["NoModify"][0] == "REG_DWORD"
    assert int(entry["EstimatedSize"][1], 16) == program_bytes // 1024, "its size in KiB"
    assert registry_values(desktop, rf"HKLM\{UNINSTALL}\Zorvanta") is None, "for this user only"

    program = WineProgram(desktop, unix / "Zorvanta.exe")
    try:
        assert program.proc.poll() is None
    finally:
        program.stop()


def test_the_uninstaller_removes_every_file_shortcut_and_registry_key_it_made(desktop, clean_prefix, installer):
    install(desktop, installer)
    assert start_menu_shortcut(desktop).exists()
    uninstall(desktop)
    assert not start_menu_shortcut(desktop).exists()
    assert_state_is(desktop, clean_prefix)


@pytest.fixture(scope="module")
def earlier_installer(downloads, tmp_path_factory):
    """The same downloads as an installer of an earlier version."""
    out = tmp_path_factory.mktemp("earlier") / f"Zorvanta-{EARLIER_VERSION}-setup.exe"
    subprocess.run(["makensis", "-V2", f"-DVERSION={EARLIER_VERSION}", f"-DFILES={downloads / 'files'}",
                    f"-DICON={SOURCE / 'resources/MAINICON.ico'}", f"-DOUTFILE={out}",
                    SOURCE / "packaging/windows/Zorvanta.nsi"], check=True, capture_output=True)
    return out


@pytest.mark.parametrize("chosen_folder", [None, r"C:\Games\Zorvanta"], ids=["default folder", "chosen folder"])
def test_an_install_over_an_earlier_version_upgrades_it_in_place(desktop, clean_prefix, installer,
                                                                 earlier_installer, chosen_folder):
    earlier = install(desktop, earlier_installer, *([f"/D={chosen_folder}"] if chosen_folder else []))
    assert earlier["DisplayVersion"][1] == EARLIER_VERSION
    folder = earlier["InstallLocation"][1]
    assert folder == (chosen_folder or installed_folder(desktop)[0])
    unix = pathlib.Path(desktop.run(["winepath", "-u", folder]).stdout.strip())

    entry = install(desktop, installer)
    assert entry["DisplayVersion"][1] == changelog_version()
    assert entry["InstallLocation"][1] == folder, "where the earlier version was"
    entries = wine(desktop, "reg", "query", rf"HKCU\{UNINSTALL}").stdout
    assert [line for line in entries.splitlines() if "zorvanta" in line.lower()] == [ENTRY.replace(
        "HKCU", "HKEY_CURRENT_USER")], "one entry"
    assert {p.name for p in unix.iterdir()} == INSTALLED_FILES
    assert fixed_file_version(unix / "Uninstall.exe") == changelog_version()

    uninstall(desktop)
    if chosen_folder:  # the folder the user named above the program's own is the user's to keep
        assert list(unix.parent.iterdir()) == []
        unix.parent.rmdir()
    assert_state_is(desktop, clean_prefix)


def test_the_portable_zip_holds_the_program_its_licence_and_a_readme_and_runs_unpacked(desktop, downloads):
    version = changelog_version()
    with zipfile.ZipFile(downloads / f"Zorvanta-{version}-win32.zip") as archive:
        assert set(archive.namelist()) == ZIPPED_FILES, "flat: Windows' Extract All makes the folder"
        readme = archive.read("README.txt").decode("ascii")
        assert readme.startswith(f"Zorvanta {version} for Windows\r\n")
        assert "\n" not in readme.replace("\r\n", ""), "Windows line ends"
        assert archive.read("LICENSE.txt").decode("ascii").replace("\r\n", "\n") == (SOURCE / "LICENSE").read_text()
        with tempfile.TemporaryDirectory(dir=pathlib.Path(desktop.env["WINEPREFIX"]) / "drive_c") as folder:
            archive.extractall(folder)
            assert (pathlib.Path(folder) / "Zorvanta.exe").read_bytes() == (
                downloads / "files" / "Zorvanta.exe").read_bytes()
            program = WineProgram(desktop, pathlib.Path(folder) / "Zorvanta.exe")
            try:
                assert program.proc.poll() is None
            finally:
                program.stop()
