#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
scripts/build.sh -DTARVOLO_TESTS=ON
cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
cd ..
# The Debian package, checked as a user's system would see it.
bash scripts/package.sh
bash scripts/check-package.sh
