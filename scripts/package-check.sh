#!/usr/bin/env bash
# Builds the Debian source and binary packages from this tree with dpkg-buildpackage and checks
# them as a distribution's reviewer would: every file of the source under a copyright stanza
# (scripts/copyright-check.py), lintian on the source and the binary packages, a second build of
# the same tree in another folder byte for byte the same, the layout of the files (the program
# in /usr/bin, its data in /usr/share/brenmarwhois, nothing executable under /usr/lib), the
# declared dependencies, the desktop entry, the AppStream metadata and the manual pages.
# With --install (a throw-away machine such as CI's; needs root) it also installs the package
# with apt-get, starts the installed program as root and as another user, adds a server and asks
# a loopback whois server, checks that nothing was written outside the user's configuration
# folder, the modes of what was written there, that every Qt plugin the program loaded comes
# from a package it depends on, and that purge leaves nothing.
# Usage: scripts/package-check.sh [--install]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
install=no
for arg in "$@"; do
    case "$arg" in
    --install) install=yes ;;
    *) echo "usage: $0 [--install]" >&2 && exit 2 ;;
    esac
done

fail() {
    echo "package-check: $*" >&2
    exit 1
}

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
chmod 755 "$out"
version="$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)"
arch="$(dpkg --print-architecture)"

# The source as it would be published: the files Git knows of (tracked, or new and not ignored),
# without build folders.
copy_source() {
    mkdir -p "$1"
    if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
        git -C "$root" ls-files -z --cached --others --exclude-standard |
            (cd "$root" && xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh) |
            tar -C "$root" --null -T - -cf - | tar -C "$1" -xf -
    else
        tar -C "$root" --exclude='./build*' -cf - . | tar -C "$1" -xf -
    fi
}

# Two builds of the same tree in two folders; the second reuses the first's compilations through
# ccache (paths relative to the common folder), so it costs little beside the first.
build_in() {
    local folder="$out/$1" started=$SECONDS
    mkdir "$folder"
    cp -a "$out/tree" "$folder/brenmarwhois-$version"
    (cd "$folder/brenmarwhois-$version" &&
        PATH="/usr/lib/ccache:$PATH" CCACHE_BASEDIR="$out" CCACHE_NOHASHDIR=1 \
            DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc >"$folder/build.log" 2>&1) ||
        { tail -40 "$folder/build.log" >&2; fail "dpkg-buildpackage failed in $folder"; }
    echo "package-check: built the source and binary packages in $folder ($((SECONDS - started)) s)"
}
copy_source "$out/tree"
build_in first
build_in second
# Every file of the source package as published, unpacked from it.
dpkg-source --no-check -x "$out/first/brenmarwhois_$version.dsc" "$out/source" >/dev/null
python3 "$root/scripts/copyright-check.py" "$out/source"

first="$out/first"
deb="$first/brenmarwhois_${version}_$arch.deb"
changes="$first/brenmarwhois_${version}_$arch.changes"
for file in "$first"/*.deb "$first"/*.ddeb; do
    [ -e "$file" ] || continue
    name="$(basename "$file")"
    if ! cmp -s "$file" "$out/second/$name"; then
        diff <(dpkg-deb --contents "$file") <(dpkg-deb --contents "$out/second/$name") >&2 || true
        fail "the two builds of $name differ"
    fi
    echo "package-check: both builds give the same $name ($(sha256sum <"$file" | cut -c1-16))"
done

# lintian on the source package and the binary ones, everything shown: no error, and no warning
# but the one of a first upload that closes no ITP bug.
lintian -EviIL +pedantic "$first/brenmarwhois_$version.dsc" "$changes" >"$out/lintian.txt" 2>&1 || true
cat "$out/lintian.txt"
blocking="$(grep -E '^[EW]: ' "$out/lintian.txt" | grep -v ' initial-upload-closes-no-bugs' || true)"
[ -z "$blocking" ] || fail "lintian: $blocking"
unpacked="$out/unpacked"
dpkg-deb --extract "$deb" "$unpacked"
# Debian's hardening, each feature present. Two lines of hardening-check stay unchecked: Debian 12's
# C start files carry no control-flow property, so no program linked there shows one, and stack
# clash protection is "unknown" where no function's frame is large enough to need probes.
hardening="$(hardening-check "$unpacked/usr/bin/BrenmarWhois" || true)"
echo "$hardening"
for feature in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
    "Read-only relocations" "Immediate binding"; do
    grep -q "$feature: yes" <<<"$hardening" || fail "hardening-check: $feature is not yes"
done

# The installed layout, by the same check as the build's install test; nothing in /etc (an
# administrator's files are their own).
cmake -DTREE="$unpacked/usr" -P "$root/tests/app/CheckInstall.cmake"
[ ! -e "$unpacked/etc" ] || fail "the package ships files in /etc"
id=com.example.brenmar.BrenmarWhois
echo "package-check: /usr/bin/BrenmarWhois, data in /usr/share/brenmarwhois, nothing executable under /usr/lib"

depends="$(dpkg-deb --field "$deb" Depends)"
echo "package-check: Depends: $depends"
for package in libqt6widgets6 libqt6gui6 libqt6core6 libqt6network6 \
    "fonts-ipafont-gothic | fonts-noto-cjk" ca-certificates; do
    grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package"
done
# The X11 platform plugin is in libqt6gui6; the Wayland one is wanted only on Wayland.
! grep -qE 'qt6-qpa-plugins|qt6-wayland' <<<"$depends" || fail "Depends names $depends"
[ "$(dpkg-deb --field "$deb" Recommends)" = "qt6-translations-l10n, qt6-wayland, xdg-utils" ] ||
    fail "Recommends is not qt6-translations-l10n, qt6-wayland, xdg-utils"
[ "$(dpkg-deb --field "$deb" Suggests)" = "fcitx5-frontend-qt6 | ibus" ] ||
    fail "Suggests is not fcitx5-frontend-qt6 | ibus"

desktop-file-validate "$unpacked/usr/share/applications/$id.desktop"
grep -qx 'Exec=BrenmarWhois' "$unpacked/usr/share/applications/$id.desktop" &&
    grep -qx 'TryExec=BrenmarWhois' "$unpacked/usr/share/applications/$id.desktop" ||
    fail "the desktop entry does not start BrenmarWhois from the PATH"
metainfo="$unpacked/usr/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net --strict "$metainfo"
# Pedantic too, but for the capital letters of the id, which desktops know the program by.
pedantic="$(appstreamcli validate --no-net --pedantic "$metainfo" | grep -E '^[EWIP]: ' || true)"
if grep -v 'cid-contains-uppercase-letter' <<<"$pedantic" | grep -q .; then
    fail "appstreamcli --pedantic: $pedantic"
fi
# Each screenshot the metadata names is a file of the repository, at the address's path.
grep -o '<image[^>]*>[^<]*' "$metainfo" | sed 's/.*>//' | while read -r url; do
    path="${url#https://brenmar.example.com/source/brenmarwhois/raw/branch/main/}"
    [ -f "$root/$path" ] || fail "the screenshot $url is not $path in the repository"
done
grep -qF '<project_license>MIT</project_license>' "$metainfo" || fail "the metadata names no licence"
# The manual pages render without a warning from groff, in English and Japanese.
for page in man1/BrenmarWhois.1.gz ja/man1/BrenmarWhois.1.gz; do
    warnings="$(LANG=C.UTF-8 MANWIDTH=80 man --warnings -l "$unpacked/usr/share/man/$page" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "man --warnings $page: $warnings"
done
echo "package-check: desktop entry, metadata and manual pages valid"

if [ "$install" = yes ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
    user=brenmarcheck
    id "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/sh "$user"
    user_home="$(getent passwd "$user" | cut -d: -f6)"
    root_home="$out/root-home"
    mkdir "$root_home"
    stamp="$out/stamp"
    touch "$stamp"
    sleep 1
    # Root in the plain locale, another user in Japanese: each adds a server and asks a query.
    python3 "$root/scripts/run-installed.py" /usr/bin/BrenmarWhois "$root_home" "$out/plugins"
    python3 "$root/scripts/run-installed.py" /usr/bin/BrenmarWhois "$user_home" "$out/plugins-user" \
        "$user" ja_JP.UTF-8
    # Nothing outside the configuration folder: nothing new in the system's folders (but the
    # keymaps the test's X server compiles), in root's home or anywhere the other user may write,
    # but the desktop session's runtime folders.
    written="$(find /usr /etc /var /opt /srv -xdev \( -newer "$stamp" -o -cnewer "$stamp" \) \
        -not -path /var/lib/xkb -not -path '/var/lib/xkb/*' -print 2>/dev/null || true)"
    [ -z "$written" ] || fail "the program wrote in the system's folders: $written"
    for home in "$root_home" "$user_home"; do
        outside="$(find "$home" -newer "$stamp" -not -path "$home/.config/BrenmarWhois*" \
            -not -path "$home/.config" -not -path "$home" -print)"
        [ -z "$outside" ] || fail "written outside the configuration folder: $outside"
    done
    outside="$(find / \( -path /proc -o -path /sys -o -path /dev -o -path "$out/runtime-$user" \) -prune \
        -o -user "$user" -newer "$stamp" -print 2>/dev/null |
        grep -v -x -e "$user_home" -e "$user_home/.config" -e "$user_home/.config/BrenmarWhois.*" || true)"
    [ -z "$outside" ] || fail "$user wrote outside the configuration folder: $outside"
    # What was written: the user's, and nobody else may change it.
    for home in "$root_home" "$user_home"; do
        owner="$(stat -c %U "$home")"
        find "$home/.config/BrenmarWhois" -printf '%M %u %p\n'
        loose="$(find "$home/.config/BrenmarWhois" \( -perm /022 -o -not -user "$owner" \) -print)"
        [ -z "$loose" ] || fail "others may change: $loose"
        for name in Korvane.LST History.LST; do
            [ -f "$home/.config/BrenmarWhois/$name" ] || fail "no $name in $home/.config/BrenmarWhois"
        done
    done
    echo "package-check: as root and as $user, written only in the configuration folder, mode 644 at most"
    # Every Qt plugin it loaded comes from a package it depends on, recursively.
    closure="$(apt-cache depends --recurse --important brenmarwhois | grep -v '^ ' | sort -u)"
    [ -s "$out/plugins" ] || fail "no Qt plugin was seen loaded"
    sort -u "$out/plugins" "$out/plugins-user" | while read -r plugin; do
        package="$(dpkg -S "$plugin" | cut -d: -f1)"
        grep -qx "$package" <<<"$closure" || fail "$plugin comes from $package, not a dependency"
        echo "package-check: loaded $plugin from $package, a dependency"
    done
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq brenmarwhois >/dev/null
    for left in /usr/share/brenmarwhois /usr/bin/BrenmarWhois /usr/share/doc/brenmarwhois /etc/brenmarwhois; do
        [ ! -e "$left" ] || fail "purge left $left"
    done
    echo "package-check: purge left nothing"
fi
echo "package-check: all checks passed"
