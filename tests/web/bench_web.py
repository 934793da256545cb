#!/usr/bin/env python3
"""Figures of the browser's game (a benchmark: it prints, it asserts nothing). Served by a real
sorano-server on a free loopback port, in headless Chromium:
- what a first visit downloads (as sent, compressed) and the time from opening the address to
  the title's first frame;
- a seeded headless self-play run per frame in the page against the native program, side by side
  (update and physics: headless frames draw nothing);
- the worst frame of a 30000-frame run in the page;
- the page's memory (the program's heap) after many self-play runs.

  bench_web.py --web-dir build/web --game build/release/sorano --server build/release/server/sorano-server
               [--runs 20]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser  # noqa: E402
from test_web import Server, report_lines, wait_exit  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--web-dir", required=True)
    parser.add_argument("--game", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--runs", type=int, default=20)
    args = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="sorano-web-bench-")
    server = Server(args.server, os.path.abspath(args.web_dir), folder)
    server.start()
    play = server.url("/play/")
    try:
        browser = Browser(os.path.join(folder, "chrome-1"))
        try:
            browser.open(play + "?offline")
            browser.wait_for("window.soranoStarted === true", 120)
            sent, first = browser.evaluate(
                "[performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))"
                ".reduce(function(a,e){return a+(e.transferSize||0);},0), window.soranoFirstFrame]")
            print("first visit: %.2f MB sent (compressed), the title's first frame %.2f s after opening the address"
                  % (sent / 1e6, first / 1000.0))
        finally:
            browser.close()

        # Side by side: the same seeded run, native then in the page.
        data = os.path.join(folder, "native")
        start = time.monotonic()
        native = subprocess.run([args.game, "--quiet", "--headless", "--selfplay", "--seed", "7", "--runs", "1",
                                 "--data-dir", data], capture_output=True, text=True)
        native_s = time.monotonic() - start
        frames = int(report_lines(native.stdout.splitlines())[0].split("frames ")[1].split(",")[0])
        browser = Browser(os.path.join(folder, "chrome-2"))
        try:
            browser.open(play + "?headless&selfplay&seed=7&runs=1")
            browser.wait_for("window.soranoStarted === true", 120)
            start = time.monotonic()
            wait_exit(browser, 600)
            page_s = time.monotonic() - start
        finally:
            browser.close()
        print("seeded run of %d frames, update and physics (headless, whole process): native %.3f ms a frame, "
              "page %.3f ms a frame (%.2fx)" % (frames, 1000 * native_s / frames, 1000 * page_s / frames,
                                              page_s / native_s))

        browser = Browser(os.path.join(folder, "chrome-4"))
        try:
            browser.open(play + "?headless&selfplay&seed=7&runs=1000&frames=30000")
            wait_exit(browser, 1800)
            worst = browser.evaluate("Module.soranoWorstFrameMs")
            print("a 30000-frame headless self-play run in the page: worst frame %.2f ms (wall time, update and "
                  "physics)" % worst)
        finally:
            browser.close()

        browser = Browser(os.path.join(folder, "chrome-3"))
        try:
            browser.open(play + "?headless&selfplay&seed=11&runs=%d" % args.runs)
            start = time.monotonic()
            wait_exit(browser, 3600)
            heap = browser.evaluate("Module.HEAP8.length")
            js = browser.evaluate("performance.memory ? performance.memory.usedJSHeapSize : 0")
            print("after %d self-play runs (%.0f s): the program's heap %.1f MB, the page's script heap %.1f MB"
                  % (args.runs, time.monotonic() - start, heap / 1e6, js / 1e6))
        finally:
            browser.close()
    finally:
        server.stop()
        shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
