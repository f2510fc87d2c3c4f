#!/usr/bin/python3
"""A TCP proxy on 127.0.0.1 for SMTP tests and benchmarks.

Prints "READY <port>" once it listens and runs until stdin closes. Each
direction of every connection is delayed by --delay-ms (a server that far
away), and with --drop-after-dots N the connection is cut once the client's
N-th final dot ("\\r\\n.\\r\\n") has been passed on, before the server's
reply comes back. On exit it prints "TURNS <n>": how many times a client
wrote after the server had last written, summed over the connections (the
round trips the client waited for). With --log everything the clients
send is appended to a file.
"""

import argparse
import asyncio
import sys


def parse_args():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--target-port", type=int, required=True)
    p.add_argument("--target-host", default="127.0.0.1")
    p.add_argument("--delay-ms", type=float, default=0)
    p.add_argument("--drop-after-dots", type=int, default=0)
    p.add_argument("--log", help="append everything the clients send to this file")
    return p.parse_args()


class Stats:
    turns = 0
    dots = 0


async def pump(reader, writer, delay, state, from_client, opts, peer_writer):
    # A fixed delay per chunk: each chunk is released delay seconds after it
    # arrived, in order, as a long wire would.
    loop = asyncio.get_running_loop()
    queue = asyncio.Queue()

    async def release():
        while True:
            due, data = await queue.get()
            if data is None:
                break
            wait = due - loop.time()
            if wait > 0:
                await asyncio.sleep(wait)
            if state["closed"] or (state["cut"] and not from_client):
                break
            writer.write(data)
            try:
                await writer.drain()
            except ConnectionError:
                break
        try:
            writer.close()
        except Exception:
            pass

    releaser = asyncio.ensure_future(release())
    tail = b""
    try:
        while True:
            data = await reader.read(65536)
            if not data:
                break
            if from_client:
                if opts.log:
                    with open(opts.log, "ab") as f:
                        f.write(data)
                if state["last"] == "server":
                    Stats.turns += 1
                state["last"] = "client"
                if opts.drop_after_dots:
                    seen = tail + data
                    cut = None
                    start = 0
                    while True:
                        i = seen.find(b"\r\n.\r\n", start)
                        if i < 0:
                            break
                        state["dots"] += 1
                        if state["dots"] == opts.drop_after_dots:
                            cut = i + 5 - len(tail)
                            break
                        start = i + 5
                    if cut is not None:
                        state["cut"] = True  # the reply to that dot never reaches the client
                        queue.put_nowait((loop.time() + delay, data[:cut]))
                        await asyncio.sleep(delay + 0.2)
                        state["closed"] = True
                        peer_writer.close()
                        writer.close()
                        break
                    tail = seen[-4:]
            else:
                state["last"] = "server"
            queue.put_nowait((loop.time() + delay, data))
    except ConnectionError:
        pass
    queue.put_nowait((0, None))
    await releaser


async def main():
    opts = parse_args()
    delay = opts.delay_ms / 1000.0

    async def handle(client_reader, client_writer):
        try:
            server_reader, server_writer = await asyncio.open_connection(opts.target_host, opts.target_port)
        except OSError:
            client_writer.close()
            return
        for w in (client_writer, server_writer):
            sock = w.get_extra_info("socket")
            if sock is not None:
                import socket
                sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        state = {"last": "server", "dots": 0, "closed": False, "cut": False}
        state["last"] = "client"  # the greeting comes first; the client's first write answers it
        await asyncio.gather(
            pump(client_reader, server_writer, delay, state, True, opts, client_writer),
            pump(server_reader, client_writer, delay, state, False, opts, server_writer))

    server = await asyncio.start_server(handle, "127.0.0.1", 0)
    port = server.sockets[0].getsockname()[1]
    print("READY %d" % port, flush=True)
    loop = asyncio.get_running_loop()
    await loop.run_in_executor(None, sys.stdin.read)
    server.close()
    print("TURNS %d" % Stats.turns, flush=True)


if __name__ == "__main__":
    asyncio.run(main())
