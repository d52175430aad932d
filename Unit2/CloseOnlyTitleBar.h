#pragma once

class QDialog;

namespace brenmar {

// On Wayland Qt draws a window's title bar itself, with minimise and maximise buttons whatever
// the window's flags ask for. There, a window that asks for its close button only is given a
// title bar of its own instead: frameless, with a strip at the top that shows the title and a
// close button and moves the window when dragged; the window grows by the strip and everything
// in it moves down. Elsewhere the window manager's frame honours the flags and nothing changes.
// Call it once the window's controls are laid out.
void UseCloseOnlyTitleBar(QDialog& window, bool titleBarDrawnByQt);

// Whether Qt draws the windows' title bars on this platform (Wayland's client-side decorations).
bool TitleBarsDrawnByQt();

} // namespace brenmar
