#pragma once

namespace brenmar {

// Makes every logo known to screen readers as a link that can be followed, as a click on it
// does. Installing it again changes nothing.
void InstallLogoAccessibility();

} // namespace brenmar
