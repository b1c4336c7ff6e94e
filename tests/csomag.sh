#!/usr/bin/env bash
# The package check (run by CTest as tst_csomag): installs the build into a temporary root with DESTDIR,
# validates the desktop files, the AppStream metainfo and the manual pages, runs the installed programs'
# --version and --help without a display, then builds the Debian package and checks its fields and files.
#   tests/csomag.sh BUILD_DIR VERSION
set -euo pipefail
# grep reads its whole input in the pipes below: with -q it would stop at the first match and the
# writer, killed by SIGPIPE, would fail the pipe under pipefail.
build=$(cd "$1" && pwd)
verzio=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
hiba=0
rossz() { echo "HIBA: $*" >&2; hiba=1; }

root=$tmp/root
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
usr=$root/usr

for f in bin/TallerKert bin/Tallerkert_Upd share/applications/tallerkert.desktop \
         share/applications/tallerkert-upd.desktop share/metainfo/hu.kektoll.tallerkert.metainfo.xml \
         share/icons/hicolor/scalable/apps/tallerkert.svg share/tallerkert/help/index.html \
         share/tallerkert/help/elso-honap.html share/man/man1/TallerKert.1.gz share/man/man1/Tallerkert_Upd.1.gz \
         share/man/hu/man1/TallerKert.1.gz share/man/hu/man1/Tallerkert_Upd.1.gz; do
    [ -e "$usr/$f" ] || rossz "hiányzik: /usr/$f"
done
# Each hicolor PNG has the size of its folder (width and height from the PNG header).
for m in 16 22 24 32 48 64 128 256; do
    png=$usr/share/icons/hicolor/${m}x${m}/apps/tallerkert.png
    if [ ! -f "$png" ]; then rossz "hiányzik: $png"; continue; fi
    read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [ "$w" = "$m" ] && [ "$h" = "$m" ] || rossz "$png: ${w}x${h}, nem ${m}x${m}"
done
[ -z "$(find "$root" -path '*/bin/*' -name '*.ini')" ] || rossz "beállítófájl a program mellett"

desktop-file-validate "$usr"/share/applications/*.desktop || rossz "desktop-file-validate"
appstreamcli validate --no-net "$usr/share/metainfo/hu.kektoll.tallerkert.metainfo.xml" >/dev/null ||
    rossz "appstreamcli validate"
for m in "$usr"/share/man/man1/*.1.gz "$usr"/share/man/hu/man1/*.1.gz; do
    figy=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$m" 2>&1 >/dev/null)
    [ -z "$figy" ] || rossz "man -l $m: $figy"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$m" 2>/dev/null | grep "Tallerkert_Upd\|TallerKert" >/dev/null || rossz "man -l $m üres"
done

# The installed programs answer without a display.
for p in TallerKert Tallerkert_Upd; do
    ki=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$usr/bin/$p" --version) || rossz "$p --version: kód $?"
    [ "$ki" = "$p $verzio" ] || rossz "$p --version: '$ki', nem '$p $verzio'"
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$usr/bin/$p" --help | grep "Használat:" >/dev/null ||
        rossz "$p --help"
done

# The Debian package: name, version, dependencies found by dpkg-shlibdeps plus the run-time plugins, files.
(cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >/dev/null) || rossz "cpack -G DEB"
deb=$(ls "$tmp"/pkg/tallerkert_"$verzio"_*.deb 2>/dev/null | head -1 || true)
if [ -z "$deb" ]; then
    rossz "nincs tallerkert_${verzio}_*.deb"
else
    dep=$(dpkg-deb -f "$deb" Depends)
    for d in libqt6core6 libqt6widgets6 libsqlite3-0 libzip4 libsodium23 libqt6sql6-sqlite qt6-translations-l10n; do
        grep -q "$d" <<<"$dep" || rossz "Depends: nincs benne $d ($dep)"
    done
    dpkg-deb -f "$deb" Description | grep "household cash book" >/dev/null || rossz "Description"
    lista=$(dpkg-deb -c "$deb")
    for f in ./usr/bin/TallerKert ./usr/bin/Tallerkert_Upd ./usr/share/applications/tallerkert.desktop \
             ./usr/share/metainfo/hu.kektoll.tallerkert.metainfo.xml ./usr/share/tallerkert/help/index.html \
             ./usr/share/icons/hicolor/48x48/apps/tallerkert.png ./usr/share/man/hu/man1/TallerKert.1.gz; do
        grep -q " $f\$" <<<"$lista" || rossz "a csomagból hiányzik: $f"
    done
fi
[ $hiba = 0 ] && echo "csomag rendben: ${deb##*/}"
exit $hiba
