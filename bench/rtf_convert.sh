#!/usr/bin/env bash
# Our RTF converter against `unrtf --html` on a 45 MB RTF as LibreOffice saves
# a 55-page letter with 12 pictures (each picture twice: PNG and a WMF
# fallback). Both write the pictures as files and the HTML to disk.
# Usage: bench/rtf_convert.sh BUILD_DIR [INPUT_DIR]
# INPUT_DIR keeps the generated bench.rtf between runs (made when missing).
set -euo pipefail
BUILD=${1:?build folder}
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
INPUT=${2:-$WORK/input}
FILE=$INPUT/bench.rtf
if [[ ! -f $FILE ]]; then
    /usr/bin/python3 "$HERE/rtf_make_input.py" "$INPUT"
fi
SIZE_MB=$(du -m "$FILE" | cut -f1)
mkdir -p "$WORK/ours" "$WORK/unrtf"

# Best of 5 wall-clock runs each, warm file cache; CPU seconds as well since
# the machine may be shared.
UNRTF=$(cd "$WORK/unrtf" && /usr/bin/python3 - "$FILE" <<'PY'
import resource, subprocess, sys, time
best = 1e9
for _ in range(5):
    t = time.perf_counter()
    subprocess.run(["unrtf", "--html", sys.argv[1]], stdout=open("out.html", "wb"), stderr=subprocess.DEVNULL,
                   check=True)
    best = min(best, time.perf_counter() - t)
r = resource.getrusage(resource.RUSAGE_CHILDREN)
print(f"{best:.4f} {(r.ru_utime + r.ru_stime) / 5:.4f}")
PY
)
read -r UNRTF_S UNRTF_CPU <<<"$UNRTF"
OURS=$(/usr/bin/python3 - "$BUILD/bench/bench_rtf_convert" "$FILE" "$WORK/ours" <<'PY'
import json, resource, subprocess, sys
best = 1e9
for _ in range(5):
    out = subprocess.run([sys.argv[1], sys.argv[2], sys.argv[3], "1"], capture_output=True, check=True).stdout
    run = json.loads(out)
    best = min(best, run["seconds"])
r = resource.getrusage(resource.RUSAGE_CHILDREN)
print(f"{best:.4f} {(r.ru_utime + r.ru_stime) / 5:.4f} {run['pictures']} {run['peak_rss_mb']}")
PY
)
read -r OUR_S OUR_CPU PICTURES RSS <<<"$OURS"
echo "file: ${SIZE_MB} MB RTF from LibreOffice, $PICTURES pictures handed out (WMF fallbacks skipped)"
echo "unrtf --html:    ${UNRTF_S} s wall (best of 5), ${UNRTF_CPU} s CPU per run"
echo "tarvolo (rtf):   ${OUR_S} s wall (best of 5, in-process), ${OUR_CPU} s CPU per run with start-up, peak ${RSS} MB"
/usr/bin/python3 -c "print(f'speed-up: {float($UNRTF_S)/float($OUR_S):.1f}x wall, {float($UNRTF_CPU)/float($OUR_CPU):.1f}x CPU (goal: 2x)')"
