#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds and tests with (skips what is present).
set -euo pipefail
PKGS=(build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-charts-dev
      libqscintilla2-qt6-dev libzip-dev libsqlite3-dev sqlite3 libxlsxwriter-dev libsodium-dev
      libgtest-dev libbenchmark-dev tango-icon-theme libgl1-mesa-dev xvfb xauth fonts-dejavu-core adwaita-icon-theme
      qt6-svg-dev qt6-translations-l10n poppler-utils locales zip)
# The desktop keyring (Secret Service) that keeps the automatic backups' password.
PKGS+=(libsecret-1-dev)
# The PostgreSQL back end: Qt's driver, libpq's headers and a server the tests start privately.
PKGS+=(postgresql-15 libpq-dev libqt6sql6-psql)
PKGS+=(zlib1g-dev) # gzip-compressed books (GnuCash, KMyMoney) read by the book takeover
PKGS+=(desktop-file-utils appstream dpkg-dev man-db) # the package check (tests/csomag.sh)
missing=()
for p in "${PKGS[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}"
fi
# The number-, date- and file-writing tests also run under the Hungarian locale.
if ! locale -a 2>/dev/null | grep -qi '^hu_HU\.utf-\?8$'; then
    sed -i 's/^# *\(hu_HU\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^hu_HU\.UTF-8 UTF-8' /etc/locale.gen || echo 'hu_HU.UTF-8 UTF-8' >> /etc/locale.gen
    locale-gen
fi
