#!/usr/bin/python3
"""A fake OAuth 2.0 authorization server for tests, HTTPS on 127.0.0.1 with
the test CA's certificate.

GET /authorize consents at once: it redirects to redirect_uri with a code
and the state it was given (or with error=access_denied under --deny).
POST /token exchanges a code only with the PKCE verifier that matches its
S256 challenge and the same redirect_uri, and renews with the refresh token.
GET /admin/revoke withdraws every refresh token; GET /admin/stats tells how
many token requests came. Prints "READY <port>"; runs until stdin closes.
Nothing is logged.
"""

import argparse
import base64
import hashlib
import json
import os
import secrets
import ssl
import sys
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

HERE = os.path.dirname(os.path.abspath(__file__))
TLS_DIR = os.path.join(HERE, "..", "data", "tls")


class State:
    def __init__(self, opts):
        self.opts = opts
        self.codes = {}  # code -> (challenge, redirect_uri, client_id)
        self.refresh_tokens = set()
        self.token_requests = 0
        self.lock = threading.Lock()


def make_handler(state):
    class Handler(BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass  # the query holds codes and the bodies tokens

        def reply(self, status, body, headers=()):
            data = json.dumps(body).encode() if isinstance(body, dict) else body
            self.send_response(status)
            for k, v in headers:
                self.send_header(k, v)
            self.send_header("Content-Type", "application/json" if isinstance(body, dict) else "text/plain")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def do_GET(self):
            url = urllib.parse.urlsplit(self.path)
            q = dict(urllib.parse.parse_qsl(url.query))
            if url.path == "/admin/revoke":
                with state.lock:
                    state.refresh_tokens.clear()
                return self.reply(200, {"revoked": True})
            if url.path == "/admin/stats":
                return self.reply(200, {"token_requests": state.token_requests})
            if url.path != "/authorize":
                return self.reply(404, b"not found")
            if (q.get("response_type") != "code" or q.get("client_id") != state.opts.client_id
                    or q.get("code_challenge_method") != "S256" or not q.get("code_challenge")):
                return self.reply(400, b"bad authorization request")
            target = q["redirect_uri"]
            if state.opts.deny:
                params = {"error": "access_denied", "error_description": "The user said no", "state": q.get("state", "")}
            else:
                code = secrets.token_urlsafe(16)
                with state.lock:
                    state.codes[code] = (q["code_challenge"], target, q["client_id"])
                params = {"code": code, "state": q.get("state", "")}
            self.reply(302, b"", [("Location", target + "?" + urllib.parse.urlencode(params))])

        def do_POST(self):
            if urllib.parse.urlsplit(self.path).path != "/token":
                return self.reply(404, b"not found")
            length = int(self.headers.get("Content-Length", "0"))
            form = dict(urllib.parse.parse_qsl(self.rfile.read(length).decode()))
            with state.lock:
                state.token_requests += 1
            if form.get("client_id") != state.opts.client_id:
                return self.reply(401, {"error": "invalid_client"})
            grant = form.get("grant_type")
            if grant == "authorization_code":
                with state.lock:
                    entry = state.codes.pop(form.get("code", ""), None)
                if entry is None:
                    return self.reply(400, {"error": "invalid_grant", "error_description": "unknown code"})
                challenge, redirect_uri, _ = entry
                verifier = form.get("code_verifier", "").encode()
                computed = base64.urlsafe_b64encode(hashlib.sha256(verifier).digest()).rstrip(b"=").decode()
                if computed != challenge:
                    return self.reply(400, {"error": "invalid_grant", "error_description": "PKCE verification failed"})
                if form.get("redirect_uri") != redirect_uri:
                    return self.reply(400, {"error": "invalid_grant", "error_description": "redirect_uri differs"})
                refresh = "rt-" + secrets.token_urlsafe(12)
                with state.lock:
                    state.refresh_tokens.add(refresh)
                return self.reply(200, {"access_token": state.opts.access_token, "refresh_token": refresh,
                                        "token_type": "Bearer", "expires_in": 3600})
            if grant == "refresh_token":
                with state.lock:
                    known = form.get("refresh_token") in state.refresh_tokens
                if not known:
                    return self.reply(400, {"error": "invalid_grant",
                                            "error_description": "Token has been expired or revoked."})
                answer = {"access_token": state.opts.access_token, "token_type": "Bearer", "expires_in": 3600}
                if state.opts.rotate:
                    answer["refresh_token"] = "rt-" + secrets.token_urlsafe(12)
                    with state.lock:
                        state.refresh_tokens.discard(form.get("refresh_token"))
                        state.refresh_tokens.add(answer["refresh_token"])
                return self.reply(200, answer)
            return self.reply(400, {"error": "unsupported_grant_type"})

    return Handler


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--client-id", default="test-client")
    p.add_argument("--access-token", required=True, help="the access token every grant hands out")
    p.add_argument("--refresh-token", action="append", default=[], help="a refresh token valid from the start")
    p.add_argument("--deny", action="store_true", help="the user refuses consent")
    p.add_argument("--rotate", action="store_true",
                   help="each renewal hands out a new refresh token and withdraws the one presented")
    opts = p.parse_args()
    state = State(opts)
    state.refresh_tokens.update(opts.refresh_token)
    server = ThreadingHTTPServer(("127.0.0.1", 0), make_handler(state))
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(os.path.join(TLS_DIR, "server.pem"), os.path.join(TLS_DIR, "server.key"))
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print("READY %d" % server.server_address[1], flush=True)
    try:
        sys.stdin.read()
    except Exception:
        pass
    server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
