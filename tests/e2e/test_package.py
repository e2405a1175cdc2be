"""The Debian package as a user gets it: built by CPack from the build's
install rules, unpacked into a throw-away root (dpkg-deb -x, so the test needs
no root and leaves the machine's own packages alone), and the program started
the way a launcher starts it, from its desktop entry, on a real X desktop."""

import configparser
import os
import pathlib
import re
import shlex
import subprocess
import xml.etree.ElementTree as ET

import pytest
from PIL import Image

from conftest import BUILD, RESOURCES
from toy import GREY, WINDOW_SIZE, surface_pixel

ICON_SIZES = (32, 48, 64, 128, 256)
HICOLOR_INDEX = pathlib.Path("/usr/share/icons/hicolor/index.theme")


def run(args, **kwargs):
    return subprocess.run([str(a) for a in args], check=True, capture_output=True, text=True, **kwargs).stdout


@pytest.fixture(scope="module")
def package(tmp_path_factory):
    out = tmp_path_factory.mktemp("package")
    run(["cpack", "-G", "DEB", "--config", BUILD / "CPackConfig.cmake", "-B", out], cwd=out)
    debs = list(out.glob("*.deb"))
    assert len(debs) == 1, debs
    return debs[0]


@pytest.fixture(scope="module")
def root(package, tmp_path_factory):
    root = tmp_path_factory.mktemp("root")
    run(["dpkg-deb", "-x", package, root])
    return root


def field(package, name):
    return run(["dpkg-deb", "-f", package, name]).strip()


def depends(package):
    """The package names in Depends (the first of any alternatives)."""
    return {re.match(r"\s*([a-z0-9][a-z0-9.+-]*)", part.split("|")[0]).group(1)
            for part in field(package, "Depends").split(",")}


def ini(path):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    return parser


@pytest.fixture(scope="module")
def entry_path(root):
    entries = list((root / "usr/share/applications").glob("*.desktop"))
    assert len(entries) == 1, entries
    return entries[0]


@pytest.fixture(scope="module")
def app_id(entry_path):
    app_id = entry_path.name.removesuffix(".desktop")
    assert re.fullmatch(r"[a-z]+(\.[A-Za-z0-9_-]+){2,}", app_id), app_id
    return app_id


@pytest.fixture(scope="module")
def entry(entry_path):
    return ini(entry_path)["Desktop Entry"]


def test_the_package_is_a_described_debian_games_package(package):
    assert field(package, "Package") == "zorvanta"
    assert field(package, "Architecture") == run(["dpkg", "--print-architecture"]).strip()
    assert field(package, "Section") == "games"
    assert re.fullmatch(r"[^<>]+ <[^@<>\s]+@[^@<>\s]+>", field(package, "Maintainer"))
    summary, *long_text = field(package, "Description").splitlines()
    assert "drawing toy" in summary
    assert "arrow keys" in " ".join(long_text)


def test_the_package_holds_the_program_its_entry_icons_and_metainfo(package, app_id):
    files = {line.split()[-1].removeprefix(".") for line in run(["dpkg-deb", "-c", package]).splitlines()
             if line.startswith("-")}
    assert files == {
        "/usr/bin/Zorvanta",
        f"/usr/share/applications/{app_id}.desktop",
        f"/usr/share/metainfo/{app_id}.metainfo.xml",
        *(f"/usr/share/icons/hicolor/{n}x{n}/apps/{app_id}.png" for n in ICON_SIZES),
    }


def owning_packages(library_path):
    """The installed packages that ship this library file."""
    name = os.path.basename(library_path)
    found = subprocess.run(["dpkg", "-S", f"*/{name}"], capture_output=True, text=True).stdout
    owners = set()
    for line in found.splitlines():
        packages, path = line.split(": ", 1)
        if os.path.realpath(path) == os.path.realpath(library_path):
            owners.update(p.strip().split(":")[0] for p in packages.split(","))
    return owners


def test_the_package_depends_on_every_library_the_program_links_and_its_font(package, root):
    program = root / "usr/bin/Zorvanta"
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", run(["readelf", "-d", program]))
    assert "libQt6Widgets.so.6" in needed
    resolved = dict(re.findall(r"^\s*(\S+) => (/\S+)", run(["ldd", program]), re.MULTILINE))
    wanted = depends(package)
    for soname in needed:
        owners = owning_packages(resolved[soname])
        assert owners, soname
        assert owners & wanted, f"{soname} comes from {owners}, not in Depends {sorted(wanted)}"
    assert "fonts-dejavu-core" in wanted, "the clues are written in DejaVu Sans"
    for name in wanted:  # real packages, the ones this machine runs the program with
        assert "install ok installed" in run(["dpkg-query", "-W", "-f", "${Status}\n", name]).splitlines(), name


def test_the_entry_the_metainfo_and_the_icons_share_one_id(root, app_id, entry):
    assert entry["Type"] == "Application"
    assert entry["Icon"] == app_id
    component = ET.parse(root / f"usr/share/metainfo/{app_id}.metainfo.xml").getroot()
    assert component.get("type") == "desktop-application"
    assert component.findtext("id") == app_id
    launchable = component.find("launchable")
    assert (launchable.get("type"), launchable.text) == ("desktop-id", f"{app_id}.desktop")
    assert component.findtext("provides/binary") == "Zorvanta"


def hicolor_directories():
    theme = ini(HICOLOR_INDEX)
    return theme, theme["Icon Theme"]["Directories"].split(",")


def artwork_scaled(size):
    """The 32 x 32 artwork scaled by whole source pixels, transparent pixels as (0, 0, 0, 0)."""
    art = Image.open(RESOURCES / "MAINICON.ico").convert("RGBA")
    assert art.size == (32, 32)
    return [clear(art.getpixel(((2 * x + 1) * 32 // (2 * size), (2 * y + 1) * 32 // (2 * size))))
            for y in range(size) for x in range(size)]


def clear(pixel):
    return (0, 0, 0, 0) if pixel[3] == 0 else pixel


@pytest.mark.parametrize("size", ICON_SIZES)
def test_each_icon_is_the_artwork_where_the_hicolor_theme_looks(root, entry, size):
    theme, directories = hicolor_directories()
    directory = f"{size}x{size}/apps"
    assert directory in directories
    assert int(theme[directory]["Size"]) == size
    assert theme[directory]["Context"] == "Applications"
    icon = Image.open(root / "usr/share/icons/hicolor" / directory / f"{entry['Icon']}.png")
    assert icon.format == "PNG"
    assert icon.size == (size, size)
    assert [clear(p) for p in icon.convert("RGBA").getdata()] == artwork_scaled(size)


def start_from_entry(desktop, launch, root, entry):
    """Starts the entry's Exec as a launcher does, with the package's bin/ on PATH."""
    args = [a for a in shlex.split(entry["Exec"]) if not re.fullmatch(r"%[fFuUdDnNickvm]", a)]
    assert args == ["Zorvanta"]
    desktop.env["PATH"] = f"{root / 'usr/bin'}:{desktop.env.get('PATH', '/usr/bin:/bin')}"
    desktop.env["XDG_DATA_DIRS"] = f"{root / 'usr/share'}:/usr/local/share:/usr/share"
    return launch(args[0])


def wm_class(desktop, window):
    out = desktop.run(["xprop", "-id", window, "WM_CLASS"]).stdout
    match = re.search(r'WM_CLASS\(STRING\) = "([^"]*)", "([^"]*)"', out)
    assert match, out
    return match.groups()


def test_the_installed_program_starts_from_its_entry_with_the_entrys_wm_class(desktop, launch, root, entry):
    program = start_from_entry(desktop, launch, root, entry)
    assert os.path.realpath(f"/proc/{program.proc.pid}/exe") == os.path.realpath(root / "usr/bin/Zorvanta")
    instance, window_class = wm_class(desktop, program.window)
    assert window_class == entry["StartupWMClass"]
    assert instance == "Zorvanta"
    assert program.proc.poll() is None


def test_screenshot_for_the_readme(desktop, launch, root, entry):
    """With ZORVANTA_SCREENSHOT=path, draws a little house with the installed
    program and saves the window there (docs/screenshot.png is made so)."""
    target = os.environ.get("ZORVANTA_SCREENSHOT")
    if not target:
        pytest.skip("ZORVANTA_SCREENSHOT is not set")
    program = start_from_entry(desktop, launch, root, entry)
    walls = ["Left"] * 30 + ["Down"] * 50 + ["Right"] * 60 + ["Up"] * 50 + ["Left"] * 60
    roof = ["Up", "Right"] * 30 + ["Down", "Right"] * 30
    door = ["Down"] * 50 + ["Left"] * 24 + ["Up"] * 30 + ["Left"] * 12 + ["Down"] * 30
    program.keys(*walls, *roof, *door, delay=4)
    # The door's last stroke, down from (141, 123) on the screen.
    image = program.wait_for_picture(lambda image: GREY in [surface_pixel(image, x, 140) for x in range(138, 145)],
                                     what="the house drawn")
    image.save(target)
    assert Image.open(target).size == WINDOW_SIZE
