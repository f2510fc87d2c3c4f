#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh made: lintian, the desktop
# entry and the AppStream file, then runs the programs as unpacked from the
# package, so that the installed layout is what is tested, not the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package

deb=$(ls -t build/tarvolo_*_*.deb | head -n 1)
echo "checking $deb"
# Errors fail the check; warnings are shown.
lintian --fail-on error --tag-display-limit 0 "$deb"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/com.tarvolo.Tarvolo.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/com.tarvolo.Tarvolo.metainfo.xml"
for f in "$root/usr/share/man/man1/tarvolo.1.gz" "$root/usr/share/man/man1/tarvolo-cli.1.gz" \
         "$root/usr/share/tarvolo/help/help.html" "$root/usr/share/tarvolo/help/help.de.html" "$root/usr/share/tarvolo/help/help.css" "$root/usr/share/icons/hicolor/scalable/apps/com.tarvolo.Tarvolo.svg"; do
    test -s "$f" || { echo "missing from the package: ${f#"$root"}"; exit 1; }
done

"$root/usr/bin/tarvolo-cli" --version
QT_QPA_PLATFORM=offscreen "$root/usr/bin/tarvolo" --version
"$root/usr/bin/tarvolo-cli" help send >/dev/null

# One conversion from the unpacked program, in a working folder of its own.
work=$(mktemp -d)
trap 'rm -rf "$root" "$work"' EXIT
printf '<html><body><p>Dear [%%COL_1%%]</p></body></html>' >"$work/letter.html"
TMPDIR="$work" "$root/usr/bin/tarvolo-cli" convert "$work/letter.html" | tee "$work/out.json"
grep -q '"html"' "$work/out.json"
echo "package checks passed"
