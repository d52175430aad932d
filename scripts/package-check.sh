#!/usr/bin/env bash
# Builds the Debian package from a configured build folder and checks it: its contents, its
# declared dependencies, the desktop entry and AppStream metadata inside it, and lintian.
# With --install it also installs the package with apt-get and starts the installed program
# under Xvfb (for a throw-away machine such as CI's; needs root).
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
    ./usr/share/doc/brenmarwhois/copyright ./usr/share/doc/brenmarwhois/changelog.Debian.gz; do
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

depends="$(dpkg-deb --field "$deb" Depends)"
echo "package-check: Depends: $depends"
for package in libqt6widgets6 libqt6gui6 libqt6core6 libqt6network6 qt6-qpa-plugins qt6-wayland fonts-ipafont-gothic \
    ca-certificates; do
    grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package"
done

unpacked="$out/unpacked"
dpkg-deb --extract "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/$id.desktop"
appstreamcli validate --no-net --strict "$unpacked/usr/share/metainfo/$id.metainfo.xml"
grep -qF 'Exec="/usr/bin/BrenmarWhois"' "$unpacked/usr/share/applications/$id.desktop" ||
    fail "the desktop entry does not start /usr/bin/BrenmarWhois"

# lintian refuses nothing but errors; warnings are shown.
lintian --fail-on error "$deb"

if [ "$install" = yes ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
    python3 "$root/scripts/run-installed.py" /usr/bin/BrenmarWhois
fi
echo "package-check: all checks passed"
