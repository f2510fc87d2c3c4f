#!/usr/bin/env python3
"""Scores messages with two real spam filters and prints what they found.

usage: spam_scores.py MESSAGE.eml...

Each message goes through SpamAssassin (`spamassassin -L`, local tests only)
and through a private rspamd started for this run on 127.0.0.1, with its DNS
pointed at loopback so that nothing leaves the machine. Prints one JSON object:
{"MESSAGE.eml": {"spamassassin": {"score": S, "rules": [...]},
                 "rspamd": {"score": S, "rules": [...]}}, ...}
Exit status 77 when a filter is not installed, 1 when one cannot run.
"""

import email
import email.policy
import json
import os
import pwd
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

RSPAMD_USER = "_rspamd"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def spamassassin(path):
    with open(path, "rb") as f:
        out = subprocess.run(["spamassassin", "-L"], stdin=f, capture_output=True, timeout=300, check=True).stdout
    status = email.message_from_bytes(out, policy=email.policy.compat32).get("X-Spam-Status", "")
    # "No, score=-0.0 required=5.0 tests=HTML_MESSAGE,\n\tNO_RECEIVED autolearn=..."
    score = re.search(r"score=(-?[0-9.]+)", status)
    tests = re.search(r"tests=([A-Z0-9_]+(?:,\s*[A-Z0-9_]+)*)", status)
    if score is None:
        raise RuntimeError("spamassassin gave no score: " + status)
    rules = re.split(r",\s*", tests.group(1)) if tests else []
    return {"score": float(score.group(1)), "rules": sorted(r for r in rules if r != "none")}


class Rspamd:
    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="tarvolo-rspamd-")
        local = os.path.join(self.dir, "local.d")
        os.makedirs(local)
        for sub in ("db", "run"):
            os.makedirs(os.path.join(self.dir, sub))
        self.port = free_port()
        files = {
            "options.inc": 'dns { nameserver = ["127.0.0.1:53"]; timeout = 0.2s; retransmits = 1; }\n',
            "worker-normal.inc": 'bind_socket = "127.0.0.1:%d";\n' % self.port,
            "worker-controller.inc": 'bind_socket = "127.0.0.1:%d";\n' % free_port(),
            "worker-proxy.inc": 'bind_socket = "127.0.0.1:%d";\n' % free_port(),
            "logging.inc": 'type = "file"; filename = "%s/rspamd.log"; level = "error";\n' % self.dir,
        }
        for name, text in files.items():
            with open(os.path.join(local, name), "w") as f:
                f.write(text)
        command = ["rspamd", "-f", "--var", "LOCAL_CONFDIR=" + self.dir, "--var", "DBDIR=" + self.dir + "/db",
                   "--var", "RUNDIR=" + self.dir + "/run"]
        if os.geteuid() == 0:
            # rspamd will not run as root; its own user owns the folder.
            entry = pwd.getpwnam(RSPAMD_USER)
            for root, dirs, names in os.walk(self.dir):
                for n in dirs + names + [""]:
                    os.chown(os.path.join(root, n), entry.pw_uid, entry.pw_gid)
            command += ["-u", RSPAMD_USER, "-g", RSPAMD_USER]
        self.process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.wait_ready()

    def wait_ready(self):
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError("rspamd ended: " + self.process.stderr.read().decode(errors="replace")[-2000:])
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=1):
                    return
            except OSError:
                time.sleep(0.2)
        raise RuntimeError("rspamd did not listen within 120 s")

    def score(self, path):
        out = subprocess.run(["rspamc", "-j", "-t", "60", "-h", "127.0.0.1:%d" % self.port, path],
                             capture_output=True, timeout=120, check=True).stdout
        result = json.loads(out)
        result = result.get("default", result)
        return {"score": result.get("score"), "rules": sorted(result.get("symbols", {}).keys())}

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def main():
    for tool in ("spamassassin", "rspamd", "rspamc"):
        if shutil.which(tool) is None:
            print("%s is not installed" % tool, file=sys.stderr)
            return 77
    messages = [os.path.abspath(p) for p in sys.argv[1:]]
    rspamd = Rspamd()
    try:
        report = {p: {"spamassassin": spamassassin(p), "rspamd": rspamd.score(p)} for p in messages}
    finally:
        rspamd.stop()
    print(json.dumps(report, indent=1))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (RuntimeError, subprocess.SubprocessError, OSError, KeyError, ValueError) as e:
        print("spam_scores: %s" % e, file=sys.stderr)
        sys.exit(1)
