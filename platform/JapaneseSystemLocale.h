#pragma once

namespace brenmar {

// Makes Qt's system locale Japanese whatever LANG and LC_* say, so that what Qt's own dialogs
// format from it (file sizes and dates in the file dialog, numbers) speaks the language of the
// rest of the user interface. Qt reads the system locale once, from the environment; this
// has it read under a Japanese locale and puts the environment back, so that programs started
// from here (a web browser) and the C library's locale still follow the user's settings.
// It must run before the application object's construction, which reads the system locale
// itself: it hands `argc` back so that it can run in the application object's base initialiser.
int& MakeSystemLocaleJapanese(int& argc);

} // namespace brenmar
