#!/usr/bin/python3
"""Makes the workbook fixtures of the list-file tests.

Run with Debian's interpreter (it sees python3-openpyxl and python3-xlwt):
    /usr/bin/python3 make_fixtures.py
LibreOffice (soffice) is needed for the files with computed formula values.
fuzz-short-sector.xls is not made here: it is an input found by fuzz_xls, kept
as it was found.
"""
import datetime
import os
import shutil
import subprocess
import tempfile
import zipfile

import openpyxl
import xlwt
from openpyxl.comments import Comment
from openpyxl.styles import Font

HERE = os.path.dirname(os.path.abspath(__file__))


def out(name):
    return os.path.join(HERE, name)


def kinds_xlsx():
    """Three sheets, the list last: every kind of cell openpyxl writes."""
    wb = openpyxl.Workbook()
    notes = wb.active
    notes.title = "Notes"
    notes["A1"] = "not the list"
    notes["A1"].font = Font(bold=True)
    notes["B2"] = 42
    notes["A1"].comment = Comment("a comment", "someone")
    prices = wb.create_sheet("Prices")
    prices.append(["item", "price"])
    prices.append(["tea", 2.5])
    prices["C2"] = "=B2*2"
    ws = wb.create_sheet("List")
    ws.column_dimensions["A"].width = 30
    ws.freeze_panes = "A2"
    ws.append(["anna@example.com", "Zoë 東京", 1234.5, datetime.date(2024, 3, 1), True,
               datetime.datetime(2024, 3, 1, 14, 5, 9), datetime.time(14, 5, 9, 600000), 0.1 + 0.2])
    ws.append(["bob@example.com", None, -42, 1e20, 1e-5, 123456789012345678, False, "=1+2"])
    ws.append(["ragged"])
    ws["A4"] = datetime.timedelta(hours=25, minutes=3, seconds=7)
    ws["A4"].number_format = "[h]:mm:ss"
    ws["C4"] = "after a gap"
    # Row 5 left empty in the middle; row 6 holds a zero date and a 15-digit number.
    ws["A6"] = 0
    ws["A6"].number_format = "yyyy-mm-dd"
    ws["B6"] = 0.1234567890123456
    ws["C6"] = 100000000000000
    wb.save(out("kinds.xlsx"))


def two_sheets_xlsx():
    wb = openpyxl.Workbook()
    wb.active.title = "Active first"
    wb.active["A1"] = "first sheet"
    ws = wb.create_sheet("Second")
    ws["A1"] = "second sheet"
    wb.active = 0
    wb.save(out("two-sheets.xlsx"))


CT = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/></Types>"""

ROOT_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="/xl/workbook.xml"/></Relationships>"""

WORKBOOK = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><workbookPr date1904="1"/><bookViews><workbookView activeTab="0"/></bookViews><sheets><sheet name="First" sheetId="1" r:id="rId1"/><sheet name="List" sheetId="2" r:id="rId2"/><sheet name="Chart" sheetId="3" r:id="rId3"/></sheets></workbook>"""

WORKBOOK_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet" Target="chartsheets/sheet1.xml"/><Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>"""

FORMATS = [
    (164, '"Due "dd/mm/yyyy;[Red]@'),   # date with a literal
    (165, '[Blue]0.00\\ "h"'),          # a number whose literal holds h
    (166, '[h]:mm:ss'),                 # duration
    (167, 'hh:mm:ss AM/PM'),            # time
    (168, 'mmm yyyy'),                  # date (m is a month)
    (169, 'mm:ss'),                     # time (m is minutes)
    (170, '0.00E+00'),                  # scientific number
    (171, 'yyyy-mm-dd hh:mm'),          # date and time
    (172, '[$-409]d-mmm-yy;@'),         # date with a locale
    (173, '#,##0.00 "days"'),           # number with a literal
]
# cellXfs index -> numFmtId
XFS = [0] + [f for f, _ in FORMATS] + [14, 22]

STYLES = ("""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="%d">""" % len(FORMATS)
          + "".join('<numFmt numFmtId="%d" formatCode="%s"/>' % (i, c.replace("&", "&amp;").replace('"', "&quot;"))
                    for i, c in FORMATS)
          + '</numFmts><fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts>'
          + '<fills count="1"><fill><patternFill patternType="none"/></fill></fills>'
          + '<borders count="1"><border/></borders><cellStyleXfs count="1"><xf numFmtId="0"/></cellStyleXfs>'
          + '<cellXfs count="%d">' % len(XFS)
          + "".join('<xf numFmtId="%d" fontId="0" fillId="0" borderId="0" xfId="0"/>' % f for f in XFS)
          + "</cellXfs></styleSheet>")

SHARED = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="6" uniqueCount="6"><si><t>plain</t></si><si><r><rPr><b/></rPr><t>Bold</t></r><r><t xml:space="preserve"> and plain</t></r></si><si><t>東京</t><rPh sb="0" eb="2"><t>トウキョウ</t></rPh></si><si><t>a &amp; b &lt;c&gt; &#x263A;</t></si><si><t>line_x000D_
break_x005F_x0041_</t></si><si><t>tab&#9;here</t></si></sst>"""

SHEET1 = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c></row></sheetData></worksheet>"""

SHEET2 = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><dimension ref="A1:XFD1048576"/><sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c><c r="D1" t="inlineStr"><is><r><t>in</t></r><r><rPr><i/></rPr><t>line</t></r></is></c><c r="E1" t="str"><f>A1&amp;"x"</f><v>plainx</v></c><c r="F1" t="e"><f>1/0</f><v>#DIV/0!</v></c><c r="G1" t="b"><v>1</v></c><c r="H1" t="b"><v>0</v></c></row>
<row r="2"><c r="A2" s="11"><v>0</v></c><c r="B2" s="11"><v>43890</v></c><c r="C2" s="3"><v>1.0438310185185185</v></c><c r="D2" s="4"><v>0.5</v></c><c r="E2" s="2"><v>3.5</v></c><c r="F2" s="7"><v>12345.678</v></c><c r="G2" s="10"><v>2</v></c><c r="H2" s="12"><v>43890.25</v></c></row>
<row r="4"><c t="inlineStr"><is><t>no ref</t></is></c><c><v>7</v></c><c r="D4" t="s"><v>3</v></c></row>
<row r="5"><c r="A5" s="5"><v>45000</v></c><c r="B5" s="6"><v>0.0425</v></c><c r="C5" s="8"><v>45000.75</v></c><c r="D5" s="9"><v>45000</v></c><c r="E5" t="s"><v>4</v></c><c r="F5" t="s"><v>5</v></c><c r="G5"><f>1+1</f></c><c r="H5" t="d"><v>2024-03-01T14:05:09</v></c></row>
<row r="6" spans="1:3"><c r="A6" s="1"><v>45000</v></c><c r="B6" s="99"><v>0.5</v></c><c r="C6" s="1"/></row>
</sheetData></worksheet>"""


def handmade_xlsx():
    """What openpyxl does not write: rich text, phonetic runs, inline and
    formula strings, errors, custom formats, the 1904 date system, cells
    without references and a chart sheet after the list."""
    with zipfile.ZipFile(out("handmade.xlsx"), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CT)
        z.writestr("_rels/.rels", ROOT_RELS)
        z.writestr("xl/workbook.xml", WORKBOOK)
        z.writestr("xl/_rels/workbook.xml.rels", WORKBOOK_RELS)
        z.writestr("xl/styles.xml", STYLES)
        z.writestr("xl/sharedStrings.xml", SHARED)
        z.writestr("xl/worksheets/sheet1.xml", SHEET1)
        z.writestr("xl/worksheets/sheet2.xml", SHEET2)


def calc_chain_xlsx(name, first_has_formula):
    """A calculation chain naming formula cells of the list sheet (sheetId 7)
    and, in one of the two files, of the other sheet (sheetId 5)."""
    ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    first = ('<c r="A1"><f>1+1</f><v>2</v></c>' if first_has_formula else '<c r="A1"><v>2</v></c>')
    chain = '<c r="A1" i="7"/><c r="B1"/>' + ('<c r="A1" i="5"/>' if first_has_formula else "")
    with zipfile.ZipFile(out(name), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CT.replace(
            '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.'
            'spreadsheetml.sharedStrings+xml"/>', "").replace(
            "</Types>", '<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-'
            'officedocument.spreadsheetml.calcChain+xml"/></Types>'))
        z.writestr("_rels/.rels", ROOT_RELS)
        z.writestr("xl/workbook.xml", '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<workbook %s '
                   'xmlns:r="%s"><sheets><sheet name="First" sheetId="5" r:id="rId1"/><sheet name="List" '
                   'sheetId="7" r:id="rId2"/></sheets></workbook>' % (ns, rel))
        z.writestr("xl/_rels/workbook.xml.rels", '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                   '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>'
                   '<Relationship Id="rId2" Type="%s/worksheet" Target="worksheets/sheet2.xml"/>'
                   '<Relationship Id="rId3" Type="%s/calcChain" Target="calcChain.xml"/>'
                   '</Relationships>' % (rel, rel, rel))
        z.writestr("xl/worksheets/sheet1.xml", '<worksheet %s><sheetData><row r="1">%s</row></sheetData>'
                   '</worksheet>' % (ns, first))
        z.writestr("xl/worksheets/sheet2.xml", '<worksheet %s><sheetData><row r="1"><c r="A1"><f>2+2</f><v>4</v>'
                   '</c><c r="B1" t="str"><f>"a"&amp;"b"</f><v>ab</v></c></row></sheetData></worksheet>' % ns)
        z.writestr("xl/calcChain.xml", '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                   '<calcChain %s>%s</calcChain>' % (ns, chain))
        z.writestr("xl/styles.xml", STYLES)


def kinds_xls():
    """Two sheets, the list last, from xlwt; a shared string table long
    enough to need CONTINUE records, with a wide string across a boundary."""
    wb = xlwt.Workbook(encoding="utf-8")
    first = wb.add_sheet("Notes")
    first.write(0, 0, "not the list")
    for i in range(1500):
        first.write(i + 1, 0, "filler string number %05d" % i)
    first.write(1502, 0, "Ж" * 6000)
    ws = wb.add_sheet("List")
    date = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    stamp = xlwt.easyxf(num_format_str="yyyy-mm-dd hh:mm:ss")
    clock = xlwt.easyxf(num_format_str="hh:mm:ss")
    elapsed = xlwt.easyxf(num_format_str="[h]:mm:ss")
    literal = xlwt.easyxf(num_format_str='"Due "dd/mm/yyyy;[Red]@')
    ws.write(0, 0, "anna@example.com")
    ws.write(0, 1, "Zoë 東京")
    ws.write(0, 2, 1234.5)
    ws.write(0, 3, datetime.date(2024, 3, 1), date)
    ws.write(0, 4, True)
    ws.write(0, 5, datetime.datetime(2024, 3, 1, 14, 5, 9), stamp)
    ws.write(0, 6, datetime.time(14, 5, 9, 600000), clock)
    ws.write(0, 7, 0.1 + 0.2)
    ws.write(1, 0, "bob@example.com")
    ws.write(1, 2, -42)
    ws.write(1, 3, 1e20)
    ws.write(1, 4, 123456789012345678)
    ws.write(1, 5, False)
    ws.write(1, 6, xlwt.Formula("1+2"))
    ws.write(2, 0, "ragged")
    ws.write(3, 0, 1 + 1.0 / 24 + 3 / 1440.0 + 7 / 86400.0, elapsed)
    ws.write(3, 2, "after a gap")
    ws.write(5, 0, 0, date)
    ws.write(5, 1, 45352, literal)
    ws.write(5, 2, "Ж" * 6000)
    wb.save(out("kinds.xls"))


def libreoffice_files():
    """Formula cells with the values LibreOffice computed and stored."""
    soffice = shutil.which("soffice")
    if not soffice:
        print("soffice not found: formulas.xlsx and formulas.xls not made")
        return
    wb = openpyxl.Workbook()
    wb.active.title = "Other"
    wb.active["A1"] = "other"
    ws = wb.create_sheet("Formulas")
    ws["A1"] = "=1+2"
    ws["B1"] = '="ab"&"cd"'
    ws["C1"] = "=1>0"
    ws["D1"] = "=1/0"
    ws["E1"] = "=DATE(2024,3,1)"
    ws["E1"].number_format = "yyyy-mm-dd"
    ws["F1"] = "=TIME(25,3,7)+1"
    ws["F1"].number_format = "[h]:mm:ss"
    ws["G1"] = '=REPT("x",3)'
    ws["A2"] = "plain"
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "formulas.xlsx")
        wb.save(src)
        profile = "file://" + os.path.join(tmp, "profile")
        for kind, filt in (("xlsx", "Calc MS Excel 2007 XML"), ("xls", "MS Excel 97")):
            target = os.path.join(tmp, kind)
            os.mkdir(target)
            subprocess.run([soffice, "-env:UserInstallation=" + profile, "--headless", "--convert-to",
                            kind + ":" + filt, "--outdir", target, src], check=True, capture_output=True)
            shutil.copy(os.path.join(target, "formulas." + kind), out("formulas." + kind))


def dates_1904():
    """Workbooks in the 1904 date system holding dates before 1904 (negative
    serials) beside later ones, as openpyxl and xlwt write them."""
    from openpyxl.utils.datetime import CALENDAR_MAC_1904
    cells = [datetime.date(1903, 12, 31), datetime.datetime(1903, 12, 30, 18, 0), datetime.date(1850, 7, 14),
             datetime.date(2024, 3, 1)]
    wb = openpyxl.Workbook()
    wb.epoch = CALENDAR_MAC_1904
    ws = wb.active
    ws.append(cells)
    for c, fmt in zip(ws[1], ("yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss", "yyyy-mm-dd", "yyyy-mm-dd")):
        c.number_format = fmt
    wb.save(out("dates-1904.xlsx"))
    book = xlwt.Workbook()
    book.dates_1904 = True
    sheet = book.add_sheet("List")
    for col, value in enumerate(cells):
        fmt = "yyyy-mm-dd hh:mm:ss" if isinstance(value, datetime.datetime) else "yyyy-mm-dd"
        sheet.write(0, col, value, xlwt.easyxf(num_format_str=fmt))
    book.save(out("dates-1904.xls"))


if __name__ == "__main__":
    kinds_xlsx()
    two_sheets_xlsx()
    handmade_xlsx()
    calc_chain_xlsx("calc-chain.xlsx", True)
    calc_chain_xlsx("calc-chain-list-only.xlsx", False)
    kinds_xls()
    libreoffice_files()
    dates_1904()
