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
textboxes.fodt      a Writer document written by hand: a text frame with two
                    formatted paragraphs anchored inside a paragraph, and a
                    drawn rectangle with text.
textboxes_lo.rtf    LibreOffice Writer's save of textboxes.fodt as RTF (the frame
                    as \\shp with \\shptxt in a SHAPE field, the rectangle's text
                    as its gtextUNICODE property).
textboxes_word.rtf  text boxes written by hand the way Word writes them: a
                    \\shptxt with its \\do fallback in \\shprslt, a \\shpgrp of
                    two boxes, a shape in \\shppict, a Word 6 \\do drawing object
                    with \\dptxbxtext and a box anchored in a table cell.

Run from this folder: /usr/bin/python3 make_fixtures.py [textboxes]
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


def save_as_rtf(source, target):
    """LibreOffice Writer's save of source (a file of this folder) as the RTF target."""
    with tempfile.TemporaryDirectory() as tmp:
        env = dict(os.environ, HOME=tmp)
        subprocess.run(["soffice", "--headless", "-env:UserInstallation=file://" + tmp + "/profile",
                        "--convert-to", "rtf", "--outdir", tmp, os.path.join(HERE, source)],
                       check=True, env=env, stdout=subprocess.DEVNULL)
        shutil.copy(os.path.join(tmp, os.path.splitext(source)[0] + ".rtf"), os.path.join(HERE, target))


def convert_letter():
    save_as_rtf("letter.docx", "letter_lo.rtf")


TEXTBOXES_FODT = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:automatic-styles>
  <style:style style:name="P1" style:family="paragraph"><style:paragraph-properties fo:text-align="center"/></style:style>
  <style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
  <style:style style:name="T2" style:family="text"><style:text-properties fo:font-style="italic" fo:color="#c00000"/></style:style>
  <style:style style:name="fr1" style:family="graphic"><style:graphic-properties style:wrap="none"/></style:style>
 </office:automatic-styles>
 <office:body><office:text>
  <text:p>Before the box.</text:p>
  <text:p>Anchor starts <draw:frame draw:style-name="fr1" draw:name="Box1" text:anchor-type="paragraph" svg:width="5cm" svg:height="2cm"><draw:text-box>
    <text:p text:style-name="P1"><text:span text:style-name="T1">Boxed title</text:span></text:p>
    <text:p>Second <text:span text:style-name="T2">red words</text:span> for [%COL_1%]</text:p>
  </draw:text-box></draw:frame>and anchor ends.</text:p>
  <text:p>Shape anchor <draw:rect draw:style-name="fr1" text:anchor-type="paragraph" svg:x="1cm" svg:y="4cm" svg:width="4cm" svg:height="2cm"><text:p>Shape words</text:p></draw:rect>here.</text:p>
  <text:p>After the box.</text:p>
 </office:text></office:body>
</office:document>
"""

# Word's shape properties, shortened to what a reader meets.
WORD_SHAPE = (r"{\shp{\*\shpinst\shpleft1800\shptop120\shpright5400\shpbottom1200\shpfhdr0\shpbxcolumn\shpbxignore"
              r"\shpbypara\shpbyignore\shpwr3\shpwrk0\shpfblwtxt0\shpz0\shplid1026{\sp{\sn shapeType}{\sv 202}}"
              r"{\sp{\sn fFlipH}{\sv 0}}{\sp{\sn lxWrapDistLeft}{\sv 114300}}{\sp{\sn fLayoutInCell}{\sv 1}}"
              r"{\shptxt \ltrpar \pard\plain \ltrpar\qc \li0\ri0\widctlpar\wrapdefault\itap0 \rtlch\fcs1 \af0\afs24 "
              r"\ltrch\fcs0 \fs24\lang1033\langfe1033 {\rtlch\fcs1 \af0 \ltrch\fcs0 \b\insrsid1 Word box title}"
              r"{\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid1 \par }\pard \ltrpar\ql \li0\ri0\widctlpar\itap0 "
              r"{\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid1 Box line for }{\rtlch\fcs1 \af0 \ltrch\fcs0 \i\cf1\insrsid1 "
              r"[%COL_2%]}{\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid1 \par }}}"
              r"{\shprslt{\*\do\dobxcolumn\dobypara\dodhgt8192\dptxbx\dptxlrtb{\dptxbxtext\ltrpar \pard\plain "
              r"\qc {\b Word box title\par }\pard\ql Box line for {\i\cf1 [%COL_2%]}\par }\dpx1800\dpy120"
              r"\dpxsize3600\dpysize1080\dpfillfgcr255\dpfillfgcg255\dpfillfgcb255\dpfillpat1\dplinew15}}}")

WORD_GROUP = (r"{\shpgrp{\*\shpinst\shpleft1800\shptop100\shpright7200\shpbottom900\shpfhdr0\shpbxcolumn\shpbypara"
              r"\shpwr3\shpz1\shplid1029{\sp{\sn groupLeft}{\sv 2340}}{\sp{\sn groupTop}{\sv 1800}}"
              r"{\shp{\*\shpinst\shplid1027{\sp{\sn relLeft}{\sv 2340}}{\sp{\sn shapeType}{\sv 202}}"
              r"{\shptxt \pard\plain \ltrpar\ql\itap0 {\insrsid1 Left member\par }}}}"
              r"{\shp{\*\shpinst\shplid1028{\sp{\sn relLeft}{\sv 5040}}{\sp{\sn shapeType}{\sv 202}}"
              r"{\shptxt \pard\plain \ltrpar\ql\itap0 {\insrsid1 Right member\par }}}}}"
              r"{\shprslt{\*\do\dobxcolumn\dobypara\dodhgt8193\dpgroup\dpcount3\dpx1800\dpy100\dpxsize5400"
              r"\dpysize800\dptxbx\dptxlrtb{\dptxbxtext\pard\plain Left member\par }\dpx1800\dpy100\dpxsize2600"
              r"\dptxbx\dptxlrtb{\dptxbxtext\pard\plain Right member\par }\dpx4600\dpy100\dpxsize2600\dpendgroup}}}")

TEXTBOXES_WORD = r"""{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}}
{\colortbl;\red192\green0\blue0;}
\pard\plain\ql\f0\fs24 First paragraph.\par
\pard\plain\ql\f0\fs24 Anchor before the shape@SHAPE@ and after it.\par
\pard\plain\ql\f0\fs24 Group anchor.@GROUP@\par
\pard\plain\ql Picture-frame anchor.{\*\shppict{\shp{\*\shpinst{\sp{\sn shapeType}{\sv 202}}{\shptxt \pard\plain Frame text\par }}}}{\nonshppict{\pict\pngblip @PNG@}}\par
\pard\plain\ql Word 6 anchor.{\*\do\dobxcolumn\dobypara\dodhgt8192\dptxbx\dptxlrtb{\dptxbxtext\pard\plain\i Old drawing text\par }\dpx0\dpy0\dpxsize2000\dpysize600}\par
\trowd\trgaph108\cellx3000\cellx6000\pard\plain\intbl Cell anchor{\shp{\*\shpinst{\sp{\sn shapeType}{\sv 202}}{\shptxt \pard\plain Cell box\par }}}\cell Second cell\cell\row
\pard\plain Last paragraph.\par
}
"""


def make_textboxes():
    with open(os.path.join(HERE, "textboxes.fodt"), "w") as f:
        f.write(TEXTBOXES_FODT)
    png = open(os.path.join(HERE, "red.png"), "rb").read().hex()
    text = TEXTBOXES_WORD.replace("@SHAPE@", WORD_SHAPE).replace("@GROUP@", WORD_GROUP).replace("@PNG@", png)
    with open(os.path.join(HERE, "textboxes_word.rtf"), "w", newline="\r\n") as f:
        f.write(text)
    save_as_rtf("textboxes.fodt", "textboxes_lo.rtf")


if __name__ == "__main__":
    import sys
    if sys.argv[1:] != ["textboxes"]:
        make_pictures()
        make_wordpad()
        make_letter()
        convert_letter()
    make_textboxes()
