#!/usr/bin/python3
"""An SMTP server for tests, on 127.0.0.1, built on aiosmtpd.

Prints "READY <port>" on stdout once it accepts connections and runs until
stdin closes or it gets SIGTERM. Every accepted message is saved in --outdir
as NNNN.eml (the message bytes as received, dot-stuffing removed) and
NNNN.json (envelope: mail_from, rcpt_tos, mail_options, auth user, tls).
"""

import argparse
import asyncio
import base64
import json
import os
import signal
import socket
import ssl
import sys
import threading
import time
import warnings
import logging

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

HERE = os.path.dirname(os.path.abspath(__file__))
TLS_DIR = os.path.join(HERE, "..", "data", "tls")


def parse_args():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--mode", choices=["plain", "starttls", "tls"], default="plain",
                   help="plain: no TLS at all; starttls: offers STARTTLS; tls: TLS from the first byte")
    p.add_argument("--cert", default="server", help="certificate name in tests/data/tls (server, wronghost, selfsigned, selfsigned-new)")
    p.add_argument("--user", help="require AUTH with this user name")
    p.add_argument("--password", default="")
    p.add_argument("--exclude-auth", action="append", default=[], help="an AUTH mechanism not to offer")
    p.add_argument("--oauth-token", help="offer XOAUTH2 and OAUTHBEARER, accepting --user with this bearer token")
    p.add_argument("--reject", action="append", default=[], help="a recipient refused with 550")
    p.add_argument("--drop-after", type=int, default=0,
                   help="close the connection right after accepting this many messages on it")
    p.add_argument("--drop-at", help="close the connection when this command arrives (MAIL, RCPT, DATA, ...)")
    p.add_argument("--refuse-ehlo", action="store_true", help="answer EHLO with 502 so the client must use HELO")
    p.add_argument("--no-pipelining", action="store_true", help="do not offer PIPELINING")
    p.add_argument("--tempfail-once", action="append", default=[],
                   help="a recipient refused with 451 the first time it is given")
    p.add_argument("--vanish-after-dot", action="append", default=[],
                   help="a recipient whose message is taken in and then lost: the connection closes after the "
                        "final dot without a reply (nothing is saved)")
    p.add_argument("--mute-after-drop", action="store_true",
                   help="once a connection was closed by --drop-after, accept new connections but never greet")
    p.add_argument("--size-limit", type=int, default=None,
                   help="the SIZE named in the EHLO reply (0: no SIZE offered)")
    p.add_argument("--announce-size", type=int, default=0,
                   help="name this SIZE in the EHLO reply but take larger messages all the same")
    p.add_argument("--drop-mid-body", action="append", default=[],
                   help="a recipient whose first message is cut off: the connection closes while its body arrives")
    p.add_argument("--outdir", help="folder for received messages")
    p.add_argument("--delay-data-ms", type=int, default=0,
                   help="wait this long before accepting each message, so a client's owner can keep up")
    return p.parse_args()


def free_port():
    # aiosmtpd cannot listen on port 0, so ask the system for a free port first.
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Handler:
    def __init__(self, opts):
        self.opts = opts
        self.count = 0
        self.lock = threading.Lock()
        self.tempfailed = set()
        self.cut = set()
        self.muted = False

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        if self.opts.refuse_ehlo:
            return ["502 5.5.2 Error: command not recognized"]
        session.host_name = hostname
        if not self.opts.no_pipelining:
            responses.insert(len(responses) - 1, "250-PIPELINING")
        if self.opts.announce_size:
            responses = [r for r in responses if not r[4:].upper().startswith("SIZE")]
            responses.insert(len(responses) - 1, "250-SIZE %d" % self.opts.announce_size)
        return responses

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        key = address.lower()
        if key in (r.lower() for r in self.opts.tempfail_once) and key not in self.tempfailed:
            self.tempfailed.add(key)
            return f"451 4.3.0 <{address}>: Temporary failure, try again later"
        if address.lower() in (r.lower() for r in self.opts.reject):
            return f"550 5.1.1 <{address}>: Recipient address rejected: User unknown"
        envelope.rcpt_tos.append(address)
        envelope.rcpt_options.extend(rcpt_options)
        return "250 2.1.5 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.opts.delay_data_ms:
            await asyncio.sleep(self.opts.delay_data_ms / 1000)
        vanish = {r.lower() for r in self.opts.vanish_after_dot}
        if any(r.lower() in vanish for r in envelope.rcpt_tos):
            server.transport.close()
            await asyncio.sleep(3600)  # no reply ever goes out
        arrival = time.time()
        with self.lock:
            self.count += 1
            number = self.count
        if self.opts.outdir:
            base = os.path.join(self.opts.outdir, "%04d" % number)
            with open(base + ".eml.part", "wb") as f:
                f.write(envelope.original_content)
            meta = {
                "mail_from": envelope.mail_from,
                "rcpt_tos": envelope.rcpt_tos,
                "mail_options": envelope.mail_options,
                "auth_user": session.auth_data.login.decode() if session.authenticated else None,
                "tls": server.transport.get_extra_info("ssl_object") is not None,
                "helo": session.host_name,
                "arrival": arrival,
            }
            with open(base + ".json", "w") as f:
                json.dump(meta, f)
            # The .eml appears last, complete: a reader that sees it may read both files.
            os.rename(base + ".eml.part", base + ".eml")
        server.accepted_here = getattr(server, "accepted_here", 0) + 1
        if self.opts.drop_after and server.accepted_here >= self.opts.drop_after:
            if self.opts.mute_after_drop:
                self.muted = True
            # The reply, then the end: whatever the client sent behind the
            # dot (a pipelined next envelope) is never answered.
            server.transport.write(("250 2.0.0 Ok: queued as %04d\r\n" % number).encode())
            server.transport.close()
            await asyncio.sleep(3600)
        return "250 2.0.0 Ok: queued as %04d" % number


class OAuthHandler(Handler):
    """Adds XOAUTH2 and OAUTHBEARER; a wrong token gets the RFC 7628 error
    challenge, then 535 once the client has answered it."""

    async def _bearer(self, server, args, mechanism):
        raw = await server.challenge_auth("") if len(args) == 1 else None
        try:
            blob = raw if raw is not None else base64.b64decode(args[1], validate=True)
            fields = blob.split(b"\x01")
            if mechanism == "OAUTHBEARER":
                user = fields[0].split(b",")[1][2:].replace(b"=2C", b",").replace(b"=3D", b"=")
            else:
                user = fields[0][5:]
            auth = [f for f in fields if f.startswith(b"auth=")][0]
        except Exception:
            return AuthResult(success=False, handled=False, message="501 5.5.2 Cannot parse the response")
        token = auth[len(b"auth=Bearer "):].decode()
        if user.decode() == self.opts.user and token == self.opts.oauth_token:
            return AuthResult(success=True, handled=False, auth_data=LoginPassword(user, b""))
        error = json.dumps({"status": "invalid_token", "schemes": "bearer", "scope": "smtp"})
        await server.challenge_auth(error)
        return AuthResult(success=False, handled=False, message="535 5.7.8 Username and Password not accepted")

    async def auth_XOAUTH2(self, server, args):
        return await self._bearer(server, args, "XOAUTH2")

    async def auth_OAUTHBEARER(self, server, args):
        return await self._bearer(server, args, "OAUTHBEARER")


class TestSMTP(SMTP):
    drop_at = None
    outdir = None

    async def smtp_AUTH(self, arg):
        # Which mechanism was tried (never what came with it), so that a test
        # can tell no credentials reached the server.
        if self.outdir and arg:
            with open(os.path.join(self.outdir, "auth-attempts"), "a") as f:
                f.write(arg.split()[0].upper() + "\n")
        return await super().smtp_AUTH(arg)

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        if self.drop_at:
            command = self.drop_at.upper()
            original = self._smtp_methods.get(command)

            async def drop(arg):
                self.transport.close()

            if original is not None:
                self._smtp_methods[command] = drop

    async def smtp_DATA(self, arg):
        # A cut-off body: the server reads part of it and closes, so the
        # client's final dot never arrives.
        cut = {r.lower() for r in self.event_handler.opts.drop_mid_body}
        hit = [r for r in self.envelope.rcpt_tos if r.lower() in cut and r.lower() not in self.event_handler.cut]
        if arg or not hit or not self.envelope.rcpt_tos:
            return await super().smtp_DATA(arg)
        self.event_handler.cut.update(r.lower() for r in hit)
        await self.push("354 End data with <CR><LF>.<CR><LF>")
        got = 0
        while got < 65536:
            line = await self._reader.readline()
            if not line:
                break
            got += len(line)
        self.transport.close()

    async def _handle_client(self):
        if self.event_handler.muted:
            await asyncio.sleep(3600)  # connected, never greeted
            return
        await super()._handle_client()


class TestController(Controller):
    def factory(self):
        return TestSMTP(self.handler, **self.SMTP_kwargs)

    def _trigger_server(self):
        # The stock trigger speaks TLS with its own idea of the context; a plain
        # TCP connect is enough to make the server create its protocol object.
        with socket.create_connection((self.hostname, self.port), timeout=self.ready_timeout):
            pass


def main():
    opts = parse_args()
    # Tests ask for AUTH without TLS on purpose; keep stderr for real faults.
    warnings.simplefilter("ignore")
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    if opts.outdir:
        os.makedirs(opts.outdir, exist_ok=True)
    TestSMTP.drop_at = opts.drop_at
    TestSMTP.outdir = opts.outdir

    context = None
    if opts.mode != "plain":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(os.path.join(TLS_DIR, opts.cert + ".pem"), os.path.join(TLS_DIR, opts.cert + ".key"))

    kwargs = {}
    if opts.user is not None:
        def authenticator(server, session, envelope, mechanism, auth_data):
            ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == opts.user
                  and auth_data.password.decode() == opts.password and opts.oauth_token is None)
            return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)

        kwargs.update(authenticator=authenticator, auth_required=True,
                      auth_require_tls=(opts.mode == "starttls"),
                      auth_exclude_mechanism=opts.exclude_auth)
    if opts.mode == "starttls":
        kwargs.update(tls_context=context)

    if opts.size_limit is not None:
        kwargs.update(data_size_limit=opts.size_limit or None)
    handler = OAuthHandler(opts) if opts.oauth_token else Handler(opts)
    for attempt in range(20):
        port = free_port()
        controller = TestController(handler, hostname="127.0.0.1", port=port, server_hostname="test.smtp.invalid",
                                    ssl_context=context if opts.mode == "tls" else None, **kwargs)
        try:
            controller.start()
            break
        except OSError:
            time.sleep(0.05)
    else:
        print("cannot find a free port", file=sys.stderr)
        return 1

    print("READY %d" % port, flush=True)

    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())

    def watch_stdin():
        try:
            sys.stdin.read()
        except Exception:
            pass
        stop.set()

    threading.Thread(target=watch_stdin, daemon=True).start()
    stop.wait()
    controller.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
