"""The main window's server box as a user reaches it under Xvfb."""

# The brown of the paint brush's handle on the add button.
BRUSH_HANDLE = (0x9C, 0x63, 0x34)


def add_button(x, window):
    """Where the add button is in the window: its place follows the widths of the menu captions,
    which follow the fonts of the locale, so it is found by its picture."""
    ppm = x.run("import", "-window", window, "-depth", "8", "ppm:-").stdout
    fields = ppm.split(maxsplit=4)  # P6, width, height, maximum, pixels
    width, height, pixels = int(fields[1]), int(fields[2]), fields[4]
    found = [(i % width, i // width) for i in range(min(height, 40) * width)
             if all(abs(pixels[3 * i + c] - BRUSH_HANDLE[c]) <= 8 for c in range(3))]
    if not found:
        return None
    return (sum(p[0] for p in found) // len(found), sum(p[1] for p in found) // len(found))


def add_server(x, window, name):
    """Types `name` into the server box (the focus starts in the pane; Tab reaches the box) and
    clicks the add button. False when the button was not found."""
    x.key("Tab", "ctrl+a")
    x.type(name)
    button = add_button(x, window)
    if button is None:
        return False
    x.run("xdotool", "mousemove", "--window", window, *map(str, button), "click", "1")
    return True
