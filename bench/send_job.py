#!/usr/bin/python3
"""A whole mail-merge job to postfix's smtp-sink on 127.0.0.1.

Makes an XLSX list of COUNT contacts (openpyxl), a DOCX letter with two
pictures and merge macros (python-docx) and a 40 KB attachment, then:
  - runs `tarvolo-cli send` over the whole list (list read, DOCX conversion,
    one merged message per contact, one connection), timing it and taking
    its peak memory; the same job on a list of COUNT/5 contacts shows how the
    peak grows with the list;
  - runs a Python sender doing the same job: openpyxl reads the list, each
    row is merged into the HTML of the letter and the subject, built with
    email.message (HTML, plain-text alternative, two inline pictures, the
    attachment) and sent with smtplib over one connection. It is timed on
    the first --python-count rows, as it is slow.
Prints messages per second, the ratio and the peak memory of both runs.

Usage: bench/send_job.py [--build BUILD_DIR] [--count 10000] [--python-count 1000]
Needs: postfix (smtp-sink), python3-openpyxl, python3-docx; tarvolo-cli built.
"""

import argparse
import email.policy
import os
import random
import shutil
import smtplib
import socket
import struct
import subprocess
import sys
import tempfile
import time
import zlib
from email.message import EmailMessage
from email.utils import make_msgid

import docx
import openpyxl
from docx.shared import Inches

HERE = os.path.dirname(os.path.abspath(__file__))
PARAGRAPHS = 25


def png(width, height, seed):
    """A noisy RGB picture, so that it does not compress to nothing."""
    rnd = random.Random(seed)
    raw = b"".join(b"\x00" + bytes(rnd.getrandbits(8) if (x // 8 + y // 8) % 3 else 200
                                   for x in range(width * 3)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def make_inputs(work, count):
    pics = []
    for i, (w, h) in enumerate(((120, 80), (160, 100))):
        path = os.path.join(work, "pic%d.png" % (i + 1))
        with open(path, "wb") as f:
            f.write(png(w, h, i))
        pics.append(path)
    d = docx.Document()
    d.add_heading("Newsletter for [%COL_1%]", level=1)
    d.add_picture(pics[0], width=Inches(1.5))
    for i in range(PARAGRAPHS):
        d.add_paragraph("Dear [%%COL_1%%], paragraph %d of this month's letter, with enough words to make the "
                        "body of a real message: orders, deliveries, invoices and the schedule." % i)
    d.add_picture(pics[1], width=Inches(2))
    letter = os.path.join(work, "letter.docx")
    d.save(letter)

    attachment = os.path.join(work, "brochure.pdf")
    with open(attachment, "wb") as f:
        f.write(b"%PDF-1.4\n" + bytes(random.Random(3).getrandbits(8) for _ in range(40 * 1024)))

    lists = {}
    for n in (count, max(1, count // 5)):
        wb = openpyxl.Workbook(write_only=True)
        ws = wb.create_sheet("Contacts")
        for i in range(n):
            ws.append(["Contact %d" % i, "c%d@example.org" % i, "City %d" % (i % 50)])
        path = os.path.join(work, "contacts_%d.xlsx" % n)
        wb.save(path)
        lists[n] = path
    return pics, letter, attachment, lists


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_listening(port):
    for _ in range(100):
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return
        except OSError:
            time.sleep(0.05)
    sys.exit("smtp-sink did not start")


def run_ours(cli, work, list_path, letter, attachment, port):
    """Runs the job; returns (seconds, peak RSS in MB, last JSON line)."""
    tmp = tempfile.mkdtemp(dir=work)
    out_path = os.path.join(work, "out.jsonl")
    env = dict(os.environ, TMPDIR=tmp)
    args = [cli, "send", "--list", list_path, "--column", "2", "--template", letter, "--subject",
            "News for [%COL_1%] in [%COL_3%]", "--attach", attachment, "--server", "127.0.0.1", "--port", str(port),
            "--user", "sender@example.com", "--sender-name", "Sender"]
    with open(out_path, "wb") as out:
        start = time.monotonic()
        p = subprocess.Popen(args, stdout=out, env=env)
        _, status, usage = os.wait4(p.pid, 0)
        seconds = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("tarvolo-cli send failed")
    with open(out_path, "rb") as f:
        last = f.read().splitlines()[-1].decode()
    if '"errors": 0,' not in last:
        sys.exit("the job had errors: " + last)
    return seconds, usage.ru_maxrss / 1024.0, last


def python_sender(list_path, pics, attachment, port, limit):
    """The same job in Python; returns (messages, seconds)."""
    html = ("<html><body><h1>Newsletter for [%COL_1%]</h1><img src=\"cid:img1\">"
            + "".join("<p>Dear [%%COL_1%%], paragraph %d of this month's letter, with enough words to make the "
                      "body of a real message: orders, deliveries, invoices and the schedule.</p>" % i
                      for i in range(PARAGRAPHS))
            + "<img src=\"cid:img2\"></body></html>")
    images = [open(p, "rb").read() for p in pics]
    with open(attachment, "rb") as f:
        attached = f.read()
    start = time.monotonic()
    wb = openpyxl.load_workbook(list_path, read_only=True)
    ws = wb.worksheets[-1]
    s = smtplib.SMTP("127.0.0.1", port)
    sent = 0
    for row in ws.iter_rows(values_only=True):
        if sent >= limit:
            break
        values = ["" if v is None else str(v) for v in row]

        def merge(text):
            for i, v in enumerate(values):
                text = text.replace("[%%COL_%d%%]" % (i + 1), v)
            return text

        msg = EmailMessage(policy=email.policy.SMTP)
        msg["From"] = "Sender <sender@example.com>"
        msg["To"] = values[1]
        msg["Subject"] = merge("News for [%COL_1%] in [%COL_3%]")
        msg["Message-ID"] = make_msgid(domain="example.com")
        msg.set_content("An HTML viewer is required to see this message")
        msg.add_alternative(merge(html), subtype="html")
        related = msg.get_payload()[1]
        for i, data in enumerate(images):
            related.add_related(data, "image", "png", cid="<img%d>" % (i + 1), filename="img%d.png" % (i + 1))
        msg.add_attachment(attached, maintype="application", subtype="pdf", filename="brochure.pdf")
        s.send_message(msg, "sender@example.com", [values[1]])
        sent += 1
    s.quit()
    return sent, time.monotonic() - start


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    ap.add_argument("--count", type=int, default=10000)
    ap.add_argument("--python-count", type=int, default=1000)
    opts = ap.parse_args()
    cli = os.path.join(opts.build, "src", "cli", "tarvolo-cli")
    if not shutil.which("smtp-sink"):
        sys.exit("smtp-sink not found: apt-get install postfix")
    if not os.path.exists(cli):
        sys.exit("%s not built" % cli)

    work = tempfile.mkdtemp(prefix="tarvolo-send-bench-")
    port = free_port()
    # -a: no AUTH offered, so the sender address needs no login here.
    sink = subprocess.Popen(["smtp-sink", "-a", "-u", "nobody", "-c", "127.0.0.1:%d" % port, "1024"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        pics, letter, attachment, lists = make_inputs(work, opts.count)
        wait_listening(port)
        small = max(1, opts.count // 5)
        t_small, rss_small, _ = run_ours(cli, work, lists[small], letter, attachment, port)
        t_ours, rss_ours, last = run_ours(cli, work, lists[opts.count], letter, attachment, port)
        n_py, t_py = python_sender(lists[opts.count], pics, attachment, port, opts.python_count)
        list_mb = os.path.getsize(lists[opts.count]) / 1e6
    finally:
        sink.terminate()
        sink.wait()
        shutil.rmtree(work, ignore_errors=True)

    ours_rate = opts.count / t_ours
    py_rate = n_py / t_py
    print("last message: %s" % last)
    print("tarvolo-cli send, %d contacts: %.2f s, %.0f messages/s, peak %.1f MB" % (opts.count, t_ours, ours_rate,
                                                                                   rss_ours))
    print("tarvolo-cli send, %d contacts: %.2f s, peak %.1f MB (list file %.2f MB at %d contacts)"
          % (small, t_small, rss_small, list_mb, opts.count))
    print("python sender, %d contacts: %.2f s, %.0f messages/s" % (n_py, t_py, py_rate))
    print("ratio ours/python: %.1fx (goal >= 5x)" % (ours_rate / py_rate))
    print("peak growth from %d to %d contacts: %.1f MB" % (small, opts.count, rss_ours - rss_small))


if __name__ == "__main__":
    main()
