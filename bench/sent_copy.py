#!/usr/bin/python3
"""The cost of keeping a copy of each message in the Sent folder.

Starts the tests' private Postfix (submission with STARTTLS and a login,
delivery to a Maildir) and private Dovecot (IMAP over TLS), makes a CSV list
of COUNT contacts and a short HTML letter, and times `tarvolo-cli send` over
the whole list twice: without and with --keep-sent-copy. Each run is repeated
(--repeat) and the best time counts; prints both and the difference per
message. Checks that Postfix delivered and Dovecot kept every message. The
peer: Python's imaplib appending as many messages of the same size to the same
Dovecot over one TLS connection, which shows what the server itself takes.

Usage (as root, which the private Postfix needs):
    bench/sent_copy.py [--build BUILD_DIR] [--count 1000] [--repeat 2]
Needs: postfix, sasl2-bin, dovecot-imapd; tarvolo-cli built.
"""

import argparse
import glob
import imaplib
import ssl
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SUPPORT = os.path.join(ROOT, "tests", "support")
TLS = os.path.join(ROOT, "tests", "data", "tls")
USER = "me@example.com"
PASSWORD = "bench-Passw0rd"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def count_files(pattern):
    return len(glob.glob(pattern))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--count", type=int, default=1000)
    ap.add_argument("--repeat", type=int, default=2)
    args = ap.parse_args()
    cli = os.path.join(args.build, "src", "cli", "tarvolo-cli")
    if os.geteuid() != 0:
        sys.exit("the private Postfix needs root")

    work = tempfile.mkdtemp(prefix="tarvolo-sentcopy-")
    os.chmod(work, 0o755)
    pwfile = os.path.join(work, "password")
    with open(pwfile, "w") as f:
        f.write(PASSWORD)
    postfix_dir = os.path.join(work, "postfix")
    dovecot_dir = os.path.join(work, "dovecot")
    smtp_port = free_port()
    imap_port, imaps_port = free_port(), free_port()
    try:
        subprocess.run(["bash", os.path.join(SUPPORT, "postfix_instance.sh"), "start", postfix_dir, str(smtp_port),
                        USER, pwfile, TLS, "example.com"], check=True)
        subprocess.run(["bash", os.path.join(SUPPORT, "dovecot_instance.sh"), "start", dovecot_dir, str(imap_port),
                        str(imaps_port), USER, pwfile, TLS, "special-use=Sent:\\Sent"], check=True)
        with open(os.path.join(work, "list.csv"), "w") as f:
            for i in range(args.count):
                f.write(f"Contact {i},c{i}@example.com,{i * 7}\n")
        with open(os.path.join(work, "letter.html"), "w") as f:
            f.write("<html><body><p>Dear [%COL_1%],</p>" + "<p>Your number is [%COL_3%]. Lorem ipsum dolor sit "
                    "amet, consectetur adipiscing elit.</p>" * 20 + "</body></html>")
        base = [cli, "send", "--list", os.path.join(work, "list.csv"), "--column", "COL_2",
                "--template", os.path.join(work, "letter.html"), "--subject", "For [%COL_1%]",
                "--server", "127.0.0.1", "--port", str(smtp_port), "--security", "starttls",
                "--user", USER, "--password-env", "BENCH_PASSWORD"]
        copy = ["--imap-server", "127.0.0.1", "--imap-port", str(imaps_port), "--imap-security", "ssl",
                "--keep-sent-copy"]
        env = dict(os.environ, BENCH_PASSWORD=PASSWORD, SSL_CERT_FILE=os.path.join(TLS, "ca.pem"))
        best = {}
        delivered = 0
        for run in range(args.repeat):
            for name, extra in (("without copy", []), ("with copy in Sent", copy)):
                start = time.monotonic()
                r = subprocess.run(base + extra, env=env, capture_output=True, text=True)
                took = time.monotonic() - start
                last = r.stdout.strip().splitlines()[-1] if r.stdout.strip() else r.stderr
                if r.returncode != 0 or '"COMPLETE"' not in last or f'"sent": {args.count}' not in last:
                    sys.exit(f"{name}: {last}")
                if '"copies_not_stored": 0' not in last:
                    sys.exit(f"{name}: copies missing: {last}")
                best[name] = min(best.get(name, took), took)
                delivered += args.count
        # Postfix delivers in the background: wait for the last ones.
        maildir = os.path.join(postfix_dir, "mail", "Maildir", "new", "*")
        deadline = time.monotonic() + 120
        while count_files(maildir) < delivered and time.monotonic() < deadline:
            time.sleep(0.5)
        copies = count_files(os.path.join(dovecot_dir, "mail", USER, "Maildir", ".Sent", "cur", "*"))
        print(f"{args.count} contacts, best of {args.repeat}; Postfix delivered {count_files(maildir)} "
              f"of {delivered}, Dovecot kept {copies} copies of {args.count * args.repeat}")
        for name, took in best.items():
            print(f"  {name:18} {took:7.2f} s  {args.count / took:7.1f} messages/s")
        extra = best["with copy in Sent"] - best["without copy"]
        print(f"  the copy costs {extra:.2f} s in all, {extra * 1000 / args.count:.2f} ms per message")
        sample = max(glob.glob(os.path.join(dovecot_dir, "mail", USER, "Maildir", ".Sent", "cur", "*")),
                     key=os.path.getsize)
        with open(sample, "rb") as f:
            message = f.read()
        imap = imaplib.IMAP4_SSL("127.0.0.1", imaps_port,
                                 ssl_context=ssl.create_default_context(cafile=os.path.join(TLS, "ca.pem")))
        imap.login(USER, PASSWORD)
        start = time.monotonic()
        for _ in range(args.count):
            imap.append("Sent", r"(\Seen)", None, message)
        peer = (time.monotonic() - start) * 1000 / args.count
        imap.logout()
        print(f"  Python imaplib appending the same to the same Dovecot: {peer:.2f} ms per message "
              f"(ours / imaplib: {extra * 1000 / args.count / peer:.2f})")
    finally:
        subprocess.run(["bash", os.path.join(SUPPORT, "dovecot_instance.sh"), "stop", dovecot_dir])
        subprocess.run(["bash", os.path.join(SUPPORT, "postfix_instance.sh"), "stop", postfix_dir])
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
