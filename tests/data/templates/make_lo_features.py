#!/usr/bin/python3
"""Makes lo-features.docx and lo-features.rtf from lo-features.fodt with LibreOffice,
as a user gets them by saving from Writer, and lo-features.txt: LibreOffice's own
text export of lo-features.docx (what LibreOffice shows for it, list numbers
included), which the tests compare our list labels with.

lo-features.fodt holds: a tracked deletion and insertion ("100" -> "90") and a
deletion inside a merge macro; headings with outline numbering; two footnotes
and an endnote; a numbered list starting at 5 with "%1.%2." sub-items, continued
after a paragraph; a "Step 1)" list; bullets on two levels; letters and roman
numbers; a right-to-left paragraph.

Run from this folder: /usr/bin/python3 make_lo_features.py
"""
import os
import shutil
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def soffice(args, cwd):
    with tempfile.TemporaryDirectory() as profile:
        subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless", *args], cwd=cwd,
                       check=True, capture_output=True)


def main():
    if not shutil.which("soffice"):
        raise SystemExit("soffice is not installed (apt-get install libreoffice-writer-nogui)")
    with tempfile.TemporaryDirectory() as tmp:
        shutil.copy(os.path.join(HERE, "lo-features.fodt"), tmp)
        for fmt in ("docx", "rtf"):
            soffice(["--convert-to", fmt, "lo-features.fodt"], tmp)
            shutil.copy(os.path.join(tmp, "lo-features." + fmt), HERE)
        os.remove(os.path.join(tmp, "lo-features.fodt"))
        shutil.copy(os.path.join(HERE, "lo-features.docx"), tmp)
        soffice(["--convert-to", "txt:Text (encoded):UTF8", "lo-features.docx"], tmp)
        shutil.copy(os.path.join(tmp, "lo-features.txt"), HERE)


if __name__ == "__main__":
    main()
