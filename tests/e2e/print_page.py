#!/usr/bin/python3
"""Prints an HTML page to PDF with headless Chromium as a user prints it:
background graphics off (Chromium's --print-to-pdf switch prints them), on
A4 or Letter, with no header or footer.

    print_page.py [--paper a4|letter] [--timeout S] CHROMIUM PAGE.html OUT.pdf
                  [-- CHROMIUM_SWITCH...]

Talks to Chromium over --remote-debugging-pipe (the DevTools protocol on
file descriptors 3 and 4), which needs no network port and no package
beyond Python's standard library. Exit status 0 with OUT.pdf written, 1 when
Chromium fails or runs past the timeout, 2 for a wrong call.
"""

import argparse
import base64
import json
import os
import pathlib
import select
import subprocess
import sys
import time

PAPERS = {"a4": (8.27, 11.69), "letter": (8.5, 11.0)}


class Pipe:
    def __init__(self, to_chromium, from_chromium, deadline):
        self.out = to_chromium
        self.inp = from_chromium
        self.deadline = deadline
        self.buffer = b""
        self.next_id = 0

    def _message(self):
        while b"\0" not in self.buffer:
            left = self.deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("Chromium did not answer in time")
            ready, _, _ = select.select([self.inp], [], [], left)
            if not ready:
                continue
            chunk = os.read(self.inp, 1 << 20)
            if not chunk:
                raise EOFError("Chromium closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, session=None):
        self.next_id += 1
        request = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            request["sessionId"] = session
        data = json.dumps(request).encode() + b"\0"
        while data:
            data = data[os.write(self.out, data):]
        while True:
            message = self._message()
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error'].get('message')}")
                return message["result"]

    def wait_for(self, event, session):
        while True:
            message = self._message()
            if message.get("method") == event and message.get("sessionId") == session:
                return message


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("chromium")
    parser.add_argument("page")
    parser.add_argument("pdf")
    parser.add_argument("--paper", choices=sorted(PAPERS), default="a4")
    parser.add_argument("--timeout", type=float, default=120.0)
    parser.add_argument("switches", nargs="*")
    args = parser.parse_args()

    width, height = PAPERS[args.paper]
    url = pathlib.Path(args.page).resolve().as_uri()
    to_read, to_chromium = os.pipe()
    from_chromium, to_write = os.pipe()

    def give_pipe():
        # Chromium reads commands on descriptor 3 and answers on 4.
        os.dup2(to_read, 3)
        os.dup2(to_write, 4)

    chromium = subprocess.Popen(
        [args.chromium, "--headless", "--remote-debugging-pipe", *args.switches, "about:blank"],
        pass_fds=(3, 4), preexec_fn=give_pipe, stdin=subprocess.DEVNULL)
    os.close(to_read)
    os.close(to_write)
    pipe = Pipe(to_chromium, from_chromium, time.monotonic() + args.timeout)
    try:
        target = pipe.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = pipe.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        pipe.call("Page.enable", session=session)
        pipe.call("Page.navigate", {"url": url}, session=session)
        pipe.wait_for("Page.loadEventFired", session)
        result = pipe.call("Page.printToPDF", {
            "printBackground": False, "displayHeaderFooter": False,
            "paperWidth": width, "paperHeight": height}, session=session)
        pathlib.Path(args.pdf).write_bytes(base64.b64decode(result["data"]))
        try:
            pipe.call("Browser.close")
        except (EOFError, OSError):
            pass
    except (TimeoutError, EOFError, RuntimeError, OSError) as error:
        print(f"print_page.py: {error}", file=sys.stderr)
        chromium.kill()
        chromium.wait()
        return 1
    try:
        chromium.wait(timeout=30)
    except subprocess.TimeoutExpired:
        chromium.kill()
        chromium.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
