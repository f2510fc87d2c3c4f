#!/usr/bin/python3
"""Makes the template fixtures of this folder.

sample.docx   python-docx: headings, emphasis, colours, lists, a table with a
              merged cell, a hyperlink, two different pictures and merge
              macros, one of them split over three runs with proofing marks,
              a bookmark and a revision between the pieces.
features.docx hand-written WordprocessingML: a legacy VML picture between two
              drawing pictures, a text box, a HYPERLINK field, vertically
              merged cells, breaks, deleted and hidden text.
sample.rtf, sample-word97.doc, sample-lo.docx: LibreOffice's own saves of
              sample.docx
              (made only when soffice is installed).
pic1.png, pic2.jpg, pic3.gif: the pictures (ImageMagick).

Run from this folder: /usr/bin/python3 make_templates.py
"""
import copy
import os
import shutil
import subprocess
import tempfile
import zipfile

import docx
from docx.enum.text import WD_ALIGN_PARAGRAPH, WD_COLOR_INDEX
from docx.oxml import OxmlElement
from docx.oxml.ns import qn
from docx.shared import Pt, RGBColor, Inches

HERE = os.path.dirname(os.path.abspath(__file__))


def make_pictures():
    subprocess.run(["convert", "-size", "40x30", "gradient:red-blue", "-strip", "pic1.png"], check=True, cwd=HERE)
    subprocess.run(["convert", "-size", "30x20", "plasma:green-yellow", "-seed", "7", "-strip", "-quality", "85",
                    "pic2.jpg"], check=True, cwd=HERE)
    subprocess.run(["convert", "-size", "16x16", "xc:orange", "-strip", "pic3.gif"], check=True, cwd=HERE)


def add_hyperlink(paragraph, url, text):
    part = paragraph.part
    r_id = part.relate_to(url, "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink",
                          is_external=True)
    link = OxmlElement("w:hyperlink")
    link.set(qn("r:id"), r_id)
    run = OxmlElement("w:r")
    rpr = OxmlElement("w:rPr")
    u = OxmlElement("w:u")
    u.set(qn("w:val"), "single")
    rpr.append(u)
    color = OxmlElement("w:color")
    color.set(qn("w:val"), "0563C1")
    rpr.append(color)
    run.append(rpr)
    t = OxmlElement("w:t")
    t.text = text
    run.append(t)
    link.append(run)
    paragraph._p.append(link)


def split_macro(paragraph):
    """[%COL_1%] as Word leaves it after editing: three runs with marks between."""
    p = paragraph._p
    def run(text, rsid):
        r = OxmlElement("w:r")
        r.set(qn("w:rsidR"), rsid)
        rpr = OxmlElement("w:rPr")
        rpr.append(OxmlElement("w:b"))
        lang = OxmlElement("w:lang")
        lang.set(qn("w:val"), "en-GB")
        rpr.append(lang)
        r.append(rpr)
        t = OxmlElement("w:t")
        t.text = text
        r.append(t)
        return r
    proof = OxmlElement("w:proofErr")
    proof.set(qn("w:type"), "spellStart")
    p.append(proof)
    p.append(run("[%", "00A1"))
    bm = OxmlElement("w:bookmarkStart")
    bm.set(qn("w:id"), "0")
    bm.set(qn("w:name"), "_GoBack")
    p.append(bm)
    ins = OxmlElement("w:ins")
    ins.set(qn("w:id"), "1")
    ins.set(qn("w:author"), "Editor")
    ins.append(run("COL_1", "00B2"))
    p.append(ins)
    end = OxmlElement("w:bookmarkEnd")
    end.set(qn("w:id"), "0")
    p.append(end)
    p.append(run("%]", "00C3"))
    proof2 = OxmlElement("w:proofErr")
    proof2.set(qn("w:type"), "spellEnd")
    p.append(proof2)
    dele = OxmlElement("w:del")
    dele.set(qn("w:id"), "2")
    dele.set(qn("w:author"), "Editor")
    dr = OxmlElement("w:r")
    dt = OxmlElement("w:delText")
    dt.text = "REMOVED"
    dr.append(dt)
    dele.append(dr)
    p.append(dele)


def make_sample_docx():
    d = docx.Document()
    d.add_heading("Quarterly Letter", 1)
    p = d.add_paragraph("Dear [%COL_2%], this is ")
    p.add_run("bold").bold = True
    p.add_run(", ")
    p.add_run("italic").italic = True
    p.add_run(" and ")
    p.add_run("underlined").underline = True
    p.add_run(" text in ")
    red = p.add_run("red")
    red.font.color.rgb = RGBColor(0xC0, 0x00, 0x00)
    p.add_run(" with a ")
    hl = p.add_run("highlight")
    hl.font.highlight_color = WD_COLOR_INDEX.YELLOW
    p.add_run(" and ")
    big = p.add_run("large type")
    big.font.size = Pt(16)
    p.add_run(".")

    split = d.add_paragraph("Your code: ")
    split_macro(split)

    d.add_heading("Our offers", 2)
    for item in ("First offer", "Second offer", "Third offer"):
        d.add_paragraph(item, style="List Bullet")
    for item in ("Call us", "Visit [%COL_3%]"):
        d.add_paragraph(item, style="List Number")

    table = d.add_table(rows=3, cols=3)
    table.style = "Table Grid"
    cells = [["Product", "Price", "Note"], ["Apples", "1.20", "fresh"], ["Pears", "2.40", "ripe"]]
    for r, row in enumerate(cells):
        for c, text in enumerate(row):
            table.cell(r, c).text = text
    merged = table.cell(1, 2).merge(table.cell(2, 2))
    merged.text = "seasonal"

    centred = d.add_paragraph("Pictures follow.")
    centred.alignment = WD_ALIGN_PARAGRAPH.CENTER
    d.add_picture(os.path.join(HERE, "pic1.png"), width=Inches(1.0))
    d.add_paragraph("Between the pictures.")
    d.add_picture(os.path.join(HERE, "pic2.jpg"), width=Inches(0.75))

    link = d.add_paragraph("Visit ")
    add_hyperlink(link, "https://example.com/offers?a=1&b=2", "our web site")
    link.add_run(" for more.")
    d.add_paragraph("Kind regards, [%COL_4%]")
    d.core_properties.title = "Sample"
    d.save(os.path.join(HERE, "sample.docx"))


W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
NS = ('xmlns:w="%s" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
      'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
      'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
      'xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture" '
      'xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape" '
      'xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" '
      'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" '
      'mc:Ignorable="wps"' % W)


def drawing(rid, cx, cy, name):
    return ('<w:r><w:drawing><wp:inline><wp:extent cx="%d" cy="%d"/><wp:docPr id="1" name="%s" descr="%s"/>'
            '<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">'
            '<pic:pic><pic:nvPicPr><pic:cNvPr id="0" name="%s"/><pic:cNvPicPr/></pic:nvPicPr>'
            '<pic:blipFill><a:blip r:embed="%s"/></pic:blipFill>'
            '<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="%d" cy="%d"/></a:xfrm></pic:spPr></pic:pic>'
            '</a:graphicData></a:graphic></wp:inline></w:drawing></w:r>' % (cx, cy, name, name, name, rid, cx, cy))


def make_features_docx():
    body = (
        '<w:p><w:r><w:t>Before</w:t></w:r>' + drawing("rIdPic1", 381000, 285750, "first") + '</w:p>'
        '<w:p><w:r><w:pict><v:shape id="s1" style="width:24pt;height:12pt"><v:imagedata r:id="rIdPic3" o:title="legacy"/>'
        '</v:shape></w:pict></w:r></w:p>'
        '<w:p><w:r><w:t xml:space="preserve">Anchor text </w:t></w:r><w:r><mc:AlternateContent><mc:Choice Requires="wps">'
        '<w:drawing><wp:anchor><wp:extent cx="100" cy="100"/><a:graphic><a:graphicData uri="x"><wps:wsp><wps:txbx>'
        '<w:txbxContent><w:p><w:r><w:t>Boxed words</w:t></w:r></w:p></w:txbxContent></wps:txbx></wps:wsp>'
        '</a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict><v:shape><v:textbox>'
        '<w:txbxContent><w:p><w:r><w:t>Boxed words</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape></w:pict>'
        '</mc:Fallback></mc:AlternateContent></w:r><w:r><w:t>after box.</w:t></w:r></w:p>'
        '<w:p><w:r><w:t xml:space="preserve">See </w:t></w:r><w:r><w:fldChar w:fldCharType="begin"/></w:r>'
        '<w:r><w:instrText xml:space="preserve"> HYPERLINK "https://example.org/field" </w:instrText></w:r>'
        '<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>the field link</w:t></w:r>'
        '<w:r><w:fldChar w:fldCharType="end"/></w:r><w:r><w:t>.</w:t></w:r></w:p>'
        '<w:p><w:r><w:t>Line one</w:t><w:br/><w:t>line two</w:t><w:tab/><w:t>tabbed</w:t></w:r>'
        '<w:r><w:br w:type="page"/></w:r><w:r><w:t xml:space="preserve">next page  two  spaces</w:t></w:r></w:p>'
        '<w:p><w:del w:id="1" w:author="x"><w:r><w:delText>DELETED</w:delText></w:r></w:del>'
        '<w:r><w:rPr><w:vanish/></w:rPr><w:t>HIDDEN</w:t></w:r><w:r><w:t>Visible &amp; &lt;kept&gt;</w:t></w:r></w:p>'
        '<w:tbl><w:tblPr><w:tblW w:w="5000" w:type="pct"/><w:tblBorders><w:top w:val="single" w:sz="8" w:color="FF0000"/>'
        '<w:bottom w:val="double" w:sz="4"/><w:insideH w:val="dashed" w:sz="4"/></w:tblBorders></w:tblPr>'
        '<w:tblGrid><w:gridCol w:w="2000"/><w:gridCol w:w="3000"/><w:gridCol w:w="1000"/></w:tblGrid>'
        '<w:tr><w:tc><w:tcPr><w:vMerge w:val="restart"/></w:tcPr><w:p><w:r><w:t>tall</w:t></w:r></w:p></w:tc>'
        '<w:tc><w:tcPr><w:gridSpan w:val="2"/><w:shd w:fill="DDEEFF"/></w:tcPr><w:p><w:r><w:t>wide</w:t></w:r></w:p></w:tc></w:tr>'
        '<w:tr><w:tc><w:tcPr><w:vMerge/></w:tcPr><w:p/></w:tc><w:tc><w:p><w:r><w:t>b2</w:t></w:r></w:p></w:tc>'
        '<w:tc><w:p><w:r><w:t>c2</w:t></w:r></w:p></w:tc></w:tr>'
        '<w:tr><w:tc><w:p><w:r><w:t>a3</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>b3</w:t></w:r></w:p></w:tc>'
        '<w:tc><w:p><w:r><w:t>c3</w:t></w:r></w:p></w:tc></w:tr></w:tbl>'
        '<w:p><w:r><w:t>After</w:t></w:r>' + drawing("rIdPic2", 285750, 190500, "second") + '</w:p>'
        '<w:sectPr/>')
    document = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document %s><w:body>%s</w:body></w:document>' % (NS, body)
    rels = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rIdPic1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/image1.png"/>'
            '<Relationship Id="rIdPic2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/image2.jpeg"/>'
            '<Relationship Id="rIdPic3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="/word/media/image3.gif"/>'
            '</Relationships>')
    root_rels = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                 '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>'
                 '</Relationships>')
    types = ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
             '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
             '<Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/>'
             '<Default Extension="jpeg" ContentType="image/jpeg"/><Default Extension="gif" ContentType="image/gif"/>'
             '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
             '</Types>')
    with zipfile.ZipFile(os.path.join(HERE, "features.docx"), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", types)
        z.writestr("_rels/.rels", root_rels)
        z.writestr("word/document.xml", document)
        z.writestr("word/_rels/document.xml.rels", rels)
        z.write(os.path.join(HERE, "pic1.png"), "word/media/image1.png")
        z.write(os.path.join(HERE, "pic2.jpg"), "word/media/image2.jpeg")
        z.write(os.path.join(HERE, "pic3.gif"), "word/media/image3.gif")


def make_libreoffice_twins():
    if not shutil.which("soffice"):
        print("soffice not installed: sample.rtf and sample-word97.doc not made")
        return
    with tempfile.TemporaryDirectory() as tmp:
        env = dict(os.environ, HOME=tmp)
        profile = "-env:UserInstallation=file://" + tmp + "/profile"
        for fmt, target in (("rtf", "sample.rtf"), ("doc:MS Word 97", "sample-word97.doc"),
                            ("docx:MS Word 2007 XML", "sample-lo.docx")):
            subprocess.run(["soffice", profile, "--headless", "--convert-to", fmt, "--outdir", tmp,
                            os.path.join(HERE, "sample.docx")], check=True, env=env, stdout=subprocess.DEVNULL)
            ext = fmt.split(":")[0]
            shutil.move(os.path.join(tmp, "sample." + ext), os.path.join(HERE, target))


if __name__ == "__main__":
    make_pictures()
    make_sample_docx()
    make_features_docx()
    make_libreoffice_twins()
