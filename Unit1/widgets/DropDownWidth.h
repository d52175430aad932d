#pragma once

class QComboBox;

namespace brenmar {

// Keeps the drop-down list of `box` as wide as its widest entry, however narrow the box, from
// now on and as entries come and go.
void KeepDropDownAsWideAsEntries(QComboBox& box);

} // namespace brenmar
