#!/usr/bin/env bash
# Draws the PNG icons from the SVG (needs rsvg-convert, Debian's librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../resources/icons"
for size in 48 128 256; do
    rsvg-convert -w "$size" -h "$size" com.tarvolo.Tarvolo.svg -o "com.tarvolo.Tarvolo-$size.png"
done
