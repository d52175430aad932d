#pragma once

#include "text/Text.h"

#include <optional>
#include <string>
#include <vector>

namespace brenmar {

// The window's place on the desktop, in pixels: its frame's top-left corner and its client
// area's size.
struct WindowPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximised = false;

    bool operator==(const WindowPlace&) const = default;
};

// What the user chose and finds again at the next start. Each is missing (or at its default)
// until the user has chosen it.
struct UserChoices {
    // The pane's font as the toolkit describes it (a line of code page 932 bytes), before zoom.
    std::optional<Text> paneFont;
    // The pane's zoom, a percentage of the font's size: one of ZoomSteps.
    int zoomPercent = 100;
    std::optional<WindowPlace> window;
    // The server box's text when the last query was asked.
    std::optional<Text> server;
    // The find bar's "大文字と小文字を区別する".
    bool findMatchCase = false;

    bool operator==(const UserChoices&) const = default;
};

// The zoom percentages Ctrl++ and Ctrl+- step through, smallest first; 100 is the font's own size.
inline constexpr int ZoomSteps[] = {50, 67, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300, 400};

// The next step above or below `percent` (a value between steps goes to the nearest step that
// way); the largest and smallest steps stay.
int ZoomedIn(int percent);
int ZoomedOut(int percent);

// The file form: one "name=value" line each, the list file's lines. What cannot be read (an
// unknown name, a number out of range, a line without "=") is passed over and that choice keeps
// its default, so that a hand-edited or newer file never stops the program.
UserChoices ParseUserChoices(const std::vector<Text>& lines);
std::vector<Text> FormatUserChoices(const UserChoices& choices);

} // namespace brenmar
