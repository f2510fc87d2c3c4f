#!/usr/bin/env bash
# Times the pre-flight check of a job of CONTACTS contacts (100,000 by default)
# with tarvolo-cli check. Goal: under 2 seconds.
# Usage: bench/job_check.sh BUILD [CONTACTS]
set -euo pipefail
build=$1
contacts=${2:-100000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 - "$work/list.csv" "$contacts" <<'PY'
import sys
path, n = sys.argv[1], int(sys.argv[2])
with open(path, 'w') as f:
    for i in range(n):
        # Every 1000th contact has a fault, so the report is not empty.
        addr = 'broken' if i % 1000 == 999 else f'user{i}@example.com'
        f.write(f'Name{i},{addr},City{i % 50},{i}\n')
PY
printf '<html><body><p>Dear [%%COL_1%%] from [%%COL_3%%]</p><p>Id [%%COL_4%%], [%%DATE%%]</p></body></html>' \
    >"$work/letter.html"
best=
for run in 1 2 3; do
    start=$(date +%s.%N)
    TMPDIR="$work" "$build/src/cli/tarvolo-cli" check --list "$work/list.csv" --column 2 \
        --template "$work/letter.html" --subject "Hello [%COL_1%]" >"$work/report.json"
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc)
    if [[ -z "$best" ]] || (($(echo "$t < $best" | bc))); then best=$t; fi
done
problems=$(grep -o '"kind"' "$work/report.json" | wc -l)
echo "check of $contacts contacts: best of 3 runs ${best}s, $problems problems reported"
