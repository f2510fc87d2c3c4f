#!/usr/bin/python3
"""A whole send job against postfix's smtp-sink, on loopback and through a
delaying proxy.

Makes a CSV list of COUNT contacts and an HTML letter with two inline
pictures (about 80 KB a message), starts smtp-sink on 127.0.0.1 (no AUTH offered) and, in the
same run:
  - runs `tarvolo-cli send` over the whole list (one connection) and
    `smtp-source -d -s 1 -m COUNT` with one of our messages of the same size,
    each --repeat times, the best time counting; prints both rates and their
    ratio, and our CPU seconds;
  - runs the job on the first --proxy-count contacts through
    tests/support/tcp_proxy.py, which delays each direction by --delay-ms
    (a server that far away; this needs no netem), and prints the round trips
    per message: the times the client waited for the server as the proxy
    counted them, and the wall time over the count times the round trip,
    nominal and as smtp-source meets it through the same proxy (on a busy
    machine a 10 ms sleep of the proxy takes longer).

Usage: bench/smtp_job_wire.py [--build BUILD_DIR | --cli PATH] [--count 2000] [--proxy-count 300]
Needs: postfix (smtp-sink, smtp-source); tarvolo-cli built.
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

from smtp_send import free_port, wait_listening

HERE = os.path.dirname(os.path.abspath(__file__))
PROXY = os.path.join(HERE, "..", "tests", "support", "tcp_proxy.py")

HTML = ("<html><body><h1>Hello [%COL_1%]</h1>"
        + "".join("<p>Paragraph %d of the newsletter for [%%COL_1%%], with some words that make the body of a real"
                  " message long enough to matter: caf\u00e9, na\u00efve, \u00fcber.</p>\n" % i for i in range(60))
        + '<img src="img1.png"><img src="img2.jpg"></body></html>')


def make_inputs(work, count):
    rnd = random.Random(7)
    with open(os.path.join(work, "img1.png"), "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + bytes(rnd.getrandbits(8) for _ in range(19 * 1024 - 8)))
    with open(os.path.join(work, "img2.jpg"), "wb") as f:
        f.write(b"\xff\xd8\xff\xe0" + bytes(rnd.getrandbits(8) for _ in range(25 * 1024 - 4)))
    letter = os.path.join(work, "letter.html")
    with open(letter, "w", encoding="utf-8") as f:
        f.write(HTML)
    lists = {}
    for n in sorted({count}):
        path = os.path.join(work, "list%d.csv" % n)
        with open(path, "w") as f:
            f.write("".join("Contact %d,c%d@example.org\n" % (i, i) for i in range(n)))
        lists[n] = path
    return letter, lists


def job_args(cli, list_path, letter, port):
    return [cli, "send", "--list", list_path, "--column", "2", "--template", letter, "--subject",
            "News for [%COL_1%]", "--server", "127.0.0.1", "--port", str(port), "--user", "sender@example.com", "--sender-name", "Sender"]


def run_job(cli, work, list_path, letter, port):
    """Runs the job; returns (wall seconds, CPU seconds)."""
    tmp = tempfile.mkdtemp(dir=work)
    env = dict(os.environ, TMPDIR=tmp)
    with open(os.path.join(work, "out.jsonl"), "wb") as out:
        start = time.monotonic()
        p = subprocess.Popen(job_args(cli, list_path, letter, port), stdout=out, env=env)
        _, status, usage = os.wait4(p.pid, 0)
        seconds = time.monotonic() - start
    with open(os.path.join(work, "out.jsonl"), "rb") as f:
        last = f.read().splitlines()[-1].decode()
    if os.waitstatus_to_exitcode(status) != 0 or '"errors": 0,' not in last:
        sys.exit("the job failed: " + last)
    return seconds, usage.ru_utime + usage.ru_stime


def sample_message(cli, work, list_path, letter):
    path = os.path.join(work, "one.eml")
    subprocess.run([cli, "build-message", "--list", list_path, "--column", "2", "--template", letter, "--subject",
                    "News for [%COL_1%]", "--sender-name", "Sender", "--from", "sender@example.com", "--row", "1",
                    "--out", path], check=True, stdout=subprocess.DEVNULL)
    return path


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    ap.add_argument("--cli", help="the tarvolo-cli to run (default: BUILD/src/cli/tarvolo-cli)")
    ap.add_argument("--count", type=int, default=2000)
    ap.add_argument("--proxy-count", type=int, default=300)
    ap.add_argument("--delay-ms", type=float, default=10)
    ap.add_argument("--repeat", type=int, default=3)
    opts = ap.parse_args()
    cli = opts.cli or os.path.join(opts.build, "src", "cli", "tarvolo-cli")
    for tool in ("smtp-sink", "smtp-source"):
        if not shutil.which(tool):
            sys.exit("%s not found: apt-get install postfix" % tool)
    if not os.path.exists(cli):
        sys.exit("%s not built (cmake --build BUILD --target tarvolo-cli)" % cli)

    work = tempfile.mkdtemp(prefix="tarvolo-wire-bench-")
    port = free_port()
    sink = subprocess.Popen(["smtp-sink", "-a", "-u", "nobody", "-c", "127.0.0.1:%d" % port, "1024"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    proxy = None
    try:
        wait_listening(port)
        n = opts.count
        letter, lists = make_inputs(work, n)
        eml = sample_message(cli, work, lists[n], letter)
        size = os.path.getsize(eml)

        def smtp_source():
            start = time.monotonic()
            subprocess.run(["smtp-source", "-d", "-s", "1", "-m", str(n), "-F", eml, "127.0.0.1:%d" % port],
                           check=True, stdout=subprocess.DEVNULL)
            return time.monotonic() - start, 0.0

        # The order turns each round so that neither always runs first.
        runs = [lambda: run_job(cli, work, lists[n], letter, port), smtp_source]
        best = [(float("inf"), 0.0)] * len(runs)
        for round_no in range(opts.repeat):
            for k in range(len(runs)):
                i = (k + round_no) % len(runs)
                best[i] = min(best[i], runs[i]())
        (t_ours, cpu_ours), (t_source, _) = best

        # Through the proxy: the first proxy-count contacts.
        m = min(opts.proxy_count, n)
        small = os.path.join(work, "list-proxy.csv")
        with open(lists[n]) as f, open(small, "w") as g:
            g.writelines(f.readlines()[:m])
        proxy = subprocess.Popen([sys.executable, PROXY, "--target-port", str(port), "--delay-ms",
                                  str(opts.delay_ms)], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        line = proxy.stdout.readline()
        if not line.startswith("READY "):
            sys.exit("the proxy did not start: " + line)
        proxy_port = int(line.split()[1])
        t_proxy, _ = run_job(cli, work, small, letter, proxy_port)
        proxy.stdin.close()
        turns = int(proxy.stdout.read().split()[-1])
        proxy.wait()
        # smtp-source waits for every reply: its time per wait is what one
        # round trip costs through this proxy on this machine now.
        proxy = subprocess.Popen([sys.executable, PROXY, "--target-port", str(port), "--delay-ms",
                                  str(opts.delay_ms)], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        proxy_port = int(proxy.stdout.readline().split()[1])
        start = time.monotonic()
        subprocess.run(["smtp-source", "-d", "-s", "1", "-m", str(m), "-F", eml, "127.0.0.1:%d" % proxy_port],
                       check=True, stdout=subprocess.DEVNULL)
        t_source_proxy = time.monotonic() - start
        proxy.stdin.close()
        source_turns = int(proxy.stdout.read().split()[-1])
        proxy.wait()
        proxy = None
    finally:
        if proxy:
            proxy.kill()
        sink.terminate()
        sink.wait()
        shutil.rmtree(work, ignore_errors=True)

    rtt = 2 * opts.delay_ms / 1000.0
    print("message size: %d bytes, one connection per run, best of %d" % (size, opts.repeat))
    print("%-34s %5d msgs %7.2f s %7.1f msg/s  CPU %.2f s (%.0f us/msg)"
          % ("tarvolo-cli send (whole job)", n, t_ours, n / t_ours, cpu_ours, cpu_ours / n * 1e6))
    print("%-34s %5d msgs %7.2f s %7.1f msg/s" % ("smtp-source -d -s 1", n, t_source, n / t_source))
    print("ours / smtp-source rate: %.2fx (goal >= 0.8x)" % (t_source / t_ours))
    print("through a proxy delaying each way by %g ms: %d msgs %.2f s" % (opts.delay_ms, m, t_proxy))
    effective = t_source_proxy / source_turns
    print("smtp-source through it: %.2f s for %d waits, %.1f ms a round trip (%.0f ms nominal)"
          % (t_source_proxy, source_turns, effective * 1000, rtt * 1000))
    print("round trips per message: %.2f waits counted by the proxy; by wall time %.2f at the nominal round trip,"
          " %.2f at smtp-source's (goal <= 1.3)" % (turns / m, t_proxy / (m * rtt), t_proxy / (m * effective)))


if __name__ == "__main__":
    main()
