#!/usr/bin/env bash
# Our ODS reader against our XLSX reader on the same 100,000 x 8 list: made by
# openpyxl, saved as ODS by LibreOffice, and that ODS exported to XLSX by
# LibreOffice again (so both workbooks hold the same cells, written alike).
# Usage: bench/ods_read.sh BUILD_DIR [ROWS]
# Needs soffice (Debian: libreoffice-calc-nogui).
set -euo pipefail
BUILD=${1:?build folder}
ROWS=${2:-100000}
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

/usr/bin/python3 - "$OUT" "$ROWS" <<'PY'
import datetime, random, sys
import openpyxl
out, n = sys.argv[1], int(sys.argv[2])
random.seed(7)
first = ["Anna", "Bert", "Chloé", "Dmitri", "Eve", "Farah", "Günter", "Hana"]
base = datetime.date(1990, 1, 1)
wb = openpyxl.Workbook(write_only=True)
ws = wb.create_sheet("List")
for i in range(n):
    name = random.choice(first)
    ws.append([f"{name.lower()}{i}@example.com", name, f"Lastname{i % 977}", f"Street {i % 311}, {i % 97}",
               10000 + i % 89999, base + datetime.timedelta(days=i % 10000), (i * 7 % 1000) + 0.5, "note"])
wb.save(out + "/source.xlsx")
PY
PROFILE="file://$OUT/profile"
soffice -env:UserInstallation="$PROFILE" --headless --convert-to ods --outdir "$OUT/ods" "$OUT/source.xlsx" >/dev/null 2>&1
soffice -env:UserInstallation="$PROFILE" --headless --convert-to xlsx --outdir "$OUT/xlsx" "$OUT/ods/source.ods" >/dev/null 2>&1

ours() { "$BUILD/bench/bench_list_read" "$1" 5; }
ODS_JSON=$(ours "$OUT/ods/source.ods")
XLSX_JSON=$(ours "$OUT/xlsx/source.xlsx")
SRC_JSON=$(ours "$OUT/source.xlsx")
echo "$ROWS x 8:"
echo "  ODS  by LibreOffice ($(du -k "$OUT/ods/source.ods" | cut -f1) KB):  $ODS_JSON"
echo "  XLSX by LibreOffice ($(du -k "$OUT/xlsx/source.xlsx" | cut -f1) KB): $XLSX_JSON"
echo "  XLSX by openpyxl ($(du -k "$OUT/source.xlsx" | cut -f1) KB):    $SRC_JSON"
/usr/bin/python3 - "$ODS_JSON" "$XLSX_JSON" <<'PY'
import json, sys
ods, xlsx = (json.loads(a) for a in sys.argv[1:])
assert ods["rows"] == xlsx["rows"] and ods["cells"] == xlsx["cells"], (ods, xlsx)
print(f"ODS takes {ods['seconds'] / xlsx['seconds']:.2f}x the time of the same list as XLSX")
PY
