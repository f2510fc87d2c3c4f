#!/usr/bin/python3
"""Makes the OpenDocument spreadsheet fixtures of the list-file tests.

Run with Debian's interpreter (it sees python3-openpyxl); LibreOffice (soffice)
is needed:
    /usr/bin/python3 make_ods_fixtures.py

kinds.ods: a workbook written by openpyxl and saved as ODS by LibreOffice.
handmade.ods: content written by hand (spans, blanks, tabs, line breaks,
several paragraphs, a comment, merged and repeated cells, a column's date
style), packed as ODS is packed.
For each, <name>-export.xlsx is LibreOffice's XLSX export of the ODS file:
the reader must show the same texts for both.
"""
import datetime
import os
import shutil
import subprocess
import tempfile
import zipfile

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))


def out(name):
    return os.path.join(HERE, name)


def kinds_workbook(path):
    wb = openpyxl.Workbook()
    notes = wb.active
    notes.title = "Notes"
    notes["A1"] = "not the list"
    ws = wb.create_sheet("List")
    ws.append(["email", "name", "amount", "share", "joined", "seen", "at", "spent", "member"])
    ws.append(["anna@example.com", "Zoë  東京", 1234.5, 0.25, datetime.date(2024, 3, 1),
               datetime.datetime(2024, 3, 1, 14, 5, 9), datetime.time(14, 5, 10),
               datetime.timedelta(days=1, hours=1, minutes=3, seconds=7), True])
    ws.append(["bob@example.com", " lead\tand\nlines", -42, 1.5, datetime.date(1850, 7, 14),
               datetime.datetime(2024, 3, 1, 0, 0, 0), datetime.time(0, 0, 0), datetime.timedelta(hours=2), False])
    for row in ws.iter_rows(min_row=2, max_row=3):
        row[3].number_format = "0%"
        row[4].number_format = "yyyy-mm-dd"
        row[5].number_format = "yyyy-mm-dd hh:mm:ss"
        row[6].number_format = "hh:mm:ss"
        row[7].number_format = "[h]:mm:ss"
    ws["C3"].number_format = "#,##0.00 [$€-407]"
    ws.append([1e20, 1e-5, 0.1 + 0.2, 123456789012345678, "=1/0", '="ab"&"cd"', "=2>1"])
    # A merged range: its other cells show nothing.
    ws.append(["merged", None, None, "after"])
    ws.merge_cells("A5:C5")
    # The same value side by side and rows alike: ODS repeats them.
    ws.append(["same", "same", "same", "same"])
    ws.append(["same", "same", "same", "same"])
    ws.append(["same", "same", "same", "same"])
    ws.append([])
    ws.append([])
    ws.append(["after two empty rows", None, None, None, None, None, "far"])
    wb.save(path)


HEAD = '<?xml version="1.0" encoding="UTF-8"?>\n'
NS = (' xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"'
      ' xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"'
      ' xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"'
      ' xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"'
      ' xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"'
      ' xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"'
      ' xmlns:dc="http://purl.org/dc/elements/1.1/"'
      ' xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"'
      ' xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0"'
      ' office:version="1.3"')

HANDMADE_CONTENT = HEAD + '<office:document-content' + NS + '''>
<office:automatic-styles>
 <number:date-style style:name="N1"><number:day/><number:text>.</number:text><number:month/><number:text>.</number:text><number:year number:style="long"/></number:date-style>
 <number:time-style style:name="N2" number:truncate-on-overflow="false"><number:hours/><number:text>:</number:text><number:minutes number:style="long"/></number:time-style>
 <number:percentage-style style:name="N3"><number:number number:decimal-places="0" number:min-integer-digits="1"/><number:text>%</number:text></number:percentage-style>
 <style:style style:name="ce1" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="N1"/>
 <style:style style:name="ce2" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="N2"/>
 <style:style style:name="ce3" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="N3"/>
 <style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
</office:automatic-styles>
<office:body><office:spreadsheet>
<table:table table:name="First"><table:table-row><table:table-cell office:value-type="string"><text:p>not the list</text:p></table:table-cell></table:table-row></table:table>
<table:table table:name="List">
 <table:table-column table:number-columns-repeated="2" table:default-cell-style-name="Default"/>
 <table:table-column table:default-cell-style-name="ce1"/>
 <table:table-column table:number-columns-repeated="16381" table:default-cell-style-name="Default"/>
 <table:table-row>
  <table:table-cell office:value-type="string"><text:p>Bold <text:span text:style-name="T1">and</text:span> plain</text:p></table:table-cell>
  <table:table-cell office:value-type="string"><text:p>a<text:s text:c="3"/>b<text:tab/>c<text:line-break/>d</text:p><text:p>second   paragraph</text:p></table:table-cell>
  <table:table-cell office:value-type="date" office:date-value="2024-03-01T18:30:00"><text:p>01.03.2024</text:p></table:table-cell>
  <table:table-cell office:value-type="time" office:time-value="PT25H03M07S" table:style-name="ce2"><text:p>25:03</text:p></table:table-cell>
  <table:table-cell office:value-type="percentage" office:value="0.125" table:style-name="ce3"><text:p>13%</text:p></table:table-cell>
  <table:table-cell office:value-type="float" office:value="7"><office:annotation><dc:creator>someone</dc:creator><text:p>a comment</text:p></office:annotation><text:p>7</text:p></table:table-cell>
 </table:table-row>
 <table:table-row>
  <table:table-cell table:number-columns-spanned="2" table:number-rows-spanned="2" office:value-type="string"><text:p>merged</text:p></table:table-cell>
  <table:covered-table-cell/>
  <table:table-cell table:number-columns-repeated="3" office:value-type="string"><text:p>x &amp; &lt;y&gt;</text:p></table:table-cell>
  <table:table-cell office:value-type="boolean" office:boolean-value="true"><text:p>TRUE</text:p></table:table-cell>
 </table:table-row>
 <table:table-row>
  <table:covered-table-cell table:number-columns-repeated="2"/>
  <table:table-cell table:number-columns-repeated="1000000"/>
 </table:table-row>
 <table:table-row table:number-rows-repeated="2">
  <table:table-cell table:number-columns-repeated="3"/>
  <table:table-cell office:value-type="string"><text:p>twice</text:p></table:table-cell>
  <table:table-cell table:number-columns-repeated="16380"/>
 </table:table-row>
 <table:table-row table:number-rows-repeated="1048570"><table:table-cell table:number-columns-repeated="16384"/></table:table-row>
</table:table>
</office:spreadsheet></office:body></office:document-content>
'''

MANIFEST = HEAD + '<manifest:manifest' + NS + '''>
 <manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>
 <manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>
</manifest:manifest>
'''


def write_ods(path, content):
    with zipfile.ZipFile(path, "w") as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet",
                   compress_type=zipfile.ZIP_STORED)
        z.writestr("META-INF/manifest.xml", MANIFEST, compress_type=zipfile.ZIP_DEFLATED)
        z.writestr("content.xml", content, compress_type=zipfile.ZIP_DEFLATED)


def convert(soffice, profile, src, kind, filt, outdir):
    os.makedirs(outdir, exist_ok=True)
    subprocess.run([soffice, "-env:UserInstallation=" + profile, "--headless", "--convert-to",
                    kind + ":" + filt, "--outdir", outdir, src], check=True, capture_output=True)
    return os.path.join(outdir, os.path.splitext(os.path.basename(src))[0] + "." + kind)


def main():
    soffice = shutil.which("soffice")
    if not soffice:
        raise SystemExit("soffice not found")
    write_ods(out("handmade.ods"), HANDMADE_CONTENT)
    with tempfile.TemporaryDirectory() as tmp:
        profile = "file://" + os.path.join(tmp, "profile")
        src = os.path.join(tmp, "kinds.xlsx")
        kinds_workbook(src)
        shutil.copy(convert(soffice, profile, src, "ods", "calc8", os.path.join(tmp, "ods")), out("kinds.ods"))
        for name in ("kinds", "handmade"):
            exported = convert(soffice, profile, out(name + ".ods"), "xlsx", "Calc MS Excel 2007 XML",
                               os.path.join(tmp, name))
            shutil.copy(exported, out(name + "-export.xlsx"))
    # What the tests rely on LibreOffice having written.
    content = zipfile.ZipFile(out("kinds.ods")).read("content.xml").decode()
    for needle in ("table:number-columns-repeated", "table:number-rows-repeated", "table:covered-table-cell",
                   'office:value-type="percentage"', 'office:value-type="date"', 'office:value-type="time"',
                   "<text:s/>", "office:string-value"):
        assert needle in content, needle


if __name__ == "__main__":
    main()
