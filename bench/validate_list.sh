#!/usr/bin/env bash
# Validation of a 1,000,000-row CSV list against reading the same list alone.
# Usage: bench/validate_list.sh BUILD_DIR [ROWS]
set -euo pipefail
BUILD=${1:?build folder}
ROWS=${2:-1000000}
BIN=$BUILD/bench/bench_validate_list
[[ -x $BIN ]] || { echo "build the bench_validate_list target first" >&2; exit 1; }
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
FILE=$OUT/list.csv

# One address in fifty is broken, so both kinds of message flow.
/usr/bin/python3 - "$FILE" "$ROWS" <<'PY'
import sys
with open(sys.argv[1], "w", encoding="utf-8") as f:
    for i in range(int(sys.argv[2])):
        addr = f"contact{i}@example.com" if i % 50 else f"contact{i}@example"
        f.write(f"{addr},Name {i},Street {i % 311},Town\n")
PY

best() { # mode -> best JSON line of three runs (by seconds)
    for _ in 1 2 3; do "$BIN" "$1" "$FILE" 0; done |
        /usr/bin/python3 -c 'import sys, json; r = [json.loads(l) for l in sys.stdin]; print(json.dumps(min(r, key=lambda x: x["seconds"])))'
}
READ=$(best read)
VALIDATE=$(best validate)
/usr/bin/python3 - "$READ" "$VALIDATE" "$(du -m "$FILE" | cut -f1)" <<'PY'
import json, sys
r, v, mb = json.loads(sys.argv[1]), json.loads(sys.argv[2]), sys.argv[3]
print(f"list: {r['rows']} rows, {mb} MB")
print(f"read alone:      {r['seconds']:.3f} s, peak {r['peak_rss_mb']:.0f} MB")
print(f"validation:      {v['seconds']:.3f} s, peak {v['peak_rss_mb']:.0f} MB, {v['messages']} messages received, "
      f"at most {v['max_pending']} waiting")
print(f"ratio validation/read: {v['seconds'] / r['seconds']:.2f}x (goal <= 1.5x)")
PY
