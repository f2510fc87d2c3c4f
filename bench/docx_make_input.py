#!/usr/bin/python3
"""Makes the DOCX benchmark input with python-docx: a 55-page letter with
headings, emphasised and coloured runs, merge macros, bulleted lists, 12
pictures (480x350 PNG) and 10 tables.

Usage: docx_make_input.py OUT_DIR  (writes OUT_DIR/bench.docx)
"""
import os
import random
import subprocess
import sys
import tempfile

import docx
from docx.shared import Inches, RGBColor

out_dir = sys.argv[1]
os.makedirs(out_dir, exist_ok=True)
random.seed(11)
WORDS = ("order delivery invoice customer account payment summary quarter service region product "
         "contract renewal discount shipment warehouse schedule meeting report balance").split()

with tempfile.TemporaryDirectory() as tmp:
    pictures = []
    for i in range(12):
        path = os.path.join(tmp, f"p{i}.png")
        subprocess.run(["convert", "-size", "480x350", "plasma:", "-seed", str(200 + i), "-strip", path], check=True)
        pictures.append(path)
    d = docx.Document()
    tables = 0
    for page in range(55):
        d.add_heading(f"Section {page + 1}", level=1)
        for _ in range(4):
            p = d.add_paragraph()
            for k in range(60):
                r = p.add_run(random.choice(WORDS) + " ")
                if k % 17 == 0:
                    r.bold = True
                if k % 23 == 0:
                    r.italic = True
                if k % 29 == 0:
                    r.font.color.rgb = RGBColor(0xC0, 0x20, 0x20)
            p.add_run("[%COL_1%] ")
        d.add_paragraph("Point one with [%COL_2%]", style="List Bullet")
        d.add_paragraph("Point two", style="List Bullet")
        if page % 5 == 2 and tables < 10:
            tables += 1
            t = d.add_table(rows=6, cols=4)
            t.style = "Table Grid"
            for r in range(6):
                for c in range(4):
                    t.cell(r, c).text = f"{random.choice(WORDS)} {r * 4 + c}"
        if page % 5 == 0 and page // 5 < 11:
            d.add_picture(pictures[page // 5], width=Inches(5))
        if page == 54:
            d.add_picture(pictures[11], width=Inches(5))
        d.add_page_break()
    d.save(os.path.join(out_dir, "bench.docx"))
