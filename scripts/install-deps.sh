#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need, when any is missing.
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config clang clang-format libclang-rt-14-dev
    qt6-base-dev qt6-base-dev-tools qt6-l10n-tools qt6-translations-l10n qt6-gtk-platformtheme libgl-dev
    googletest libgtest-dev libbenchmark-dev
    # RDAP: JSON answers and bootstrap files, IDN names, the test CA and certificates.
    nlohmann-json3-dev libidn2-dev openssl
    fonts-ipafont-gothic locales xvfb xauth xdotool xclip x11-utils imagemagick whois python3
    qt6-wayland
    # A screen reader's view of the program: AT-SPI on a D-Bus session of the test's own.
    python3-pyatspi at-spi2-core dbus-daemon
    # Building and checking the Debian package.
    dpkg-dev debhelper devscripts ccache man-db file lintian appstream desktop-file-utils
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# The tests also run under a Japanese locale.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP.utf8$'; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo sed -i 's/^# *ja_JP.UTF-8 UTF-8/ja_JP.UTF-8 UTF-8/' /etc/locale.gen
    $sudo locale-gen >/dev/null
fi
