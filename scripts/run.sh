#!/usr/bin/env bash
# Installs what is missing, builds and starts Tarvolo.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
scripts/build.sh -DTARVOLO_TESTS=OFF -DTARVOLO_BENCH=OFF
exec build/src/app/tarvolo "$@"
