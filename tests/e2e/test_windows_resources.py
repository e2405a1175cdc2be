"""What Windows and its Explorer read from Zorvanta.exe without running it,
read back with wrestool (icoutils): the icon at every size Windows shows it,
the version resource and the application manifest."""

import io
import re
import shutil
import struct
import subprocess
import xml.etree.ElementTree as ElementTree

import pytest
from PIL import Image

from conftest import RESOURCES, WIN32_EXE
from icons import clear, icon_as_drawn

pytestmark = [
    pytest.mark.skipif(not WIN32_EXE, reason="a check of Zorvanta.exe, which ZORVANTA_WIN32_EXE names"),
    pytest.mark.skipif(not shutil.which("wrestool"), reason="wrestool (icoutils) is not installed"),
]

ROOT = RESOURCES.parent
WINDOWS_ICON_SIZES = (16, 20, 24, 32, 40, 48, 64, 256)
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


def resource(kind, name, raw=True):
    args = ["wrestool", "-x", f"--type={kind}", f"--name={name}", *(["--raw"] if raw else []), WIN32_EXE]
    data = subprocess.run(args, check=True, capture_output=True).stdout
    assert data, f"no resource of type {kind} named {name}"
    return data


def version():
    """The version as the Debian changelog, the one place of it, says: 1.0.0 of "1.0.0-1"."""
    with open(ROOT / "debian" / "changelog") as changelog:
        return re.match(r"\S+ \(([^)-]+)", changelog.readline()).group(1)


# ---------------------------------------------------------------- the icon

def icon_images():
    """MAINICON as wrestool writes it out, an .ico file: (width, bits, bytes) of each image."""
    ico = resource(RT_GROUP_ICON, "MAINICON", raw=False)
    reserved, kind, count = struct.unpack_from("<HHH", ico)
    assert (reserved, kind) == (0, 1)
    images = []
    for i in range(count):
        width, height, colours, _, planes, bits, size, offset = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * i)
        assert width == height and planes == 1
        images.append((width or 256, bits, ico[offset:offset + size]))
    return images


def dib_pixels(image, size):
    """A 32-bit icon image's RGBA pixels, top row first, with its AND mask."""
    header = struct.unpack_from("<IiiHHI", image)
    assert header == (40, size, 2 * size, 1, 32, 0), "a BITMAPINFOHEADER of twice the height, 32 bits, BI_RGB"
    colour, stride = image[40:40 + 4 * size * size], (size + 31) // 32 * 4
    mask = image[40 + 4 * size * size:]
    assert len(mask) == stride * size
    pixels, masked = [], []
    for y in range(size):
        row = size - 1 - y  # stored bottom-up
        for x in range(size):
            b, g, r, a = colour[4 * (row * size + x):4 * (row * size + x) + 4]
            pixels.append(clear((r, g, b, a)))
            masked.append(bool(mask[row * stride + x // 8] & (0x80 >> x % 8)))
    assert masked == [p[3] == 0 for p in pixels], "the AND mask marks the transparent pixels"
    return pixels


def test_the_icon_keeps_its_drawn_16_colour_image_and_has_every_size_at_32_bits(tmp_path):
    expected = [(32, 4)] + [(n, 32) for n in WINDOWS_ICON_SIZES]
    ico = tmp_path / "MAINICON.ico"
    ico.write_bytes(resource(RT_GROUP_ICON, "MAINICON", raw=False))
    listed = subprocess.run(["icotool", "-l", str(ico)], check=True, capture_output=True, text=True).stdout
    assert [(int(width), int(bits)) for width, bits in re.findall(r"--width=(\d+) .*--bit-depth=(\d+)", listed)
            ] == expected, listed
    images = icon_images()
    assert [(width, bits) for width, bits, _ in images] == expected
    drawn = (RESOURCES / "MAINICON.ico").read_bytes()
    assert images[0][2] == drawn[22:], "the 32 x 32 16-colour image, byte for byte"


@pytest.mark.parametrize("size", WINDOWS_ICON_SIZES)
def test_each_size_is_drawn_or_a_whole_number_scale_of_a_drawn_one(size):
    (image,) = [data for width, bits, data in icon_images() if width == size and bits == 32]
    if size == 256:
        assert image.startswith(b"\x89PNG\r\n\x1a\n"), "the large icon as PNG"
        pixels = [clear(p) for p in Image.open(io.BytesIO(image)).convert("RGBA").getdata()]
    else:
        pixels = dib_pixels(image, size)
    assert pixels == icon_as_drawn(size)


# ---------------------------------------------------------------- version

def version_strings(data):
    """The StringFileInfo values of a VS_VERSIONINFO, and its fixed file and product versions."""
    def node(at):
        length, value_length, kind = struct.unpack_from("<HHH", data, at)
        end = data.index(b"\0\0", at + 6)
        while (end - at) % 2:
            end = data.index(b"\0\0", end + 1)
        key = data[at + 6:end].decode("utf-16-le")
        value_at = (end + 2 + 3) & ~3
        return at + length, key, value_at, value_length, kind

    end, key, value_at, value_length, _ = node(0)
    assert key == "VS_VERSION_INFO"
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIIIII", data, value_at)
    assert signature == 0xFEEF04BD
    strings = {}

    def walk(at, stop):
        while at < stop:
            next_at, key, value_at, value_length, kind = node(at)
            if kind == 1 and value_length and key not in ("StringFileInfo", "VarFileInfo"):
                strings[key] = data[value_at:value_at + 2 * value_length].decode("utf-16-le").rstrip("\0")
            children = (value_at + (2 * value_length if kind == 1 else value_length) + 3) & ~3
            if children < next_at:
                walk(children, next_at)
            at = (next_at + 3) & ~3

    walk((value_at + value_length + 3) & ~3, end)
    versions = [(ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF) for ms, ls in ((file_ms, file_ls), (product_ms, product_ls))]
    return strings, versions


def test_the_version_resource_names_the_program_its_makers_and_its_version():
    strings, versions = version_strings(resource(RT_VERSION, 1))
    copyright_line = next(line for line in (ROOT / "LICENSE").read_text().splitlines() if line.startswith("Copyright"))
    assert strings == {
        "CompanyName": "The Zorvanta developers",
        "FileDescription": "A small drawing toy",
        "FileVersion": version(),
        "InternalName": "Zorvanta",
        "LegalCopyright": copyright_line,
        "OriginalFilename": "Zorvanta.exe",
        "ProductName": "Zorvanta",
        "ProductVersion": version(),
    }
    numbers = tuple(int(part) for part in version().split(".")) + (0,)
    assert versions == [numbers, numbers]


# ---------------------------------------------------------------- manifest

NS = {"asm1": "urn:schemas-microsoft-com:asm.v1", "asm3": "urn:schemas-microsoft-com:asm.v3",
      "compat": "urn:schemas-microsoft-com:compatibility.v1",
      "ws2005": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
      "ws2016": "http://schemas.microsoft.com/SMI/2016/WindowsSettings"}
SUPPORTED_OS = {"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # Windows 7
                "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # Windows 8
                "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # Windows 8.1
                "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}  # Windows 10 and 11


def test_the_manifest_asks_for_windows_7_to_11_common_controls_6_and_per_monitor_dpi_awareness():
    manifest = ElementTree.fromstring(resource(RT_MANIFEST, 1))
    identity = manifest.find("asm1:assemblyIdentity", NS)
    assert identity.get("version") == version() + ".0" and identity.get("processorArchitecture") == "x86"
    assert {os.get("Id") for os in manifest.iterfind("compat:compatibility/compat:application/compat:supportedOS",
                                                     NS)} == SUPPORTED_OS
    controls = manifest.find("asm1:dependency/asm1:dependentAssembly/asm1:assemblyIdentity", NS)
    assert (controls.get("name"), controls.get("version"), controls.get("publicKeyToken")) == (
        "Microsoft.Windows.Common-Controls", "6.0.0.0", "6595b64144ccf1df")
    settings = manifest.find("asm3:application/asm3:windowsSettings", NS)
    assert settings.find("ws2005:dpiAware", NS).text == "true/pm", "system-aware, per-monitor on 8.1"
    awareness = [part.strip() for part in settings.find("ws2016:dpiAwareness", NS).text.split(",")]
    assert awareness == ["PerMonitorV2", "PerMonitor"]
    level = manifest.find("asm3:trustInfo/asm3:security/asm3:requestedPrivileges/asm3:requestedExecutionLevel", NS)
    assert level.get("level") == "asInvoker"
