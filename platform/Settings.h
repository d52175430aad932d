#pragma once

namespace brenmar {

// The maker's web address: the main window's logo hint, opened by a click on either logo.
inline constexpr const char* MakerWebAddress = "https://brenmar.example.com/";
// The maker's second web address: the About window's logo tooltip.
inline constexpr const char* MakerSecondWebAddress = "https://www.example.org/brenmar/";
// The server box's text at start: JPNIC's whois service.
inline constexpr const char* DefaultWhoisServer = "whois.nic.ad.jp";
inline constexpr const char* ProductName = "BrenmarWhois";
// The name of the installed desktop entry, by which a Wayland desktop finds the window's icon.
inline constexpr const char* DesktopEntryId = "com.example.brenmar.BrenmarWhois";

} // namespace brenmar
