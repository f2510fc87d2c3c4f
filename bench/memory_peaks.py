#!/usr/bin/python3
"""Peak memory of tarvolo-cli on inputs that used to cost many times their size.

    bench/memory_peaks.py --cli BUILD/src/cli/tarvolo-cli [--dir DIR] [--only xlsx,attachment,csv]

Writes into DIR (a fresh temporary folder by default, removed afterwards):
  - an XLSX of 1,000,000 rows x 90 shared-string cells (about 6 MB), over the
    reader's cell cap: read-list must refuse it;
  - a 300 MB attachment: build-message must write a message of about 405 MB;
  - a CSV whose one cell is 500 MB, over the 32 MB cell limit: read-list must refuse it.
Prints one JSON line per case with the exit status, the first error line and
the peak resident memory of the process.
"""
import argparse
import json
import os
import shutil
import subprocess
import tempfile
import zipfile

CONTENT_TYPES = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                 '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                 '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                 '<Default Extension="xml" ContentType="application/xml"/>'
                 '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
                 '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
                 '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
                 '</Types>')
ROOT_RELS = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
             '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
             '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
             '</Relationships>')
WORKBOOK = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
            '<sheets><sheet name="List" sheetId="1" r:id="rId1"/></sheets></workbook>')
WORKBOOK_RELS = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                 '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                 '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
                 '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>'
                 '</Relationships>')


def write_xlsx(path, rows, columns):
    strings = ''.join('<si><t>text %d</t></si>' % i for i in range(columns))
    row = '<row>' + ''.join('<c t="s"><v>%d</v></c>' % i for i in range(columns)) + '</row>'
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('[Content_Types].xml', CONTENT_TYPES)
        z.writestr('_rels/.rels', ROOT_RELS)
        z.writestr('xl/workbook.xml', WORKBOOK)
        z.writestr('xl/_rels/workbook.xml.rels', WORKBOOK_RELS)
        z.writestr('xl/sharedStrings.xml',
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                   '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">' + strings + '</sst>')
        with z.open('xl/worksheets/sheet1.xml', 'w', force_zip64=True) as f:
            f.write(b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                    b'<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>')
            block = (row * 1000).encode()
            for _ in range(rows // 1000):
                f.write(block)
            f.write(b'</sheetData></worksheet>')


def write_big_file(path, megabytes, byte=None):
    chunk = os.urandom(1 << 20) if byte is None else byte * (1 << 20)
    with open(path, 'wb') as f:
        for _ in range(megabytes):
            f.write(chunk)


def measure(cli, args):
    # os.wait4 gives the peak of this child alone.
    pid = os.fork()
    if pid == 0:
        fd = os.open(os.devnull, os.O_WRONLY)
        os.dup2(fd, 1)
        err = os.open(measure.err_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC)
        os.dup2(err, 2)
        os.execv(cli, [cli] + args)
    _, status, usage = os.wait4(pid, 0)
    with open(measure.err_path, errors='replace') as f:
        error = f.readline().strip()
    return os.waitstatus_to_exitcode(status), error, usage.ru_maxrss / 1024.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--cli', required=True)
    parser.add_argument('--dir')
    parser.add_argument('--only', default='xlsx,attachment,csv')
    a = parser.parse_args()
    work = a.dir or tempfile.mkdtemp(prefix='tarvolo-memory-')
    os.makedirs(work, exist_ok=True)
    measure.err_path = os.path.join(work, 'stderr.txt')
    env_tmp = os.path.join(work, 'tmp')
    os.makedirs(env_tmp, exist_ok=True)
    os.environ['TMPDIR'] = env_tmp
    only = a.only.split(',')
    try:
        if 'xlsx' in only:
            path = os.path.join(work, 'cells.xlsx')
            if not os.path.exists(path):
                write_xlsx(path, 1_000_000, 90)
            code, error, peak = measure(a.cli, ['read-list', path])
            print(json.dumps({'case': 'xlsx 1,000,000 x 90 shared strings', 'file_mb': round(os.path.getsize(path) / 2**20, 1),
                              'exit': code, 'error': error, 'peak_rss_mb': round(peak, 1)}), flush=True)
        if 'attachment' in only:
            attachment = os.path.join(work, 'big.bin')
            if not os.path.exists(attachment):
                write_big_file(attachment, 300)
            listing = os.path.join(work, 'list.csv')
            with open(listing, 'w') as f:
                f.write('anna@example.com,Anna\n')
            template = os.path.join(work, 'letter.html')
            with open(template, 'w') as f:
                f.write('<html><body><p>Dear [%COL_2%]</p></body></html>\n')
            out = os.path.join(work, 'out.eml')
            code, error, peak = measure(a.cli, ['build-message', '--list', listing, '--row', '1', '--column', '1',
                                                '--template', template, '--subject', 'Files', '--attach', attachment,
                                                '--from', 'me@example.com', '--out', out])
            size = os.path.getsize(out) / 2**20 if os.path.exists(out) else 0
            print(json.dumps({'case': 'build-message with a 300 MB attachment', 'exit': code, 'error': error,
                              'message_mb': round(size, 1), 'peak_rss_mb': round(peak, 1)}), flush=True)
            if os.path.exists(out):
                os.remove(out)
        if 'csv' in only:
            path = os.path.join(work, 'cell.csv')
            if not os.path.exists(path):
                with open(path, 'wb') as f:
                    f.write(b'name,note\nAnna,"')
                    chunk = b'x' * (1 << 20)
                    for _ in range(500):
                        f.write(chunk)
                    f.write(b'"\n')
            code, error, peak = measure(a.cli, ['read-list', path])
            print(json.dumps({'case': 'csv with a 500 MB cell', 'exit': code, 'error': error,
                              'peak_rss_mb': round(peak, 1)}), flush=True)
    finally:
        if not a.dir:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
