#pragma once

#include <string>

namespace brenmar {

// The file that `cmake --install` and the Debian package put among the installed program's
// read-only data: this copy was installed, and nothing may be written where it lives.
inline constexpr const char* InstalledCopyMarker = "BrenmarWhois.installed";

// Where the program finds the files it reads. An installed copy runs from PREFIX/bin: what it
// ships (the starter list, the RDAP bootstrap snapshot) is in PREFIX/share/brenmarwhois, and
// what an administrator adds for every user (a site logo "mark.bmp", a site starter list) in
// /etc/brenmarwhois, or PREFIX/etc/brenmarwhois below any prefix but /usr. A portable copy (the
// build tree, a folder the user unpacked) has all of them beside its executable.
struct ProgramFiles {
    bool installed = false;
    // Each ends with "/".
    std::string shipped;
    std::string site;
};

ProgramFiles FindProgramFiles();

// The starter list "Brenmar.LST": the administrator's when there is one, else the shipped one.
std::string StarterListPath();
// The logo "mark.bmp" that replaces the designed one in both windows, when it is there.
std::string LogoPath();

} // namespace brenmar
