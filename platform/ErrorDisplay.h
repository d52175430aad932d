#pragma once

#include <exception>
#include <functional>

namespace brenmar {

// The application's error display: a modal message box with the error icon and OK, its text
// the message (with "." added by the usual rule), its caption the application title.
void ShowException(const std::exception& error);

// Runs one event handler; an exception leaving it is shown (EAbort silently) and the loop goes
// on. Every entry from the event loop into program code goes through here.
void GuardEvent(const std::function<void()>& handler);

} // namespace brenmar
