#!/usr/bin/env python3
"""Checks one translation file against the program's texts.

lupdate runs over src/ into a copy of the file: afterwards no text may be
unfinished (with --complete) and none vanished, so the file matches the
program as it is. Every translation keeps its source's placeholders (%1, %n,
[%...%] macros), keeps an accelerator where the source has one, and gives no
two texts of one window the same accelerator unless their sources share it.

Usage: check_translations.py --lupdate PATH --root SOURCE_DIR --lang de [--complete]
Prints 'N passed, N failed' as its last line.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

PLACEHOLDER = re.compile(r'%L?n|%L?\d+|\[%[^%\]]*%\]')


def placeholders(text):
    return sorted(PLACEHOLDER.findall(text or ''))


def accelerator(text):
    """The letter after a single '&' ('&&' is a literal ampersand, '&nbsp;' an HTML entity)."""
    i = 0
    while i < len(text) - 1:
        if text[i] == '&':
            if text[i + 1] == '&':
                i += 2
                continue
            if re.match(r'&#?\w+;', text[i:]):
                i += 1
                continue
            return text[i + 1].lower()
        i += 1
    return None


def forms(message):
    t = message.find('translation')
    numerus = t.findall('numerusform')
    return [f.text or '' for f in numerus] if numerus else [t.text or '']


def check(path, complete):
    failures = []
    notes = []
    root = ET.parse(path).getroot()
    for context in root.findall('context'):
        name = context.findtext('name')
        seen = {}  # translated accelerator -> source accelerator and text
        for m in context.findall('message'):
            source = m.findtext('source') or ''
            kind = m.find('translation').get('type')
            where = '%s: "%s"' % (name, source[:60])
            if kind in ('vanished', 'obsolete'):
                failures.append('%s is no longer in the program (run scripts/update-translations.sh)' % where)
                continue
            if kind == 'unfinished':
                (failures if complete else notes).append('%s is not translated' % where)
                continue
            for text in forms(m):
                if not text:
                    failures.append('%s has an empty translation' % where)
                elif placeholders(text) != placeholders(source):
                    failures.append('%s: "%s" has placeholders %s, the source %s'
                                    % (where, text, placeholders(text), placeholders(source)))
                src_acc, acc = accelerator(source), accelerator(text or '')
                if src_acc and not acc:
                    failures.append('%s: "%s" lost its accelerator' % (where, text))
                if acc:
                    other = seen.get(acc)
                    if other and other[0] != src_acc:
                        failures.append('%s: "%s" takes &%s, as "%s" does' % (name, text, acc, other[1]))
                    seen.setdefault(acc, (src_acc, text))
    return failures, notes


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--lupdate', required=True)
    ap.add_argument('--root', required=True)
    ap.add_argument('--lang', required=True)
    ap.add_argument('--complete', action='store_true')
    a = ap.parse_args()
    ts = os.path.join(a.root, 'resources', 'translations', 'tarvolo_%s.ts' % a.lang)
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, os.path.basename(ts))
        shutil.copy(ts, copy)
        r = subprocess.run([a.lupdate, '-silent', '-locations', 'none', '-source-language', 'en',
                            '-target-language', a.lang, '-extensions', 'cpp,h', os.path.join(a.root, 'src'),
                            '-ts', copy], capture_output=True, text=True)
        if r.returncode != 0:
            print(r.stdout + r.stderr)
            print('0 passed, 1 failed')
            return 1
        failures, notes = check(copy, a.complete)
    for n in notes[:5]:
        print('note:', n)
    if notes:
        print('note: %d texts of %s are not translated yet' % (len(notes), a.lang))
    for f in failures:
        print('FAIL:', f)
    print('%d passed, %d failed' % (0 if failures else 1, 1 if failures else 0))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
