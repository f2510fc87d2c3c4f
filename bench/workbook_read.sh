#!/usr/bin/env bash
# Our XLSX and XLS readers against openpyxl (read-only mode), SheetJS and xlrd
# on the same files: 100,000 x 8 XLSX and 65,000 x 8 XLS.
# Usage: bench/workbook_read.sh BUILD_DIR [XLSX_ROWS] [XLS_ROWS]
# SheetJS is installed with npm into ${XDG_CACHE_HOME:-~/.cache}/tarvolo-bench on first use.
set -euo pipefail
BUILD=${1:?build folder}
XLSX_ROWS=${2:-100000}
XLS_ROWS=${3:-65000}
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/tarvolo-bench

/usr/bin/python3 - "$OUT" "$XLSX_ROWS" "$XLS_ROWS" <<'PY'
import datetime, random, sys
import openpyxl, xlwt
out, nx, nl = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
random.seed(7)
first = ["Anna", "Bert", "Chloé", "Dmitri", "Eve", "Farah", "Günter", "Hana"]
base = datetime.date(1990, 1, 1)
def row(i):
    n = random.choice(first)
    return [f"{n.lower()}{i}@example.com", n, f"Lastname{i % 977}", f"Street {i % 311}, {i % 97}",
            10000 + i % 89999, base + datetime.timedelta(days=i % 10000), (i * 7 % 1000) + 0.5, "note"]
wb = openpyxl.Workbook(write_only=True)
ws = wb.create_sheet("List")
for i in range(nx):
    ws.append(row(i))
wb.save(out + "/list.xlsx")
wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("List")
date = xlwt.easyxf(num_format_str="yyyy-mm-dd")
for i in range(nl):
    for c, v in enumerate(row(i)):
        if isinstance(v, datetime.date):
            ws.write(i, c, v, date)
        else:
            ws.write(i, c, v)
wb.save(out + "/list.xls")
PY

best_of() { # best_of N command...: the best wall time in seconds
    local n=$1; shift
    /usr/bin/python3 - "$n" "$@" <<'PY'
import subprocess, sys, time
best = 1e9
for _ in range(int(sys.argv[1])):
    t = time.perf_counter()
    subprocess.run(sys.argv[2:], check=True, stdout=subprocess.DEVNULL)
    best = min(best, time.perf_counter() - t)
print(f"{best:.4f}")
PY
}

OPENPYXL_S=$(best_of 1 /usr/bin/python3 -c '
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
for row in wb.worksheets[-1].iter_rows(values_only=True):
    pass' "$OUT/list.xlsx")
XLRD_S=$(best_of 3 /usr/bin/python3 -c '
import sys, xlrd
s = xlrd.open_workbook(sys.argv[1]).sheets()[-1]
for i in range(s.nrows):
    s.row_values(i)' "$OUT/list.xls")

SHEETJS_S=""
if command -v node >/dev/null && command -v npm >/dev/null; then
    if [[ ! -d "$CACHE/node_modules/xlsx" ]]; then
        mkdir -p "$CACHE" && npm install --silent --prefix "$CACHE" xlsx >/dev/null 2>&1 || true
    fi
    if [[ -d "$CACHE/node_modules/xlsx" ]]; then
        SHEETJS_S=$(best_of 3 env NODE_PATH="$CACHE/node_modules" node -e '
const XLSX = require("xlsx");
const wb = XLSX.readFile(process.argv[1], {dense: true});
XLSX.utils.sheet_to_json(wb.Sheets[wb.SheetNames[wb.SheetNames.length - 1]], {header: 1});' "$OUT/list.xlsx")
    fi
fi

ours() { "$BUILD/bench/bench_list_read" "$1" "$2"; }
field() { /usr/bin/python3 -c "import json,sys; print(json.load(sys.stdin)['$1'])"; }
XLSX_JSON=$(ours "$OUT/list.xlsx" 5)
XLS_JSON=$(ours "$OUT/list.xls" 5)
XLSX_S=$(echo "$XLSX_JSON" | field seconds)
XLS_S=$(echo "$XLS_JSON" | field seconds)
# A whole process, start-up included, for a fair comparison with the peers' runs.
XLSX_PROC_S=$(best_of 3 "$BUILD/bench/bench_list_read" "$OUT/list.xlsx" 1)
XLS_PROC_S=$(best_of 3 "$BUILD/bench/bench_list_read" "$OUT/list.xls" 1)

echo "XLSX $XLSX_ROWS x 8 ($(du -k "$OUT/list.xlsx" | cut -f1) KB):"
echo "  openpyxl read-only: ${OPENPYXL_S} s"
[[ -n "$SHEETJS_S" ]] && echo "  SheetJS:            ${SHEETJS_S} s" || echo "  SheetJS:            not available (node/npm)"
echo "  tarvolo:            ${XLSX_S} s in process, ${XLSX_PROC_S} s as a whole process ($XLSX_JSON)"
echo "XLS $XLS_ROWS x 8 ($(du -k "$OUT/list.xls" | cut -f1) KB):"
echo "  xlrd:               ${XLRD_S} s"
echo "  tarvolo:            ${XLS_S} s in process, ${XLS_PROC_S} s as a whole process ($XLS_JSON)"
/usr/bin/python3 - "$OPENPYXL_S" "${SHEETJS_S:-0}" "$XLSX_PROC_S" "$XLRD_S" "$XLS_PROC_S" <<'PY'
import sys
op, sj, ours_x, xr, ours_l = map(float, sys.argv[1:])
print(f"speed-up (whole process): {op / ours_x:.0f}x openpyxl (goal 50x), "
      + (f"{sj / ours_x:.0f}x SheetJS (goal 20x), " if sj else "")
      + f"{xr / ours_l:.1f}x xlrd (goal 5x)")
PY
