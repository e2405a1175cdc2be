"""The Debian package as a packager builds it and a user gets it: the source
package and the binary package built by dpkg-source and dpkg-buildpackage in
a throw-away copy of the source tree (both write beside the tree they build),
checked by lintian at its most pedantic, the binary package unpacked into a
throw-away root (dpkg-deb -x, so the test needs no root and leaves the
machine's own packages alone), and the program started from a shell and, as a
launcher does, from its desktop entry, on a real X desktop."""

import configparser
import gzip
import os
import pathlib
import re
import shlex
import shutil
import subprocess
import xml.etree.ElementTree as ET

import pytest
from PIL import Image

from changelog import changelog_date, changelog_version
from desktop import ProgramWindow, wait_until
from icons import ICON_SIZES, clear, icon_as_drawn, window_icons
from toy import GREY, WINDOW_SIZE, surface_pixel

SOURCE = pathlib.Path(__file__).resolve().parents[2]
HICOLOR_INDEX = pathlib.Path("/usr/share/icons/hicolor/index.theme")
# Notes of appstreamcli validate --pedantic that stay, each with its reason.
EXPLAINED_APPSTREAM_NOTES = {
    "cid-contains-uppercase-letter":
        "the id is io.github.<owner>.<repository>, and the repository is named Zorvanta; the desktop entry, the "
        "icon and the program's desktop file name carry the same id, and the specification allows it",
}


def run(args, **kwargs):
    return subprocess.run([str(a) for a in args], check=True, capture_output=True, text=True, **kwargs).stdout


def copy_source_tree(target):
    """The files of the working tree that git knows or would add, as they are now."""
    files = run(["git", "-C", SOURCE, "ls-files", "-z", "--cached", "--others", "--exclude-standard"]).split("\0")
    for name in filter(None, files):
        if (SOURCE / name).is_file():
            (target / name).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(SOURCE / name, target / name)


class Built:
    """What dpkg-source and dpkg-buildpackage left beside the copied tree."""

    def __init__(self, out, log):
        self.out, self.log = out, log

    def one(self, pattern):
        found = list(self.out.glob(pattern))
        assert len(found) == 1, found
        return found[0]


@pytest.fixture(scope="module")
def built(tmp_path_factory):
    out = tmp_path_factory.mktemp("package")
    tree = out / f"zorvanta-{changelog_version()}"
    copy_source_tree(tree)
    run(["dpkg-source", "--build", tree.name], cwd=out)
    env = dict(os.environ, DEB_BUILD_OPTIONS=os.environ.get("DEB_BUILD_OPTIONS", f"parallel={os.cpu_count()}"))
    result = subprocess.run(["dpkg-buildpackage", "-us", "-uc", "-b"], cwd=tree, env=env, capture_output=True,
                            text=True)
    (out / "build.log").write_text(result.stdout + result.stderr)
    assert result.returncode == 0, (result.stdout + result.stderr)[-4000:]
    return Built(out, result.stdout + result.stderr)


@pytest.fixture(scope="module")
def package(built):
    return built.one("zorvanta_*.deb")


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


@pytest.fixture(scope="module")
def metainfo(root, app_id):
    return ET.parse(root / f"usr/share/metainfo/{app_id}.metainfo.xml").getroot()


def lintian_tags(target):
    """(severity letter, tag, the whole line) of every tag lintian shows, overridden ones as 'O'."""
    out = subprocess.run(["lintian", "--pedantic", "--display-experimental", "--display-info", "--show-overrides",
                          target], capture_output=True, text=True).stdout
    return [(m.group(1), m.group(2), line) for line in out.splitlines()
            if (m := re.match(r"([EWIPXO]): \S+(?: \S+)?: (\S+)", line))]


def severity(tag):
    return run(["lintian-explain-tags", tag]).lstrip("N:\n ").split(":", 1)[0]


def overrides_with_reasons(package_tree):
    """Overridden tags, each with the comment above it in its overrides file."""
    reasons = {}
    for path in package_tree.glob("debian/*lintian-overrides"):
        comment = ""
        for line in path.read_text().splitlines():
            if line.startswith("#"):
                comment += line
            elif line.strip():
                reasons[line.split(":")[-1].split()[0]] = comment
                comment = ""
    return reasons


@pytest.mark.parametrize("what", ["binary", "source"])
def test_lintian_at_its_most_pedantic_finds_nothing_left_unexplained(built, what):
    target = built.one("*.changes" if what == "binary" else "*.dsc")
    tags = lintian_tags(target)
    shown = [line for letter, _, line in tags if letter != "O"]
    assert not shown, "\n".join(shown)
    reasons = overrides_with_reasons(built.one("zorvanta-*/"))
    for _, tag, line in (t for t in tags if t[0] == "O"):
        assert severity(tag) in ("I", "P"), f"an error or warning is overridden, not mended: {line}"
        assert reasons.get(tag), f"no reason given for the override: {line}"


def test_the_package_is_a_described_debian_games_package(package):
    assert field(package, "Package") == "zorvanta"
    assert field(package, "Version") == changelog_version()
    assert field(package, "Architecture") == run(["dpkg", "--print-architecture"]).strip()
    assert field(package, "Section") == "games"
    assert field(package, "Priority") == "optional"
    assert re.fullmatch(r"[^<>]+ <[^@<>\s]+@[^@<>\s]+>", field(package, "Maintainer"))
    assert field(package, "Homepage").startswith("https://")
    summary, *long_text = field(package, "Description").splitlines()
    assert "drawing toy" in summary
    assert "arrow keys" in " ".join(long_text)


def test_the_package_holds_the_program_its_entry_icons_metainfo_manual_and_papers(package, app_id):
    files = {line.split()[-1].removeprefix(".") for line in run(["dpkg-deb", "-c", package]).splitlines()
             if line.startswith("-")}
    assert files == {
        "/usr/games/Zorvanta",
        f"/usr/share/applications/{app_id}.desktop",
        f"/usr/share/metainfo/{app_id}.metainfo.xml",
        *(f"/usr/share/icons/hicolor/{n}x{n}/apps/{app_id}.png" for n in ICON_SIZES),
        "/usr/share/man/man6/Zorvanta.6.gz",
        "/usr/share/doc/zorvanta/copyright",
        "/usr/share/doc/zorvanta/changelog.gz",
    }


def test_the_program_is_a_hardened_stripped_release_build(built, root):
    program = root / "usr/games/Zorvanta"
    header, dynamic, segments, sections, symbols = (
        run(["readelf", option, "-W", program]) for option in ("-h", "-d", "-l", "-S", "--dyn-syms"))
    assert re.search(r"Type:\s+DYN", header), "position-independent"
    assert re.search(r"FLAGS_1.*\bNOW\b.*\bPIE\b", dynamic) and "BIND_NOW" in dynamic, "bound at start-up"
    assert "GNU_RELRO" in segments, "read-only relocations"
    assert "__stack_chk_fail" in symbols, "stack protector"
    assert re.search(r"__\w+_chk@", symbols), "fortified functions"
    assert ".comment" not in sections and ".symtab" not in sections, "stripped"
    # The program's own sources were compiled with Debian's flags and as a release.
    compiles = [line for line in built.log.splitlines() if re.search(r"c\+\+ .* -c \S+/src/\S+\.cpp$", line)]
    assert compiles
    for line in compiles:
        for flag in ("-D_FORTIFY_SOURCE=2", "-fstack-protector-strong", "-O3", "-DNDEBUG"):
            assert flag in line.split(), (flag, line)


def licence_text(text):
    """The licence's words, whitespace and debian/copyright's paragraph marks (" .") aside."""
    return " ".join(word for word in text.split() if word != ".")


def test_the_licence_is_expat_in_machine_readable_copyright_and_the_metainfo(root, metainfo):
    copyright = (root / "usr/share/doc/zorvanta/copyright").read_text()
    paragraphs = [dict(re.findall(r"^([\w-]+):[ \t]*(.*(?:\n[ \t].*)*)", p, re.MULTILINE))
                  for p in copyright.split("\n\n")]
    assert paragraphs[0]["Format"] == "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
    files = [p for p in paragraphs if "Files" in p]
    assert [(p["Files"], p["License"]) for p in files] == [("*", "Expat")]
    standalone = next(p for p in paragraphs if "Files" not in p and p.get("License", "").startswith("Expat"))
    licence_words = standalone["License"].split("\n", 1)[1]
    upstream = (SOURCE / "LICENSE").read_text()
    assert upstream.startswith("MIT License")
    assert licence_text(upstream).endswith(" " + licence_text(licence_words)), "the same permission notice"
    assert (metainfo.findtext("project_license"), metainfo.findtext("metadata_license")) == ("MIT", "MIT")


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
    program = root / "usr/games/Zorvanta"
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


def test_the_entry_the_metainfo_and_the_icons_share_one_id(app_id, entry, metainfo):
    assert entry["Type"] == "Application"
    assert entry["Icon"] == app_id
    assert metainfo.get("type") == "desktop-application"
    assert metainfo.findtext("id") == app_id
    launchable = metainfo.find("launchable")
    assert (launchable.get("type"), launchable.text) == ("desktop-id", f"{app_id}.desktop")
    assert metainfo.findtext("provides/binary") == "Zorvanta"


def test_the_metainfo_has_the_changelogs_release_its_homepage_screenshot_and_rating(package, metainfo):
    releases = metainfo.findall("releases/release")
    assert [r.get("version") for r in releases] == [changelog_version()]
    assert releases[0].get("date") == changelog_date()
    homepage = metainfo.findtext("url[@type='homepage']")
    assert homepage == field(package, "Homepage")
    assert homepage == "https://zorvanta.github.io/Zorvanta/", "the pages of github.com/zorvanta/Zorvanta"
    images = metainfo.findall("screenshots/screenshot/image")
    assert [i.text for i in images] == [homepage + "docs/screenshot.png"]
    with Image.open(SOURCE / "docs/screenshot.png") as shot:
        assert (int(images[0].get("width")), int(images[0].get("height"))) == shot.size
    rating = metainfo.find("content_rating")
    assert rating.get("type") == "oars-1.1" and len(rating) == 0, "no content of concern"


def test_appstream_leaves_no_note_unexplained(root):
    result = subprocess.run(["appstreamcli", "validate-tree", "--pedantic", "--no-net", root / "usr"],
                            capture_output=True, text=True)
    assert result.returncode == 0, result.stdout
    notes = re.findall(r"^\s*[EWIP]: \S+: ([a-z0-9-]+)", result.stdout, re.MULTILINE)
    assert set(notes) <= set(EXPLAINED_APPSTREAM_NOTES), result.stdout


def hicolor_directories():
    theme = ini(HICOLOR_INDEX)
    return theme, theme["Icon Theme"]["Directories"].split(",")


@pytest.mark.parametrize("size", ICON_SIZES)
def test_each_icon_is_the_drawn_artwork_where_the_hicolor_theme_looks(root, entry, size):
    theme, directories = hicolor_directories()
    directory = f"{size}x{size}/apps"
    assert directory in directories
    assert int(theme[directory]["Size"]) == size
    assert theme[directory]["Context"] == "Applications"
    icon = Image.open(root / "usr/share/icons/hicolor" / directory / f"{entry['Icon']}.png")
    assert icon.format == "PNG"
    assert icon.size == (size, size)
    assert [clear(p) for p in icon.convert("RGBA").getdata()] == icon_as_drawn(size)


def debian_default_path():
    """The PATH Debian gives a user's login (login.defs ENV_PATH)."""
    match = re.search(r"^ENV_PATH\s+PATH=(\S+)", pathlib.Path("/etc/login.defs").read_text(), re.MULTILINE)
    return match.group(1).split(":")


def in_root(root, path):
    return root / pathlib.PurePosixPath(path).relative_to("/")


def test_zorvanta_starts_from_a_shell_on_debians_default_path(desktop, root):
    assert "/usr/games" in debian_default_path()
    path = ":".join(str(in_root(root, d)) for d in debian_default_path())
    with ProgramWindow(desktop, ["/bin/sh", "-c", 'PATH="$1"; exec Zorvanta', "sh", path]) as program:
        assert os.path.realpath(f"/proc/{program.proc.pid}/exe") == os.path.realpath(root / "usr/games/Zorvanta")


def start_from_entry(desktop, launch, root, entry):
    """Starts the entry's Exec as a launcher does, its program looked up in the throw-away root."""
    args = [a for a in shlex.split(entry["Exec"]) if not re.fullmatch(r"%[fFuUdDnNickvm]", a)]
    assert args == ["/usr/games/Zorvanta"], "the installed path, whatever PATH holds"
    desktop.env["XDG_DATA_DIRS"] = f"{root / 'usr/share'}:/usr/local/share:/usr/share"
    return launch(in_root(root, args[0]))


def wm_class(desktop, window):
    out = desktop.run(["xprop", "-id", window, "WM_CLASS"]).stdout
    match = re.search(r'WM_CLASS\(STRING\) = "([^"]*)", "([^"]*)"', out)
    assert match, out
    return match.groups()


def test_the_installed_program_starts_from_its_entry_and_shows_every_icon_size(desktop, launch, root, entry):
    program = start_from_entry(desktop, launch, root, entry)
    assert os.path.realpath(f"/proc/{program.proc.pid}/exe") == os.path.realpath(root / "usr/games/Zorvanta")
    instance, window_class = wm_class(desktop, program.window)
    assert window_class == entry["StartupWMClass"]
    assert instance == "Zorvanta"
    icons = wait_until(lambda: window_icons(desktop, program.window), what="the window's icons")
    assert sorted(icons) == [(n, n) for n in ICON_SIZES]
    for size in ICON_SIZES:
        installed = Image.open(root / f"usr/share/icons/hicolor/{size}x{size}/apps/{entry['Icon']}.png")
        assert icons[(size, size)] == [clear(p) for p in installed.convert("RGBA").getdata()], size
    assert program.proc.poll() is None


def test_the_manual_page_tells_what_it_is_the_keys_the_menu_and_no_options(root):
    page = root / "usr/share/man/man6/Zorvanta.6.gz"
    assert gzip.decompress(page.read_bytes()).startswith(b".TH ZORVANTA 6 ")
    text = " ".join(run(["man", "-l", "-P", "cat", page], env=dict(os.environ, MANWIDTH="300")).split())
    assert "Zorvanta - drawing toy" in text
    for words in ("Arrow keys", "F1", "Alt+F4", "Menu button", "Help", "Copy", "Clear", "Tutorial #1",
                  "Tutorial #2", "Exit", "takes no options"):
        assert words in text, words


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


def autopkgtests(tree):
    """The autopkgtest stanzas of debian/tests/control, each {field: value}."""
    text = (tree / "debian/tests/control").read_text()
    return [dict((k, " ".join(v.split())) for k, v in re.findall(r"^([\w-]+):\s*(.*(?:\n[ \t].*)*)", stanza, re.M))
            for stanza in text.split("\n\n") if stanza.strip()]


def test_the_autopkgtest_smoke_test_passes_on_the_package(built, root, tmp_path):
    """debian/tests as Debian's CI runs it (autopkgtest), here on the package unpacked into the throw-away
    root rather than installed into this machine; the test's own Depends are what this machine has."""
    tree = built.one("zorvanta-*/")
    stanzas = autopkgtests(tree)
    assert "\nTestsuite: autopkgtest\n" in built.one("*.dsc").read_text(), "Debian's CI sees the tests"
    assert [s["Tests"] for s in stanzas] == ["smoke"]
    depends = [d.strip() for d in stanzas[0]["Depends"].split(",")]
    assert depends[0] == "@", "the package's own binary"
    for name in depends[1:]:
        assert "install ok installed" in run(["dpkg-query", "-W", "-f", "${Status}\n", name]).splitlines(), name
    env = dict(os.environ, ZORVANTA_PROGRAM=str(root / "usr/games/Zorvanta"), AUTOPKGTEST_TMP=str(tmp_path))
    env.pop("DISPLAY", None)
    result = subprocess.run([tree / "debian/tests/smoke"], env=env, capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stdout + result.stderr
    assert "401 x 328, mapped" in result.stdout and "quit on Alt+F4 with status 0" in result.stdout
