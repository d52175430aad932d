#!/usr/bin/env bash
# Builds the Debian package from a configured build folder and checks it: its contents, its
# licence, its declared dependencies, the desktop entry and AppStream metadata inside it, and
# lintian (hardening included). With --install it also installs the package with apt-get, starts
# the installed program as root under Xvfb, adds a server and checks that nothing was written
# under /usr and that every Qt plugin the program loaded comes from a package it depends on,
# then purges the package and checks that nothing of it is left (for a throw-away machine such
# as CI's; needs root).
# Usage: scripts/package-check.sh [BUILD_DIR] [--install]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
install=no
for arg in "$@"; do
    case "$arg" in
    --install) install=yes ;;
    *) build="$(cd "$arg" && pwd)" ;;
    esac
done

fail() {
    echo "package-check: $*" >&2
    exit 1
}

cmake --build "$build" -j"$(nproc)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb="$(ls "$out"/brenmarwhois_*.deb)"
echo "package-check: built $(basename "$deb")"

contents="$(dpkg-deb --contents "$deb")"
id=com.example.brenmar.BrenmarWhois
for path in ./usr/lib/brenmarwhois/BrenmarWhois "./usr/bin/BrenmarWhois -> ../lib/brenmarwhois/BrenmarWhois" \
    ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/brenmarwhois.svg \
    ./usr/share/doc/brenmarwhois/copyright ./usr/share/doc/brenmarwhois/changelog.Debian.gz \
    ./usr/share/man/man1/BrenmarWhois.1.gz ./usr/share/man/ja/man1/BrenmarWhois.1.gz \
    ./usr/lib/brenmarwhois/BrenmarWhois.installed; do
    grep -qF -- "$path" <<<"$contents" || fail "the package lacks $path"
done
for size in 16 22 24 32 48 64 128 256; do
    grep -qF "./usr/share/icons/hicolor/${size}x${size}/apps/brenmarwhois.png" <<<"$contents" ||
        fail "the package lacks the ${size}x${size} icon"
done
# The starter server list goes beside the executable when the build has one.
if [ -e "$build/app/Brenmar.LST" ]; then
    grep -qF ./usr/lib/brenmarwhois/Brenmar.LST <<<"$contents" || fail "the package lacks Brenmar.LST"
fi
# The tables 自動 reads beside IANA's bootstrap files.
for table in rdap/dns.json autoquery/tld-whois.txt autoquery/rdap-supplement.txt autoquery/jpnic-space.txt; do
    grep -qF "./usr/lib/brenmarwhois/$table" <<<"$contents" || fail "the package lacks $table"
done

depends="$(dpkg-deb --field "$deb" Depends)"
echo "package-check: Depends: $depends"
for package in libqt6widgets6 libqt6gui6 libqt6core6 libqt6network6 qt6-wayland \
    "fonts-ipafont-gothic | fonts-noto-cjk" ca-certificates; do
    grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package"
done
# The X11 platform plugin is in libqt6gui6; qt6-qpa-plugins holds only plugins it never loads.
! grep -q qt6-qpa-plugins <<<"$depends" || fail "Depends names qt6-qpa-plugins"
[ "$(dpkg-deb --field "$deb" Recommends)" = "xdg-utils, qt6-translations-l10n" ] ||
    fail "Recommends is not xdg-utils, qt6-translations-l10n"
[ "$(dpkg-deb --field "$deb" Suggests)" = "fcitx5-frontend-qt6 | ibus" ] ||
    fail "Suggests is not fcitx5-frontend-qt6 | ibus"

unpacked="$out/unpacked"
dpkg-deb --extract "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/$id.desktop"
metainfo="$unpacked/usr/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net --strict "$metainfo"
# Pedantic too, but for the capital letters of the id, which desktops know the program by.
pedantic="$(appstreamcli validate --no-net --pedantic "$metainfo" | grep -E '^[EWIP]: ' || true)"
if grep -v 'cid-contains-uppercase-letter' <<<"$pedantic" | grep -q .; then
    fail "appstreamcli --pedantic: $pedantic"
fi
# The licence: MIT for every file in the machine-readable copyright file, and in the metadata.
copyright="$unpacked/usr/share/doc/brenmarwhois/copyright"
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright" ||
    fail "the copyright file is not machine-readable"
grep -A2 -x 'Files: \*' "$copyright" | grep -qx 'License: MIT' || fail "copyright: Files: * is not MIT"
grep -qx 'License: MIT' "$copyright" || fail "copyright lacks the MIT licence text"
grep -qF '<project_license>MIT</project_license>' "$metainfo" || fail "the metadata names no licence"
grep -qF 'Exec="/usr/bin/BrenmarWhois"' "$unpacked/usr/share/applications/$id.desktop" ||
    fail "the desktop entry does not start /usr/bin/BrenmarWhois"

# lintian refuses errors and any hardening tag; other warnings are shown.
lintian --fail-on error --pedantic --display-info "$deb" | tee "$out/lintian.txt"
! grep -q 'hardening-' "$out/lintian.txt" || fail "lintian finds the build unhardened"

if [ "$install" = yes ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
    # Run as root, the installed program writes nothing under /usr: the added server goes to
    # root's configuration folder.
    stamp="$out/stamp"
    touch "$stamp"
    sleep 1
    home="$out/home"
    mkdir "$home"
    python3 "$root/scripts/run-installed.py" /usr/bin/BrenmarWhois "$home" "$out/plugins"
    written="$(find /usr -xdev \( -newer "$stamp" -o -cnewer "$stamp" \) -print)"
    [ -z "$written" ] || fail "the program run as root wrote under /usr: $written"
    # Every Qt plugin it loaded comes from a package it depends on, recursively.
    closure="$(apt-cache depends --recurse --important brenmarwhois | grep -v '^ ' | sort -u)"
    [ -s "$out/plugins" ] || fail "no Qt plugin was seen loaded"
    while read -r plugin; do
        package="$(dpkg -S "$plugin" | cut -d: -f1)"
        grep -qx "$package" <<<"$closure" || fail "$plugin comes from $package, not a dependency"
        echo "package-check: loaded $plugin from $package, a dependency"
    done <"$out/plugins"
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq brenmarwhois >/dev/null
    [ ! -e /usr/lib/brenmarwhois ] || fail "purge left /usr/lib/brenmarwhois"
    echo "package-check: purge left nothing"
fi
echo "package-check: all checks passed"
