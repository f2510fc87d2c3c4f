#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Usage: scripts/deps.sh [build|test|package]
set -euo pipefail

BUILD_PACKAGES=(build-essential cmake ninja-build pkgconf qt6-base-dev libzip-dev zlib1g-dev libpugixml-dev
    libgl-dev fonts-dejavu-core libssl-dev qt6-l10n-tools libcurl4-openssl-dev)
TEST_PACKAGES=(libgtest-dev libgmock-dev openssl python3 python3-aiosmtpd python3-xlwt python3-openpyxl spamassassin rspamd
    python3-xlrd python3-docx xvfb xauth postfix sasl2-bin libsasl2-modules dovecot-imapd)
# Making the Debian package and checking it as a user's system would.
PACKAGE_PACKAGES=(dpkg-dev file lintian desktop-file-utils appstream)

packages=("${BUILD_PACKAGES[@]}")
case "${1:-build}" in
test) packages+=("${TEST_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}") ;;
package) packages+=("${PACKAGE_PACKAGES[@]}") ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if ((${#missing[@]} == 0)); then
    exit 0
fi

SUDO=""
if [[ $(id -u) -ne 0 ]]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
# The tests start private Postfix instances of their own: the system's mail
# system stays unconfigured, so no daemon of it takes a port.
if [[ " ${missing[*]} " == *" postfix "* ]]; then
    echo "postfix postfix/main_mailer_type select No configuration" | $SUDO debconf-set-selections
fi
$SUDO apt-get update -qq
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
