#!/usr/bin/python3
"""Makes the OpenDocument text fixtures of this folder with LibreOffice, as a
user gets them by saving from Writer:

odt-features.odt   from the flat XML below (pic1.png and pic2.jpg embedded):
                   named paragraph and text styles with parents, automatic
                   styles, bold, italic, underline, strike, colour, size, font,
                   highlight, alignment; headings with outline numbering;
                   lists with start values, a continued list, nested "%1.%2."
                   levels, bullets, letters and roman numbers; a table with
                   spanned and covered cells and a nested table; two pictures,
                   one in a link; a link; footnotes and an endnote; hidden
                   text and paragraphs; tracked deletions; a right-to-left paragraph; merge macros split
                   over spans that look alike and over change marks.
odt-features.html  LibreOffice's own HTML export of odt-features.odt.
odt-features.txt   LibreOffice's own text export of odt-features.odt (what it
                   shows, list numbers included).
odt-styles.odt     LibreOffice's save of a python-docx document whose named
                   paragraph and character styles inherit from parent styles
                   (Writer keeps style parents when it reads DOCX, not when it
                   reads flat XML).
sample.odt         LibreOffice's save of sample.docx (python-docx).

Run from this folder: /usr/bin/python3 make_odt_features.py
"""
import base64
import os
import shutil
import subprocess
import tempfile

import docx
from docx.enum.style import WD_STYLE_TYPE
from docx.shared import Inches, RGBColor

HERE = os.path.dirname(os.path.abspath(__file__))

LABEL = ('<style:list-level-properties text:list-level-position-and-space-mode="label-alignment">'
         '<style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="{0}in" '
         'fo:text-indent="-0.25in" fo:margin-left="{0}in"/></style:list-level-properties>')

FODT = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:dc="http://purl.org/dc/elements/1.1/"
 xmlns:loext="urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0"
 xmlns:officeooo="http://openoffice.org/2009/office" xmlns:ooow="http://openoffice.org/2004/writer"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
<office:font-face-decls>
 <style:font-face style:name="Liberation Serif" svg:font-family="'Liberation Serif'" style:font-family-generic="roman"/>
 <style:font-face style:name="Liberation Sans" svg:font-family="'Liberation Sans'" style:font-family-generic="swiss"/>
 <style:font-face style:name="Liberation Mono" svg:font-family="'Liberation Mono'" style:font-family-generic="modern"/>
</office:font-face-decls>
<office:styles>
 <style:default-style style:family="paragraph"><style:text-properties style:font-name="Liberation Serif" fo:font-size="12pt"/></style:default-style>
 <style:style style:name="Standard" style:family="paragraph"/>
 <style:style style:name="Heading" style:family="paragraph" style:parent-style-name="Standard"><style:text-properties style:font-name="Liberation Sans"/></style:style>
 <style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph" style:parent-style-name="Heading" style:default-outline-level="1"><style:text-properties fo:font-size="16pt" fo:font-weight="bold"/></style:style>
 <style:style style:name="Heading_20_2" style:display-name="Heading 2" style:family="paragraph" style:parent-style-name="Heading" style:default-outline-level="2"><style:text-properties fo:font-size="14pt" fo:font-weight="bold"/></style:style>
 <style:style style:name="Strong" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
 <style:style style:name="Code" style:family="text"><style:text-properties style:font-name="Liberation Mono"/></style:style>
 <text:outline-style style:name="Outline">
  <text:outline-level-style text:level="1" style:num-format="1" style:num-suffix="."/>
  <text:outline-level-style text:level="2" style:num-format="1" text:display-levels="2" style:num-suffix="."/>
 </text:outline-style>
</office:styles>
<office:automatic-styles>
 <style:style style:name="P1" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:text-align="center"/></style:style>
 <style:style style:name="P2" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:text-align="end"/></style:style>
 <style:style style:name="P3" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:text-align="justify"/><style:text-properties fo:color="#006600"/></style:style>
 <style:style style:name="Prtl" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties style:writing-mode="rl-tb"/></style:style>
 <style:style style:name="P4" style:family="paragraph" style:parent-style-name="Standard"><style:text-properties text:display="none"/></style:style>
 <style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
 <style:style style:name="T2" style:family="text"><style:text-properties fo:font-style="italic"/></style:style>
 <style:style style:name="T3" style:family="text"><style:text-properties style:text-underline-style="solid" style:text-underline-width="auto" style:text-underline-color="font-color"/></style:style>
 <style:style style:name="T4" style:family="text"><style:text-properties style:text-line-through-style="solid" style:text-line-through-type="single"/></style:style>
 <style:style style:name="T5" style:family="text"><style:text-properties fo:color="#0000ff"/></style:style>
 <style:style style:name="T6" style:family="text"><style:text-properties fo:font-size="18pt"/></style:style>
 <style:style style:name="T7" style:family="text"><style:text-properties style:font-name="Liberation Mono"/></style:style>
 <style:style style:name="T8" style:family="text"><style:text-properties fo:background-color="#ffff00"/></style:style>
 <style:style style:name="T9" style:family="text"><style:text-properties style:text-position="super 58%"/></style:style>
 <style:style style:name="T10" style:family="text"><style:text-properties text:display="none"/></style:style>
 <style:style style:name="T11" style:family="text"><style:text-properties officeooo:rsid="0012ab34"/></style:style>
 <style:style style:name="T12" style:family="text"><style:text-properties officeooo:rsid="0056cd78"/></style:style>
 <style:style style:name="Tbl" style:family="table"><style:table-properties style:width="6in" table:align="left"/></style:style>
 <style:style style:name="TblA" style:family="table-column"><style:table-column-properties style:column-width="2in"/></style:style>
 <style:style style:name="Cell1" style:family="table-cell"><style:table-cell-properties fo:background-color="#dddddd" fo:border="0.5pt solid #000000"/></style:style>
 <style:style style:name="Cell2" style:family="table-cell"><style:table-cell-properties fo:border="0.5pt solid #000000"/></style:style>
 <style:style style:name="fr1" style:family="graphic"/>
 <text:list-style style:name="L1">
  <text:list-level-style-number text:level="1" style:num-format="1" style:num-suffix="." text:start-value="5">{L05}</text:list-level-style-number>
  <text:list-level-style-number text:level="2" style:num-format="1" text:display-levels="2" style:num-suffix=".">{L10}</text:list-level-style-number>
 </text:list-style>
 <text:list-style style:name="L2">
  <text:list-level-style-number text:level="1" style:num-prefix="Step " style:num-suffix=")" style:num-format="1">{L05}</text:list-level-style-number>
 </text:list-style>
 <text:list-style style:name="L3">
  <text:list-level-style-bullet text:level="1" text:bullet-char="•">{L05}</text:list-level-style-bullet>
  <text:list-level-style-bullet text:level="2" text:bullet-char="◦">{L10}</text:list-level-style-bullet>
 </text:list-style>
 <text:list-style style:name="L4">
  <text:list-level-style-number text:level="1" style:num-format="a" style:num-suffix=")">{L05}</text:list-level-style-number>
  <text:list-level-style-number text:level="2" style:num-format="i" style:num-suffix=".">{L10}</text:list-level-style-number>
 </text:list-style>
 <text:list-style style:name="L5">
  <text:list-level-style-number text:level="1" style:num-format="I" style:num-suffix=".">{L05}</text:list-level-style-number>
 </text:list-style>
</office:automatic-styles>
<office:body><office:text>
 <text:tracked-changes>
  <text:changed-region text:id="ct1"><text:deletion><office:change-info><dc:creator>Ann</dc:creator><dc:date>2024-01-02T10:00:00</dc:date></office:change-info><text:p>100</text:p></text:deletion></text:changed-region>
  <text:changed-region text:id="ct2"><text:insertion><office:change-info><dc:creator>Ann</dc:creator><dc:date>2024-01-02T10:00:00</dc:date></office:change-info></text:insertion></text:changed-region>
  <text:changed-region text:id="ct3"><text:deletion><office:change-info><dc:creator>Ann</dc:creator><dc:date>2024-01-02T10:00:00</dc:date></office:change-info><text:p>X</text:p></text:deletion></text:changed-region>
 </text:tracked-changes>
 <text:h text:style-name="Heading_20_1" text:outline-level="1">Introduction</text:h>
 <text:p text:style-name="Standard">The price is <text:change text:change-id="ct1"/><text:change-start text:change-id="ct2"/>90<text:change-end text:change-id="ct2"/> EUR, dear [%CO<text:change text:change-id="ct3"/>L_1%].</text:p>
 <text:p text:style-name="Standard">Plain <text:span text:style-name="T1">bold</text:span> <text:span text:style-name="T2">italic</text:span> <text:span text:style-name="T3">underlined</text:span> <text:span text:style-name="T4">struck</text:span> <text:span text:style-name="T5">blue</text:span> <text:span text:style-name="T6">large</text:span> <text:span text:style-name="T7">mono</text:span> <text:span text:style-name="T8">marked</text:span> x<text:span text:style-name="T9">2</text:span> <text:span text:style-name="Strong">strong</text:span>.</text:p>
 <text:p text:style-name="Standard">Your code: [%CO<text:span text:style-name="T11">L_</text:span><text:bookmark text:name="b1"/><text:span text:style-name="T12">2</text:span>%]<text:span text:style-name="T10">SECRET1</text:span><text:hidden-text text:condition="ooow:1==1" text:string-value="SECRET2" text:is-hidden="true"/>, tab<text:tab/>here,<text:s text:c="2"/>spaced,<text:line-break/>next line.</text:p>
 <text:p text:style-name="Standard"><text:hidden-paragraph text:condition="ooow:1==1" text:is-hidden="true"/>SECRET3 paragraph.</text:p>
 <text:p text:style-name="P4">SECRET4 paragraph.</text:p>
 <text:section text:name="Hidden" text:display="none"><text:p text:style-name="Standard">SECRET5 section.</text:p></text:section>
 <text:p text:style-name="P1">Centred</text:p>
 <text:p text:style-name="P2">Right</text:p>
 <text:p text:style-name="P3">Justified green</text:p>
 <text:p text:style-name="Standard">Visit <text:a xlink:type="simple" xlink:href="https://example.com/offers?a=1&amp;b=2">our offers</text:a> today.</text:p>
 <text:h text:style-name="Heading_20_2" text:outline-level="2">Details</text:h>
 <text:p text:style-name="Standard">Body with a note<text:note text:id="ftn1" text:note-class="footnote"><text:note-citation>1</text:note-citation><text:note-body><text:p>First footnote text.</text:p></text:note-body></text:note> and another<text:note text:id="ftn2" text:note-class="footnote"><text:note-citation>2</text:note-citation><text:note-body><text:p>Second footnote text.</text:p></text:note-body></text:note>, then an endnote<text:note text:id="edn1" text:note-class="endnote"><text:note-citation>i</text:note-citation><text:note-body><text:p>The endnote text.</text:p></text:note-body></text:note>.</text:p>
 <text:list text:style-name="L1" xml:id="list1">
  <text:list-item><text:p>Fifth</text:p>
   <text:list><text:list-item><text:p>Fifth one</text:p></text:list-item><text:list-item><text:p>Fifth two</text:p></text:list-item></text:list></text:list-item>
  <text:list-item><text:p>Sixth</text:p>
   <text:list><text:list-item><text:p>Sixth one</text:p></text:list-item></text:list></text:list-item>
 </text:list>
 <text:p text:style-name="Standard">Between lists.</text:p>
 <text:list text:style-name="L1" text:continue-list="list1">
  <text:list-item><text:p>Seventh</text:p></text:list-item>
 </text:list>
 <text:list text:style-name="L2">
  <text:list-item><text:p>Open the box</text:p></text:list-item>
  <text:list-item><text:p>Take it out</text:p></text:list-item>
 </text:list>
 <text:list text:style-name="L3">
  <text:list-item><text:p>Apples</text:p>
   <text:list><text:list-item><text:p>Green apples</text:p></text:list-item></text:list></text:list-item>
  <text:list-item><text:p>Pears</text:p></text:list-item>
 </text:list>
 <text:list text:style-name="L4">
  <text:list-item><text:p>Alpha</text:p>
   <text:list><text:list-item><text:p>Roman one</text:p></text:list-item><text:list-item><text:p>Roman two</text:p></text:list-item></text:list></text:list-item>
  <text:list-item><text:p>Beta</text:p></text:list-item>
 </text:list>
 <text:list text:style-name="L5">
  <text:list-item><text:p>Chapter one</text:p></text:list-item>
  <text:list-item text:start-value="10"><text:p>Chapter ten</text:p></text:list-item>
  <text:list-item><text:p>Chapter eleven</text:p></text:list-item>
 </text:list>
 <table:table table:name="Prices" table:style-name="Tbl">
  <table:table-column table:style-name="TblA" table:number-columns-repeated="3"/>
  <table:table-header-rows><table:table-row>
   <table:table-cell table:style-name="Cell1" office:value-type="string"><text:p>Product</text:p></table:table-cell>
   <table:table-cell table:style-name="Cell1" table:number-columns-spanned="2" office:value-type="string"><text:p>Price and note</text:p></table:table-cell>
   <table:covered-table-cell/>
  </table:table-row></table:table-header-rows>
  <table:table-row>
   <table:table-cell table:style-name="Cell2" table:number-rows-spanned="2" office:value-type="string"><text:p>Apples</text:p></table:table-cell>
   <table:table-cell table:style-name="Cell2" office:value-type="string"><text:p>1.20</text:p></table:table-cell>
   <table:table-cell table:style-name="Cell2" office:value-type="string"><text:p>seasonal</text:p></table:table-cell>
  </table:table-row>
  <table:table-row>
   <table:covered-table-cell/>
   <table:table-cell table:style-name="Cell2" office:value-type="string"><text:p>2.40</text:p></table:table-cell>
   <table:table-cell table:style-name="Cell2" office:value-type="string">
    <table:table table:name="Inner">
     <table:table-column table:number-columns-repeated="2"/>
     <table:table-row><table:table-cell><text:p>in1</text:p></table:table-cell><table:table-cell><text:p>in2</text:p></table:table-cell></table:table-row>
    </table:table>
   </table:table-cell>
  </table:table-row>
 </table:table>
 <text:p text:style-name="Standard">Pictures follow.<draw:frame draw:style-name="fr1" draw:name="First" text:anchor-type="as-char" svg:width="1in" svg:height="0.75in" draw:z-index="0"><draw:image><office:binary-data>{PIC1}</office:binary-data></draw:image><svg:title>Gradient</svg:title></draw:frame> Between the pictures. <draw:a xlink:type="simple" xlink:href="https://example.com/"><draw:frame draw:style-name="fr1" draw:name="Second" text:anchor-type="as-char" svg:width="0.75in" svg:height="0.5in" draw:z-index="1"><draw:image><office:binary-data>{PIC2}</office:binary-data></draw:image></draw:frame></draw:a></text:p>
 <text:p text:style-name="Prtl">שלום עולם</text:p>
 <text:h text:style-name="Heading_20_1" text:outline-level="1">Closing</text:h>
 <text:p text:style-name="Standard">Regards, [%COL_<text:span text:style-name="T11">3</text:span>%]</text:p>
</office:text></office:body></office:document>
"""


def soffice(args, cwd):
    with tempfile.TemporaryDirectory() as profile:
        subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless", *args], cwd=cwd,
                       check=True, capture_output=True)


def b64(name):
    with open(os.path.join(HERE, name), "rb") as f:
        return base64.b64encode(f.read()).decode("ascii")


def make_styles_docx(path):
    d = docx.Document()
    base = d.styles.add_style("Letter Base", WD_STYLE_TYPE.PARAGRAPH)
    base.base_style = d.styles["Normal"]
    base.font.italic = True
    base.paragraph_format.left_indent = Inches(0.5)
    loud = d.styles.add_style("Letter Loud", WD_STYLE_TYPE.PARAGRAPH)
    loud.base_style = base
    loud.font.bold = True
    loud.font.color.rgb = RGBColor(0xC0, 0x00, 0x00)
    quiet = d.styles.add_style("Quiet", WD_STYLE_TYPE.CHARACTER)
    quiet.font.underline = True
    quieter = d.styles.add_style("Quieter", WD_STYLE_TYPE.CHARACTER)
    quieter.base_style = quiet
    quieter.font.strike = True
    d.add_paragraph("Base quote", style="Letter Base")
    d.add_paragraph("Loud quote", style="Letter Loud")
    p = d.add_paragraph("Plain ")
    p.add_run("quieter", style="Quieter")
    d.save(path)


def main():
    if not shutil.which("soffice"):
        raise SystemExit("soffice is not installed (apt-get install libreoffice-writer-nogui)")
    fodt = FODT.replace("{L05}", LABEL.format("0.50")).replace("{L10}", LABEL.format("1.00")) \
        .replace("{PIC1}", b64("pic1.png")).replace("{PIC2}", b64("pic2.jpg"))
    with tempfile.TemporaryDirectory() as tmp:
        with open(os.path.join(tmp, "odt-features.fodt"), "w", encoding="utf-8") as f:
            f.write(fodt)
        soffice(["--convert-to", "odt", "odt-features.fodt"], tmp)
        os.remove(os.path.join(tmp, "odt-features.fodt"))
        soffice(["--convert-to", "html:HTML (StarWriter)", "odt-features.odt"], tmp)
        soffice(["--convert-to", "txt:Text (encoded):UTF8", "odt-features.odt"], tmp)
        for ext in ("odt", "html", "txt"):
            shutil.copy(os.path.join(tmp, "odt-features." + ext), HERE)
        make_styles_docx(os.path.join(tmp, "odt-styles.docx"))
        soffice(["--convert-to", "odt", "odt-styles.docx"], tmp)
        shutil.copy(os.path.join(tmp, "odt-styles.odt"), HERE)
        shutil.copy(os.path.join(HERE, "sample.docx"), tmp)
        soffice(["--convert-to", "odt", "sample.docx"], tmp)
        shutil.copy(os.path.join(tmp, "sample.odt"), HERE)


if __name__ == "__main__":
    main()
