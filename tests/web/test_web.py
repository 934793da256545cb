#!/usr/bin/env python3
"""The browser's game in headless Chromium, served with its boards by the real sorano-server on a
free loopback port: the page's seeded self-play prints the desktop's report, replays cross between
the desktop and the page both ways, a finger drops a ball, a reload keeps the profile, the page
signs in and posts to the server and plays on when it stops, and the page is shot at phone sizes.

  test_web.py --web-dir build/web --game build/debug/sorano --server build/debug/server/sorano-server
              [--shots DIR]
"""

import argparse
import json
import os
import shutil
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser  # noqa: E402

FAILURES = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        FAILURES.append(what)
    return condition


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    def __init__(self, binary, web_dir, folder):
        self.binary, self.web_dir, self.folder = binary, web_dir, folder
        self.port = free_port()
        self.process = None

    def start(self):
        self.log = open(os.path.join(self.folder, "server.log"), "ab")
        self.process = subprocess.Popen(
            [self.binary, "--address", "127.0.0.1", "--port", str(self.port), "--storage",
             "sqlite:" + os.path.join(self.folder, "server.db"), "--web-dir", self.web_dir],
            stdout=self.log, stderr=self.log)
        deadline = time.monotonic() + 60  # the build is read and compressed at start
        while time.monotonic() < deadline:
            try:
                with urllib.request.urlopen(self.url("/v1/health"), timeout=2) as r:
                    if r.status == 200:
                        return
            except OSError:
                time.sleep(0.2)
        raise RuntimeError("sorano-server did not start (see %s/server.log)" % self.folder)

    def stop(self):
        if self.process is not None:
            self.process.terminate()
            self.process.wait(timeout=30)
            self.process = None
            self.log.close()

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self.port, path)

    def call(self, method, path, body=None, token=None):
        request = urllib.request.Request(self.url(path), method=method,
                                         data=json.dumps(body).encode() if body is not None else None)
        request.add_header("Content-Type", "application/json")
        if token:
            request.add_header("Authorization", "Bearer " + token)
        with urllib.request.urlopen(request, timeout=10) as r:
            return json.loads(r.read())


def run_desktop(game, *args, data_dir):
    shutil.rmtree(data_dir, ignore_errors=True)
    result = subprocess.run([game, "--quiet", "--data-dir", data_dir] + list(args), capture_output=True,
                            text=True, timeout=600)
    return result.returncode, result.stdout, result.stderr


def report_lines(lines):
    return [l for l in lines if l.startswith("run ") or l.startswith("summary:")]


def wait_exit(browser, seconds):
    """The page's exit code once its session ended, or None."""
    value = browser.wait_for("window.soranoExitCode === undefined ? '' : 'exit ' + window.soranoExitCode", seconds)
    return int(value.split()[1]) if value else None


def fresh_browser(folder, name, **size):
    path = os.path.join(folder, name)
    shutil.rmtree(path, ignore_errors=True)
    return Browser(path, **size)


def touch(browser, kind, x, y):
    points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1}]
    browser.command("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--web-dir", required=True)
    parser.add_argument("--game", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--shots", default="")
    args = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="sorano-web-test-")
    server = Server(args.server, os.path.abspath(args.web_dir), folder)
    server.start()
    play = server.url("/play/")
    try:
        # One browser profile for the first cases: the profile self-play writes is the one the
        # reload must find.
        browser = fresh_browser(folder, "chrome-a")
        try:
            # The seeded self-play run: the desktop's report, byte for byte.
            _, desktop_out, _ = run_desktop(args.game, "--headless", "--selfplay", "--seed", "7", "--runs", "1",
                                            data_dir=os.path.join(folder, "desk-7"))
            browser.open(play + "?headless&selfplay&seed=7&runs=1")
            code = wait_exit(browser, 300)
            page_report = report_lines(browser.console_lines())
            check(code == 0, "the page's self-play ends with exit 0 (got %s)" % code)
            check(page_report == report_lines(desktop_out.splitlines()) and len(page_report) == 2,
                  "the page's self-play report is the desktop's:\n  page:    %s\n  desktop: %s"
                  % (page_report, report_lines(desktop_out.splitlines())))

            # A reload keeps the profile the run wrote (once the page has handed it to the
            # browser's storage, a moment after the run's end): its floor is in the best list.
            best = report_lines(desktop_out.splitlines())[0].split("floor ")[1].split(",")[0]
            check(bool(browser.wait_for("Module.soranoDataBusy === false", 30)), "the save is kept a moment after the run")
            browser.navigate(play + "?headless&frames=30")
            check(wait_exit(browser, 120) == 0, "the reloaded page runs")
            db_path = browser.evaluate("(function(){var d='/libsdl/sorano/soranotama/';"
                                       "return FS.analyzePath(d+'sorano.db').exists ? d+'sorano.db' : '';})()")
            floors = []
            if check(bool(db_path), "the save is in the browser's storage after a reload"):
                # With its write-ahead log, when one is left beside it.
                local = os.path.join(folder, "page.db")
                for suffix in ("", "-wal"):
                    if suffix == "" or browser.evaluate("FS.analyzePath(%s).exists" % json.dumps(db_path + suffix)):
                        with open(local + suffix, "wb") as out:
                            out.write(browser.read_file(db_path + suffix))
                with sqlite3.connect(local) as db:
                    floors = [str(row[0]) for row in db.execute("select f1 from t2")]
            check(best in floors, "the reloaded profile keeps the run's floor %s (best list: %s)" % (best, floors))

            # The page's own recording, in a window paced by the browser's frames, with a
            # finger's drag and release (the tutorial is behind this profile): it plays back on
            # the desktop and matches, and the ball was dropped.
            browser.command("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
            browser.navigate(play + "?seed=5&frames=420&record=/tmp/page.replay")
            browser.wait_for("window.soranoStarted === true", 120)
            browser.pump(1.0)
            # The first touch on the field starts the run; the next one aims and, released, drops.
            box = browser.evaluate("(function(){var r=document.getElementById('canvas').getBoundingClientRect();"
                                   "return [r.left, r.top, r.width, r.height];})()")
            left, top, width, height = box
            touch(browser, "touchStart", left + width * 0.5, top + height * 0.65)
            touch(browser, "touchEnd", 0, 0)
            browser.pump(1.0)
            touch(browser, "touchStart", left + width * 0.5, top + height * 0.5)
            for i in range(1, 11):
                touch(browser, "touchMove", left + width * (0.5 - 0.03 * i), top + height * 0.5)
                browser.pump(0.03)
            touch(browser, "touchEnd", 0, 0)
            browser.pump(0.5)
            if args.shots:
                browser.screenshot(os.path.join(args.shots, "web-touch-drop.png"))
            code = wait_exit(browser, 120)
            check(code == 0, "the windowed page's session ends after its frames (exit %s)" % code)
            recorded = os.path.join(folder, "page.replay")
            with open(recorded, "wb") as out:
                out.write(browser.read_file("/tmp/page.replay"))
        finally:
            browser.close()
        code, out, err = run_desktop(args.game, "--replay", recorded, "--headless", data_dir=os.path.join(folder, "r"))
        check(code == 0 and "replay matches the recording" in out,
              "the page's recording plays back on the desktop and matches (exit %d): %s %s" % (code, out, err))
        turns = [l for l in out.splitlines() if l.startswith("run 1:")]
        check(bool(turns) and "turns 0," not in turns[0], "the finger dropped a ball: %s" % turns)

        # The desktop's replay of a seeded session plays back in the page and matches.
        replay_file = os.path.join(folder, "desk.replay")
        run_desktop(args.game, "--headless", "--selfplay", "--seed", "20261223", "--runs", "1", "--record",
                    replay_file, data_dir=os.path.join(folder, "desk-r"))
        browser = fresh_browser(folder, "chrome-b")
        try:
            with open(replay_file, "rb") as f:
                browser.open("about:blank")
                browser.serve("*/play/session.replay", f.read())
            browser.navigate(play + "?headless&replay=session.replay")
            code = wait_exit(browser, 300)
            lines = browser.console_lines()
            check(code == 0 and any(l.startswith("replay matches the recording") for l in lines),
                  "the desktop's replay plays back in the page and matches (exit %s): %s"
                  % (code, [l for l in lines if "replay" in l][:3]))
        finally:
            browser.close()

        # Against the real server: the page signs in and posts its floor to the all-time board.
        browser = fresh_browser(folder, "chrome-d")
        try:
            browser.open(play + "?headless&selfplay&seed=7&runs=1&online")
            check(wait_exit(browser, 300) == 0, "the page's online self-play ends with exit 0")
        finally:
            browser.close()
        other = server.call("POST", "/v1/login", {"custom_id": "WebTestQtherPAay", "create": True})
        board = server.call("GET", "/v1/boards/Ranking_0", token=other["token"])["entries"]
        check(any(str(e["value"]) == best for e in board),
              "the page posted floor %s to the all-time board: %s" % (best, board[:3]))

        # With the server stopped under it, the page plays on offline.
        browser = fresh_browser(folder, "chrome-e")
        try:
            browser.open(play + "?selfplay&seed=9&frames=600&online")
            browser.wait_for("window.soranoStarted === true", 120)
            server.stop()
            code = wait_exit(browser, 120)
            check(code == 0, "the page plays on and ends cleanly with its server stopped (exit %s)" % code)
        finally:
            browser.close()
            server.start()

        # Installed: the offline copy starts the game with the server gone.
        browser = fresh_browser(folder, "chrome-f")
        try:
            browser.open(play)
            kept = browser.wait_for("navigator.serviceWorker.ready.then(function(){return caches.open('sorano-play')})"
                                    ".then(function(c){return c.keys()}).then(function(k){return k.length >= 10})", 120)
            check(bool(kept), "the service worker keeps the page's files")
            server.stop()
            browser.navigate(play + "?frames=60")
            code = wait_exit(browser, 120)
            check(code == 0, "with no server the kept copy starts the game and it plays (exit %s)" % code)
        finally:
            browser.close()
            server.start()

        # The page at phone sizes, portrait and landscape, for a look.
        if args.shots:
            for width, height in ((360, 640), (412, 915), (915, 412)):
                browser = fresh_browser(folder, "chrome-s", width=width, height=height)
                try:
                    browser.open("about:blank")
                    browser.command("Emulation.setDeviceMetricsOverride",
                                    {"width": width, "height": height, "deviceScaleFactor": 2, "mobile": True})
                    browser.navigate(play + "?offline")
                    browser.wait_for("window.soranoStarted === true", 120)
                    browser.pump(3.0)
                    browser.screenshot(os.path.join(args.shots, "web-%dx%d.png" % (width, height)))
                finally:
                    browser.close()
    finally:
        server.stop()
    if FAILURES:
        print("%d check(s) failed; the test's files are in %s" % (len(FAILURES), folder))
        return 1
    shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
