#!/usr/bin/python3
"""What the job journal costs a send: the same job with and without it.

Makes a CSV list of COUNT contacts and a small HTML letter with merge macros,
starts postfix's smtp-sink on 127.0.0.1 and runs `tarvolo-cli send` over the
whole list, alternately without and with --journal (one record per contact,
fdatasync'ed before the next message, and an fdatasync'ed intent mark before
each final dot). The journal is written into --journal-dir, which must be on a
real disk for the figure to mean anything (a tmpfs makes fdatasync free).
Best of --repeat runs each; prints both times and the journal's cost in
percent.

Usage: bench/journal_cost.py [--build BUILD_DIR] [--count 10000] [--repeat 3] [--journal-dir DIR]
Needs: postfix (smtp-sink); tarvolo-cli built.
"""

import argparse
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_sink():
    port = free_port()
    sink = subprocess.Popen(["smtp-sink", "-u", "nobody", "-c", "127.0.0.1:%d" % port, "1024"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
            return sink, port
        except OSError:
            time.sleep(0.05)
    sink.kill()
    sys.exit("smtp-sink did not start")


def run_job(cli, work, port, journal):
    args = [cli, "send", "--list", os.path.join(work, "list.csv"), "--column", "2", "--template",
            os.path.join(work, "letter.html"), "--subject", "News for [%COL_1%]", "--server", "127.0.0.1",
            "--port", str(port), "--user", "sender@example.com"]
    if journal:
        args += ["--journal", journal]
    start = time.perf_counter()
    out = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=dict(os.environ, TMPDIR=work))
    elapsed = time.perf_counter() - start
    last = out.stdout.strip().splitlines()[-1].decode() if out.stdout.strip() else ""
    if out.returncode != 0 or '"msg": "COMPLETE"' not in last:
        sys.exit("the send failed: %s %s" % (last, out.stderr.decode()))
    return elapsed, last


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    p.add_argument("--count", type=int, default=10000)
    p.add_argument("--repeat", type=int, default=3)
    p.add_argument("--journal-dir", default=os.path.expanduser("~/.cache/tarvolo-bench-journal"))
    opts = p.parse_args()
    cli = os.path.join(opts.build, "src", "cli", "tarvolo-cli")
    if not shutil.which("smtp-sink"):
        sys.exit("smtp-sink is missing: apt-get install -y postfix")

    work = tempfile.mkdtemp(prefix="tarvolo-journal-bench-")
    os.makedirs(opts.journal_dir, exist_ok=True)
    with open(os.path.join(work, "list.csv"), "w") as f:
        for i in range(1, opts.count + 1):
            f.write("Contact %d,c%d@example.com,Street %d\n" % (i, i, i))
    with open(os.path.join(work, "letter.html"), "w") as f:
        f.write("<html><body><h1>Dear [%COL_1%]</h1>"
                + "<p>We write to [%COL_3%] about this month's news, with a paragraph of text.</p>" * 20
                + "</body></html>")

    sink, port = start_sink()
    without, with_journal = [], []
    try:
        for r in range(opts.repeat):
            # Alternating, so a machine that slows down hurts both alike.
            without.append(run_job(cli, work, port, None)[0])
            journal = os.path.join(opts.journal_dir, "run%d.csv" % r)
            for old in (journal, journal + ".pending"):
                if os.path.exists(old):
                    os.remove(old)
            with_journal.append(run_job(cli, work, port, journal)[0])
            with open(journal) as j:
                records = sum(1 for _ in j) - 1
            if records != opts.count:
                sys.exit("the journal holds %d records for %d contacts" % (records, opts.count))
    finally:
        sink.terminate()
        sink.wait()
        shutil.rmtree(work, ignore_errors=True)

    best_without, best_with = min(without), min(with_journal)
    print("contacts: %d, runs: %d each, journal in %s" % (opts.count, opts.repeat, opts.journal_dir))
    print("without journal: %.2f s (%.0f msg/s)  runs %s" % (best_without, opts.count / best_without,
                                                              " ".join("%.2f" % t for t in without)))
    print("with journal:    %.2f s (%.0f msg/s)  runs %s" % (best_with, opts.count / best_with,
                                                              " ".join("%.2f" % t for t in with_journal)))
    print("journal cost: %+.1f%% (goal: within 10%%)" % ((best_with / best_without - 1) * 100))


if __name__ == "__main__":
    main()
