#pragma once

namespace brenmar {

// The program's start-up on a prepared application object: creates the main window, then the
// About window, hidden; runs the message loop until the main window is closed; destroys both.
// An error while the windows are made is shown and ends the program, with no window shown.
// Returns the program's exit code, which is always 0.
int RunBrenmarWhois();

} // namespace brenmar
