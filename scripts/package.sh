#!/usr/bin/env bash
# Builds the Debian package build/tarvolo_VERSION_amd64.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package
if [[ -f build/CMakeCache.txt ]]; then
    scripts/build.sh
else
    scripts/build.sh -DTARVOLO_TESTS=OFF -DTARVOLO_BENCH=OFF
fi
cd build
cpack -G DEB
