#!/usr/bin/python3
"""Makes the RTF fixtures of this folder.

red.png, green.jpg  two different pictures (ImageMagick's convert).
wordpad.rtf         an RTF written by hand in the way WordPad (RichEdit) writes
                    its files: \\pntext bullets, \\'xx accents, \\u with \\uc1, a
                    merge macro split by a language group and an escaped byte,
                    a RichEdit table, a HYPERLINK field and the two pictures as
                    \\pngblip and \\jpegblip.
letter.docx         python-docx source of letter_lo.rtf (kept out of the tests).
letter_lo.rtf       LibreOffice Writer's own save of letter.docx as RTF: every
                    picture as \\shppict with a \\nonshppict WMF fallback.

Run from this folder: /usr/bin/python3 make_fixtures.py
"""
import os
import shutil
import subprocess
import tempfile

import docx
from docx.enum.text import WD_COLOR_INDEX
from docx.oxml import OxmlElement
from docx.oxml.ns import qn
from docx.shared import Inches, Pt, RGBColor

HERE = os.path.dirname(os.path.abspath(__file__))


def make_pictures():
    subprocess.run(["convert", "-size", "48x32", "gradient:red-navy", "-strip", "red.png"], check=True, cwd=HERE)
    subprocess.run(["convert", "-size", "32x24", "plasma:green-yellow", "-seed", "11", "-strip", "-quality", "80",
                    "green.jpg"], check=True, cwd=HERE)


def hexlines(path):
    data = open(os.path.join(HERE, path), "rb").read().hex()
    return "\n".join(data[i:i + 128] for i in range(0, len(data), 128))


WORDPAD = r"""{\rtf1\ansi\ansicpg1252\deff0\nouicompat\deflang1033{\fonttbl{\f0\fnil\fcharset0 Calibri;}{\f1\fnil\fcharset2 Symbol;}{\f2\fswiss\fcharset0 Arial;}}
{\colortbl ;\red192\green0\blue0;\red0\green0\blue255;\red255\green255\blue0;}
{\*\generator Riched20 10.0.19041}\viewkind4\uc1 
\pard\sa200\sl276\slmult1\qc\b\f2\fs36 Welcome letter\par
\pard\sa200\sl276\slmult1\b0\f0\fs22 Dear {\lang1031 [%CO}L\'5f1%], thank you for your order of [%COL_3%] items.\par
This line has \b bold\b0 , \i italic\i0 , \ul underlined\ulnone , \strike struck\strike0 , \cf1 dark red\cf0  and \highlight3 marked\highlight0  words.\par
Caf\'e9 cr\'e8me \u8364? 5 & <more>\tab tabbed\line next line\par
\pard{\pntext\f1\'B7\tab}{\*\pn\pnlvlblt\pnf1\pnindent0{\pntxtb\'B7}}\fi-360\li720\sa200\sl276\slmult1 First point\par
{\pntext\f1\'B7\tab}Second point with [%FILE_notes.txt%]\par
\pard\sa200\sl276\slmult1 Visit {{\field{\*\fldinst{HYPERLINK "https://example.com/offer?id=[%COL_1%]&ref=wp" }}{\fldrslt{\ul\cf2\cf2\ul our shop}}}}\f0\fs22  today.\par
\trowd\trgaph108\trleft5\trbrdrl\brdrs\brdrw10 \trbrdrt\brdrs\brdrw10 \trbrdrr\brdrs\brdrw10 \trbrdrb\brdrs\brdrw10 \trpaddl108\trpaddr108\trpaddfl3\trpaddfr3
\clbrdrl\brdrw10\brdrs\clbrdrt\brdrw10\brdrs\clbrdrr\brdrw10\brdrs\clbrdrb\brdrw10\brdrs \cellx2000\clbrdrl\brdrw10\brdrs\clbrdrt\brdrw10\brdrs\clbrdrr\brdrw10\brdrs\clbrdrb\brdrw10\brdrs \cellx4000 
\pard\intbl\widctlpar\b Item\b0\cell Price\cell\row\trowd\trgaph108\trleft5\trbrdrl\brdrs\brdrw10 \trbrdrt\brdrs\brdrw10 \trbrdrr\brdrs\brdrw10 \trbrdrb\brdrs\brdrw10 \trpaddl108\trpaddr108\trpaddfl3\trpaddfr3
\clbrdrl\brdrw10\brdrs\clbrdrt\brdrw10\brdrs\clbrdrr\brdrw10\brdrs\clbrdrb\brdrw10\brdrs \cellx2000\clbrdrl\brdrw10\brdrs\clbrdrt\brdrw10\brdrs\clbrdrr\brdrw10\brdrs\clbrdrb\brdrw10\brdrs \cellx4000 
\pard\intbl\widctlpar Tea\cell 3.50\cell\row 
\pard\sa200\sl276\slmult1 {\pict{\*\picprop}\pngblip\picw48\pich32\picwgoal720\pichgoal480 
@PNG@
}\par
{\pict{\*\picprop}\jpegblip\picw32\pich24\picwgoal480\pichgoal360 
@JPG@
}\par
Regards, [%COL_2%]\par
}
"""


def make_wordpad():
    text = WORDPAD.replace("@PNG@", hexlines("red.png")).replace("@JPG@", hexlines("green.jpg"))
    with open(os.path.join(HERE, "wordpad.rtf"), "w", newline="\r\n") as f:
        f.write(text)


def add_hyperlink(paragraph, url, text):
    r_id = paragraph.part.relate_to(
        url, "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink", is_external=True)
    link = OxmlElement("w:hyperlink")
    link.set(qn("r:id"), r_id)
    run = OxmlElement("w:r")
    rpr = OxmlElement("w:rPr")
    u = OxmlElement("w:u")
    u.set(qn("w:val"), "single")
    rpr.append(u)
    run.append(rpr)
    t = OxmlElement("w:t")
    t.text = text
    run.append(t)
    link.append(run)
    paragraph._p.append(link)


def make_letter():
    d = docx.Document()
    d.add_heading("Quarterly Letter", level=1)
    p = d.add_paragraph("Dear ")
    p.add_run("[%COL_2%]").bold = True
    p.add_run(", here is your summary.")
    p = d.add_paragraph("Some words are ")
    p.add_run("bold").bold = True
    p.add_run(", some ")
    p.add_run("italic").italic = True
    p.add_run(", some ")
    p.add_run("underlined").underline = True
    p.add_run(" and some ")
    r = p.add_run("red")
    r.font.color.rgb = RGBColor(0xC0, 0x00, 0x00)
    p.add_run(" or ")
    r = p.add_run("highlighted")
    r.font.highlight_color = WD_COLOR_INDEX.YELLOW
    p.add_run(".")
    d.add_heading("Your items", level=2)
    for item in ("Green tea", "Black coffee", "Mint [%COL_3%]"):
        d.add_paragraph(item, style="List Bullet")
    for item in ("Order", "Pay"):
        d.add_paragraph(item, style="List Number")
    table = d.add_table(rows=3, cols=3)
    table.style = "Table Grid"
    for r, row in enumerate([["Name", "Count", "Price"], ["Tea", "2", "3.50"], ["Total", "", "7.00"]]):
        for c, value in enumerate(row):
            table.cell(r, c).text = value
    table.cell(2, 0).merge(table.cell(2, 1))
    table.cell(2, 0).text = "Total"
    p = d.add_paragraph("Visit ")
    add_hyperlink(p, "https://example.com/offer?id=[%COL_1%]&ref=lo", "our shop")
    p.add_run(" today.")
    d.add_paragraph("First picture:")
    d.add_picture(os.path.join(HERE, "red.png"), width=Inches(0.5))
    d.add_paragraph("Second picture:")
    d.add_picture(os.path.join(HERE, "green.jpg"), width=Inches(0.33))
    p = d.add_paragraph("Sent on [%DATE%] with ")
    p.add_run("[%FILE_notes.txt%]").italic = True
    d.save(os.path.join(HERE, "letter.docx"))


def convert_letter():
    with tempfile.TemporaryDirectory() as tmp:
        env = dict(os.environ, HOME=tmp)
        subprocess.run(["soffice", "--headless", "-env:UserInstallation=file://" + tmp + "/profile",
                        "--convert-to", "rtf", "--outdir", tmp, os.path.join(HERE, "letter.docx")],
                       check=True, env=env, stdout=subprocess.DEVNULL)
        shutil.copy(os.path.join(tmp, "letter.rtf"), os.path.join(HERE, "letter_lo.rtf"))


if __name__ == "__main__":
    make_pictures()
    make_wordpad()
    make_letter()
    convert_letter()
