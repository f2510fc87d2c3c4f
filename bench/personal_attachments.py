#!/usr/bin/python3
"""Peak resident memory of tarvolo-cli send on a job where every contact has
its own 1 MB attachment ([%COL_3%]), against smtp-sink from postfix.

    bench/personal_attachments.py --build BUILD [--count 10000] [--size 1048576]

Prints the contacts sent, the time and the peak resident memory of the
sender; run it with two counts to see that the peak does not grow with them.
"""
import argparse
import json
import os
import resource
import shutil
import socket
import subprocess
import sys
import tempfile
import time


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--count", type=int, default=10000)
    ap.add_argument("--size", type=int, default=1024 * 1024)
    a = ap.parse_args()
    cli = os.path.join(a.build, "src", "cli", "tarvolo-cli")
    if not os.path.exists(cli):
        cli = shutil.which("tarvolo-cli") or cli
    sink = shutil.which("smtp-sink") or "/usr/sbin/smtp-sink"
    work = tempfile.mkdtemp(prefix="tarvolo-bench-")
    try:
        files = os.path.join(work, "files")
        os.mkdir(files)
        with open(os.path.join(work, "list.csv"), "w") as csv:
            for i in range(1, a.count + 1):
                name = "doc%05d.pdf" % i
                # Different in its first bytes, the rest a hole: no disk needed.
                with open(os.path.join(files, name), "wb") as f:
                    f.write(b"%%PDF-1.4 contact %d\n" % i)
                    f.truncate(a.size)
                csv.write("P%d,p%d@example.com,%s\n" % (i, i, name))
        with open(os.path.join(work, "t.html"), "w") as t:
            t.write("<html><body><p>Dear [%COL_1%], your document is attached.</p></body></html>")
        port = free_port()
        server = subprocess.Popen([sink, "-a", "-u", "nobody", "-c", "127.0.0.1:%d" % port, "1024"],
                                  stdout=subprocess.DEVNULL)
        time.sleep(0.5)
        try:
            start = time.monotonic()
            proc = subprocess.Popen([cli, "send", "--list", os.path.join(work, "list.csv"), "--column", "2",
                                     "--template", os.path.join(work, "t.html"), "--subject", "Hello [%COL_1%]",
                                     "--attach", "files/[%COL_3%]", "--server", "127.0.0.1", "--port", str(port),
                                     "--security", "none", "--user", "sender@example.com"],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            last = None
            for line in proc.stdout:
                last = line
            _, status, usage = os.wait4(proc.pid, 0)
            seconds = time.monotonic() - start
        finally:
            server.terminate()
            server.wait()
        result = json.loads(last) if last else {}
        if result.get("msg") != "COMPLETE":
            print(last.decode() if last else "no output", file=sys.stderr)
        print("contacts %d, attachment %d bytes each: sent %s, errors %s, %.1f s, peak resident memory %.1f MB"
              % (a.count, a.size, result.get("sent"), result.get("errors"), seconds, usage.ru_maxrss / 1024.0))
        return 0 if os.waitstatus_to_exitcode(status) == 0 else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
