#pragma once

namespace brenmar {

// Lets screen readers read and edit the output pane as text, through Qt's accessibility text
// interfaces. Installing it more than once does nothing.
void InstallPaneAccessibility();

} // namespace brenmar
