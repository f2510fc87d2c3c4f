#!/usr/bin/env bash
# Our CSV reader against Python's csv module on the same 1,000,000 x 8 file.
# Usage: bench/csv_read.sh BUILD_DIR [ROWS]
set -euo pipefail
BUILD=${1:?build folder}
ROWS=${2:-1000000}
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
FILE=$OUT/list.csv

/usr/bin/python3 - "$FILE" "$ROWS" <<'PY'
import csv, random, sys
random.seed(7)
first = ["Anna", "Bert", "Chloé", "Dmitri", "Eve", "Farah", "Günter", "Hana"]
with open(sys.argv[1], "w", newline="", encoding="utf-8") as f:
    w = csv.writer(f)
    for i in range(int(sys.argv[2])):
        n = random.choice(first)
        w.writerow([f"{n.lower()}{i}@example.com", n, f"Lastname{i % 977}", f"Street {i % 311}, {i % 97}",
                    f"{10000 + i % 89999}", "Town, \"Quoted\"" if i % 10 == 0 else "Town", f"{i * 7 % 1000}.5",
                    "note"])
PY
SIZE_MB=$(du -m "$FILE" | cut -f1)

PY_S=$(/usr/bin/python3 - "$FILE" <<'PY'
import csv, sys, time
best = 1e9
for _ in range(3):
    t = time.perf_counter()
    with open(sys.argv[1], newline="", encoding="utf-8") as f:
        for row in csv.reader(f):
            pass
    best = min(best, time.perf_counter() - t)
print(f"{best:.4f}")
PY
)
OURS=$("$BUILD/bench/bench_list_read" "$FILE" 1)
OURS_BEST=$("$BUILD/bench/bench_list_read" "$FILE" 5)
OUR_S=$(echo "$OURS_BEST" | /usr/bin/python3 -c 'import json,sys; print(json.load(sys.stdin)["seconds"])')
RSS=$(echo "$OURS" | /usr/bin/python3 -c 'import json,sys; print(json.load(sys.stdin)["peak_rss_mb"])')
echo "file: $ROWS rows x 8, ${SIZE_MB} MB"
echo "python csv module: ${PY_S} s"
echo "tarvolo reader:    ${OUR_S} s  ($OURS_BEST)"
/usr/bin/python3 -c "print(f'speed-up: {float($PY_S)/float($OUR_S):.1f}x; peak memory of one read: {float($RSS):.0f} MB = {float($RSS)/float($SIZE_MB):.2f}x the file')"
