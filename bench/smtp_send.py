#!/usr/bin/python3
"""Sending speed over one SMTP connection to postfix's smtp-sink on 127.0.0.1.

Sends COUNT copies of one ~75 KB message (HTML with a 20 KB and a 28 KB
inline picture) with:
  - bench_smtp_send (our SmtpClient),
  - Python smtplib sending the same bytes,
  - Python building each message with email.message from a CSV row and
    sending it with smtplib (the usual script a user would write; timed on
    the first --python-build-count rows, as it is slow),
  - smtp-source -d -s 1 -m COUNT -F one.eml (the limit of one connection),
and prints messages per second and the ratios. The fast runs are repeated
(--repeat) and the best time counts, since loopback timings on a shared
machine vary from run to run.

Usage: bench/smtp_send.py [--build BUILD_DIR] [--count 2000]
Needs: postfix (smtp-sink, smtp-source); the bench_smtp_send target built.
"""

import argparse
import csv
import email.policy
import io
import json
import os
import random
import shutil
import smtplib
import socket
import subprocess
import sys
import tempfile
import time
from email.message import EmailMessage
from email.utils import make_msgid

HERE = os.path.dirname(os.path.abspath(__file__))

HTML = ("<html><body><h1>Hello [%COL_1%]</h1>"
        + "".join("<p>Paragraph %d of the newsletter, with some words that make the body of a real"
                  " message long enough to matter: caf\u00e9, na\u00efve, \u00fcber.</p>\n" % i for i in range(60))
        + '<img src="cid:img1"><img src="cid:img2"></body></html>')


def pictures():
    rnd = random.Random(7)
    png = b"\x89PNG\r\n\x1a\n" + bytes(rnd.getrandbits(8) for _ in range(20 * 1024 - 8))
    jpg = b"\xff\xd8\xff\xe0" + bytes(rnd.getrandbits(8) for _ in range(28 * 1024 - 4))
    return png, jpg


def build_message(name, address, png, jpg):
    msg = EmailMessage()
    msg["From"] = "Sender <sender@example.com>"
    msg["To"] = address
    msg["Subject"] = "Newsletter for %s" % name
    msg["Message-ID"] = make_msgid(domain="example.com")
    msg.set_content("Plain text version for %s." % name)
    msg.add_alternative(HTML.replace("[%COL_1%]", name), subtype="html")
    html_part = msg.get_payload()[1]
    html_part.add_related(png, "image", "png", cid="<img1>", filename="img1.png")
    html_part.add_related(jpg, "image", "jpeg", cid="<img2>", filename="img2.jpg")
    return msg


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


def timed(fn):
    start = time.monotonic()
    fn()
    return time.monotonic() - start


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    ap.add_argument("--count", type=int, default=2000)
    ap.add_argument("--python-build-count", type=int, default=300)
    ap.add_argument("--repeat", type=int, default=3)
    opts = ap.parse_args()
    ours = os.path.join(opts.build, "bench", "bench_smtp_send")
    for tool in ("smtp-sink", "smtp-source"):
        if not shutil.which(tool):
            sys.exit("%s not found: apt-get install postfix" % tool)
    if not os.path.exists(ours):
        sys.exit("%s not built (cmake --build BUILD --target bench_smtp_send)" % ours)

    work = tempfile.mkdtemp(prefix="tarvolo-smtp-bench-")
    png, jpg = pictures()
    eml = build_message("Contact 1", "rcpt@example.org", png, jpg).as_bytes(policy=email.policy.SMTP)
    eml_path = os.path.join(work, "one.eml")
    with open(eml_path, "wb") as f:
        f.write(eml)
    rows = "".join("Contact %d,c%d@example.org\n" % (i, i) for i in range(opts.python_build_count))

    port = free_port()
    sink = subprocess.Popen(["smtp-sink", "-u", "nobody", "-c", "127.0.0.1:%d" % port, "1024"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_listening(port)
        n = opts.count

        def run_ours():
            out = subprocess.run([ours, "127.0.0.1", str(port), str(n), eml_path], check=True, capture_output=True,
                                 text=True).stdout
            return float(json.loads(out)["seconds"])

        def python_send_only():
            s = smtplib.SMTP("127.0.0.1", port)
            for i in range(n):
                s.sendmail("sender@example.com", ["rcpt%d@example.org" % i], eml)
            s.quit()

        def python_build_and_send():
            s = smtplib.SMTP("127.0.0.1", port)
            for name, address in csv.reader(io.StringIO(rows)):
                s.send_message(build_message(name, address, png, jpg), "sender@example.com", [address])
            s.quit()

        def smtp_source():
            subprocess.run(["smtp-source", "-d", "-s", "1", "-m", str(n), "-F", eml_path, "127.0.0.1:%d" % port],
                           check=True, stdout=subprocess.DEVNULL)

        # The order turns each round so that no sender always runs first.
        runs = [run_ours, lambda: timed(python_send_only), lambda: timed(smtp_source)]
        best = [float("inf")] * len(runs)
        for round_no in range(opts.repeat):
            for k in range(len(runs)):
                i = (k + round_no) % len(runs)
                best[i] = min(best[i], runs[i]())
        t_ours, t_py_send, t_source = best
        t_py_build = timed(python_build_and_send)
    finally:
        sink.terminate()
        sink.wait()
        shutil.rmtree(work, ignore_errors=True)

    m = opts.python_build_count
    print("message size: %d bytes, one connection per run, best of %d" % (len(eml), opts.repeat))
    results = (("tarvolo SmtpClient (bench_smtp_send)", n, t_ours),
               ("python smtplib, same bytes", n, t_py_send),
               ("python csv + email.message + smtplib", m, t_py_build),
               ("smtp-source -d -s 1", n, t_source))
    for label, count, t in results:
        print("%-40s %5d msgs %8.2f s %9.1f msg/s" % (label, count, t, count / t))
    r_ours, r_py_send, r_py_build, r_source = (count / t for _, count, t in results)
    print("ours / python build+send: %.1fx (goal >= 5x; our side sends a ready message)" % (r_ours / r_py_build))
    print("ours / python send only:  %.2fx" % (r_ours / r_py_send))
    print("smtp-source / ours:       %.2fx (goal <= 1.5x)" % (r_source / r_ours))


if __name__ == "__main__":
    main()
