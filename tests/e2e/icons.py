"""The program's icon as the desktop gets it: as drawn (resources/), at every
size of the hicolor theme and of Windows, and as a window offers it in
_NET_WM_ICON."""

from PIL import Image

from conftest import RESOURCES

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# The icon as drawn, by size; every other size is one of these scaled up.
DRAWN_ICONS = {16: "Icon16.ico", 20: "Icon20.ico", 22: "Icon22.ico", 24: "Icon24.ico", 32: "MAINICON.ico"}


def clear(pixel):
    """An RGBA pixel, every transparent one as (0, 0, 0, 0)."""
    return (0, 0, 0, 0) if pixel[3] == 0 else pixel


def icon_as_drawn(size):
    """The icon at a size as RGBA pixels: the largest drawn one whose size
    divides it, each of its pixels a square block."""
    drawn = max(n for n in DRAWN_ICONS if size % n == 0)
    art = Image.open(RESOURCES / DRAWN_ICONS[drawn]).convert("RGBA")
    assert art.size == (drawn, drawn)
    scale = size // drawn
    return [clear(art.getpixel((x // scale, y // scale))) for y in range(size) for x in range(size)]


def window_icons(desktop, window):
    """_NET_WM_ICON's pictures by (width, height), as RGBA pixels; None while it has none."""
    out = desktop.run(["xprop", "-len", "100000000", "-notype", "-id", window, "-f", "_NET_WM_ICON", "32c",
                       "_NET_WM_ICON"]).stdout
    if "=" not in out:
        return None
    words = [int(w) for w in out.split("=", 1)[1].replace(",", " ").split()]
    icons = {}
    while words:
        width, height, words = words[0], words[1], words[2:]
        argb, words = words[:width * height], words[width * height:]
        icons[(width, height)] = [clear((w >> 16 & 255, w >> 8 & 255, w & 255, w >> 24)) for w in argb]
    return icons
