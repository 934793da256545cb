"""Headless Chromium driven over its debugging pipe (commands on fd 3, answers and events on
fd 4, each message a JSON text ended by a NUL byte), for the browser game's tests."""

import base64
import json
import os
import select
import shutil
import subprocess
import time


def find_chromium():
    path = os.environ.get("SORANO_CHROMIUM") or shutil.which("chromium") or shutil.which("chromium-browser")
    if not path:
        raise RuntimeError("no chromium on PATH (Debian's package chromium; or set SORANO_CHROMIUM)")
    return path


class Browser:
    def __init__(self, folder, width=540, height=960):
        os.makedirs(folder, exist_ok=True)
        to_browser_r, self.write_fd = os.pipe()
        self.read_fd, from_browser_w = os.pipe()
        args = [find_chromium(), "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--autoplay-policy=no-user-gesture-required", "--user-data-dir=" + folder + "/profile",
                "--remote-debugging-pipe", "--window-size=%d,%d" % (width, height), "about:blank"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # the sandbox refuses to run as root

        def child_fds():
            # Copied out of the way first: a pipe may itself sit on 3 or 4.
            read_copy = os.dup(to_browser_r)
            write_copy = os.dup(from_browser_w)
            os.dup2(read_copy, 3)
            os.dup2(write_copy, 4)

        self.log = open(os.path.join(folder, "chromium.log"), "wb")
        # Python's own descriptors are not inherited; the two set up in the child are.
        self.process = subprocess.Popen(args, stdout=self.log, stderr=self.log, preexec_fn=child_fds,
                                        close_fds=False)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.buffer = b""
        self.last_id = 0
        self.session = None
        self.events = []
        self.answers = {}

    def close(self):
        try:
            self.command("Browser.close", {}, to_page=False, timeout=5)
        except Exception:
            pass
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.write_fd)
        os.close(self.read_fd)
        self.log.close()

    def _read_message(self, timeout):
        deadline = time.monotonic() + timeout
        while b"\0" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            ready, _, _ = select.select([self.read_fd], [], [], left)
            if ready:
                chunk = os.read(self.read_fd, 1 << 20)
                if not chunk:
                    raise RuntimeError("chromium closed its pipe")
                self.buffer += chunk
        text, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(text)

    def command(self, method, params=None, to_page=True, timeout=60):
        """Sends one command and waits for its answer; events meanwhile are kept for wait_event."""
        self.last_id += 1
        message = {"id": self.last_id, "method": method, "params": params or {}}
        if to_page and self.session:
            message["sessionId"] = self.session
        os.write(self.write_fd, json.dumps(message).encode() + b"\0")
        wanted = self.last_id
        deadline = time.monotonic() + timeout
        # Answers may arrive while an event is handled by another command (nested): kept by id.
        while wanted not in self.answers:
            answer = self._read_message(deadline - time.monotonic())
            if answer is None:
                raise TimeoutError(method + " got no answer")
            if "id" in answer:
                self.answers[answer["id"]] = answer
            elif "method" in answer:
                self._on_event(answer)
        answer = self.answers.pop(wanted)
        if "error" in answer:
            raise RuntimeError(method + ": " + json.dumps(answer["error"]))
        return answer.get("result", {})

    def _on_event(self, event):
        if event["method"] == "Fetch.requestPaused" and self.on_request is not None:
            self.on_request(event["params"])
            return
        self.events.append(event)

    on_request = None

    def pump(self, seconds):
        """Takes events for a while."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            event = self._read_message(deadline - time.monotonic())
            if event is not None and "id" in event:
                self.answers[event["id"]] = event
            elif event is not None and "method" in event:
                self._on_event(event)

    def open(self, url):
        target = self.command("Target.createTarget", {"url": "about:blank"}, to_page=False)
        attached = self.command("Target.attachToTarget", {"targetId": target["targetId"], "flatten": True},
                                to_page=False)
        self.session = attached["sessionId"]
        self.command("Runtime.enable")
        self.command("Page.enable")
        self.navigate(url)

    def navigate(self, url):
        self.events = []
        self.command("Page.navigate", {"url": url})

    def console_lines(self):
        lines = []
        for event in self.events:
            if event["method"] == "Runtime.consoleAPICalled":
                lines.append(" ".join(str(a.get("value", "")) for a in event["params"]["args"]))
        return lines

    def evaluate(self, expression, timeout=60):
        result = self.command("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                   "awaitPromise": True}, timeout=timeout)
        if "exceptionDetails" in result:
            raise RuntimeError("page error: " + json.dumps(result["exceptionDetails"])[:2000])
        return result["result"].get("value")

    def wait_for(self, expression, timeout):
        """Polls a page expression until it is truthy; returns its value, or None on timeout."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                value = self.evaluate(expression, timeout=30)
            except RuntimeError:
                value = None
            if value:
                return value
            self.pump(0.25)
        return None

    def read_file(self, path):
        """A file of the page's own file system, as bytes."""
        encoded = self.evaluate(
            "(function(){var b=FS.readFile(%s);var s='';for(var i=0;i<b.length;i+=32768)"
            "s+=String.fromCharCode.apply(null,b.subarray(i,i+32768));return btoa(s);})()" % json.dumps(path))
        return base64.b64decode(encoded)

    def screenshot(self, path):
        data = self.command("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))

    def serve(self, pattern, body, content_type="application/octet-stream"):
        """Answers the page's requests matching `pattern` with `body` (bytes) instead of the network."""
        self.command("Fetch.enable", {"patterns": [{"urlPattern": pattern}]})

        def answer(params):
            self.command("Fetch.fulfillRequest", {
                "requestId": params["requestId"], "responseCode": 200,
                "responseHeaders": [{"name": "Content-Type", "value": content_type},
                                    {"name": "Cross-Origin-Resource-Policy", "value": "same-origin"}],
                "body": base64.b64encode(body).decode()})

        self.on_request = answer
