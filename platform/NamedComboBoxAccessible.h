#pragma once

namespace brenmar {

// An editable combo box given a name of its own is known to screen readers by that name, with
// its text as its value; the toolkit would name it by its text on this platform, and the user
// would hear the host name without hearing what the box is for. A box without a name keeps
// its text as its name. Installing it again changes nothing; it holds for boxes made after it.
void InstallNamedComboBoxAccessibility();

} // namespace brenmar
