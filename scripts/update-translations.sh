#!/usr/bin/env bash
# Brings every translation file in resources/translations/ up to date with the
# texts in src/: new texts are added unfinished, texts gone from the program
# are dropped. Usage: scripts/update-translations.sh [LANGUAGE...]
set -euo pipefail
cd "$(dirname "$0")/.."

LUPDATE=$(command -v lupdate-qt6 || command -v /usr/lib/qt6/bin/lupdate || command -v lupdate)
languages=("$@")
if ((${#languages[@]} == 0)); then
    languages=(de fr es it pt_BR pl)
fi
for lang in "${languages[@]}"; do
    "$LUPDATE" -silent -no-obsolete -locations none -source-language en -target-language "$lang" \
        -extensions cpp,h src -ts "resources/translations/tarvolo_${lang}.ts"
done
