#!/usr/bin/env bash
# Our DOCX conversion (tarvolo-cli convert, as a send converts a template:
# pictures written as files, template.html written) against the npm package
# mammoth and `soffice --headless --convert-to html`, on a 55-page DOCX with
# 12 pictures and 10 tables made by docx_make_input.py.
# Usage: bench/docx_convert.sh BUILD_DIR [INPUT_DIR]
# mammoth is taken from MAMMOTH_DIR (a folder with node_modules/mammoth) or
# installed there with npm when missing; soffice is skipped when absent.
set -euo pipefail
BUILD=${1:?build folder}
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
INPUT=${2:-$WORK/input}
FILE=$INPUT/bench.docx
[[ -f $FILE ]] || /usr/bin/python3 "$HERE/docx_make_input.py" "$INPUT"
MAMMOTH_DIR=${MAMMOTH_DIR:-$HOME/.cache/tarvolo-bench-npm}
if [[ ! -d $MAMMOTH_DIR/node_modules/mammoth ]]; then
    npm install --silent --prefix "$MAMMOTH_DIR" mammoth >/dev/null
fi
mkdir -p "$WORK/tmp" "$WORK/mammoth" "$WORK/lo"

/usr/bin/python3 - "$BUILD/src/cli/tarvolo-cli" "$FILE" "$WORK" "$MAMMOTH_DIR" <<'PY'
import json, os, shutil, subprocess, sys, time

cli, doc, work, mammoth_dir = sys.argv[1:5]

import resource

def cpu():
    u = resource.getrusage(resource.RUSAGE_CHILDREN)
    return u.ru_utime + u.ru_stime

# Best wall-clock time and best CPU time (user + system of the child and its
# children): on a shared machine the CPU time is the steadier figure.
def best_of(n, args, **kw):
    best = best_cpu = 1e9
    for _ in range(n):
        t, c = time.perf_counter(), cpu()
        r = subprocess.run(args, capture_output=True, **kw)
        best = min(best, time.perf_counter() - t)
        best_cpu = min(best_cpu, cpu() - c)
        if r.returncode:
            sys.exit(f"{args[0]} failed: {r.stderr.decode(errors='replace')[:500]}")
    return (best, best_cpu), r

ours, r = best_of(5, [cli, "convert", doc], env=dict(os.environ, TMPDIR=os.path.join(work, "tmp")))
result = json.loads(r.stdout)
size = os.path.getsize(result["html"])
print(f"input: {os.path.getsize(doc) / 1e6:.1f} MB DOCX, {len(result['images'])} pictures; "
      f"template.html {size / 1e6:.2f} MB")
print(f"tarvolo-cli convert: {ours[0]:.3f} s wall, {ours[1]:.3f} s CPU (best of 5, process start included)")

script = ("const m=require('mammoth');const fs=require('fs');"
          "m.convertToHtml({path:process.argv[1]}).then(r=>fs.writeFileSync(process.argv[2],r.value));")
mam, _ = best_of(3, ["node", "-e", script, doc, os.path.join(work, "mammoth", "out.html")],
                 env=dict(os.environ, NODE_PATH=os.path.join(mammoth_dir, "node_modules")))
print(f"mammoth (node):      {mam[0]:.3f} s wall, {mam[1]:.3f} s CPU (best of 3)   "
      f"ratio {mam[0] / ours[0]:.1f}x wall, {mam[1] / ours[1]:.1f}x CPU (goal 10x)")

if shutil.which("soffice"):
    lo = os.path.join(work, "lo")
    args = ["soffice", "-env:UserInstallation=file://" + lo + "/profile", "--headless", "--convert-to", "html",
            "--outdir", lo, doc]
    env = dict(os.environ, HOME=lo)
    subprocess.run(args, capture_output=True, env=env)  # first start makes the profile
    office, _ = best_of(2, args, env=env)
    print(f"soffice --convert-to html: {office[0]:.3f} s wall, {office[1]:.3f} s CPU (best of 2, warm profile)   "
          f"ratio {office[0] / ours[0]:.1f}x wall, {office[1] / ours[1]:.1f}x CPU (goal 50x)")
else:
    print("soffice: not installed, skipped")
PY
