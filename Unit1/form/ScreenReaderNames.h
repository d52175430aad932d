#pragma once

namespace brenmar {

class TZirerForm;

// Gives every control of the main window the name and description a screen reader reads out,
// in Japanese like the rest of the window. Controls that show a text of their own (the menu and
// edit buttons, the status bar) keep it as their name.
void NameForScreenReaders(TZirerForm& form);

} // namespace brenmar
