"""The toy as a user sees it from outside, in one place for the end-to-end
tests, the package test, the soak test and the whole-process benchmark: its
colours, the geometry of its window and its command menu."""

SILVER = (192, 192, 192)  # the clean screen
GREY = (128, 128, 128)    # the pen
BLACK = (0, 0, 0)         # the margin and the clue text

WINDOW_SIZE = (401, 328)
SURFACE = (53, 53)  # the sketch surface's top-left in the window
SURFACE_SIZE = (295, 207)
CENTRE = (147, 103)  # where the pen starts, in surface pixels
MENU_BUTTON = (200, 290)  # the middle of the Menu button, in the window
# The frame's pictures (resources/NAME.bmp) in painting order, each with its
# top-left in the window; the sketch surface is painted after ImgLeft.
FRAME_PICTURES = (("ImgTop", 3, 3), ("ImgLeft", 3, 53), ("ImgBottom", 3, 260), ("ImgRight", 348, 53),
                  ("ImgMenu", 170, 279))
MENU_BUTTON_RECT = (170, 279, 61, 23)  # the Menu button's left, top, width and height

# The command menu, top to bottom.
MENU = ("Help", "Copy", "Clear", "Tutorial #1", "Tutorial #2", "Exit")
HELP, COPY, CLEAR, TUTORIAL1, TUTORIAL2, EXIT = range(len(MENU))


def surface_pixel(image, x, y):
    """A sketch-surface pixel of a picture of the window."""
    return image.getpixel((SURFACE[0] + x, SURFACE[1] + y))


def hex_colour(rgb):
    return "%02x%02x%02x" % rgb


def second_clue_written(image):
    """Help's second line of clues stands on the screen (black text on silver)."""
    return BLACK in {surface_pixel(image, x, y) for x in range(5, 90) for y in range(35, 51)}
