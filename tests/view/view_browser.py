"""The live view in a real browser: starts `zyrak view` on the simulated bench
on a free port, drives Debian's headless Chromium through chromedriver
(WebDriver over HTTP, standard library only) and checks that

  * the page loads and receives at least MIN_FRAMES frames in WINDOW seconds,
    and keeps up with the instrument (frames received / frames published),
  * a second tab and a closed tab change nothing for the instrument,
  * changing the integration time on the page reaches the simulated
    instrument (its own answer comes back, and the signal grows with it),
  * a screenshot shows a drawn curve,
  * capturing a dark zeroes the dark-corrected curve,
  * requests the server does not understand get a 4xx,
  * an instrument that stops answering shows on the page while the server
    keeps running.

Usage: view_browser.py ZYRAK STALL_BENCH OUT_DIR. Exits 77 (skipped) with the
reason when no browser or driver is installed."""
import base64
import json
import os
import shutil
import socket
import subprocess
import sys
import time
import urllib.error
import urllib.request

sys.path.insert(0, os.path.dirname(__file__))
from png import read_png  # noqa: E402

zyrak, stall_bench, out_dir = sys.argv[1:4]
MIN_FRAMES, WINDOW = 30, 3.0
SKIP = 77
failures = []


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + (f" ({detail})" if detail else ""), flush=True)
    if not ok:
        failures.append(what)


def bluish(png):
    width, _, channels, rows = png
    for y, row in enumerate(rows):
        for x in range(width):
            r, g, b = row[x * channels:x * channels + 3]
            if b > 120 and b - r > 60 and b > g:
                yield x, y


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def http(method, url, body=None, timeout=10):
    data = json.dumps(body).encode() if body is not None else None
    req = urllib.request.Request(url, data=data, method=method, headers={"Content-Type": "application/json"})
    try:
        with urllib.request.urlopen(req, timeout=timeout) as r:
            return r.status, r.read()
    except urllib.error.HTTPError as e:
        return e.code, e.read()


def wait_for(what, predicate, timeout=10.0, every=0.1):
    end = time.monotonic() + timeout
    value = None
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(every)
    return value


class Driver:
    """The few WebDriver commands the test needs."""

    def __init__(self, port):
        self.base = f"http://127.0.0.1:{port}"
        caps = {"capabilities": {"alwaysMatch": {"browserName": "chrome", "goog:chromeOptions": {
            "binary": shutil.which("chromium"),
            "args": ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--window-size=1100,720", "--no-first-run", "--disable-extensions"]}}}}
        status, body = http("POST", self.base + "/session", caps, timeout=60)
        if status != 200:
            raise RuntimeError(f"no browser session: {status} {body[:300]!r}")
        self.session = json.loads(body)["value"]["sessionId"]

    def cmd(self, method, path, body=None, timeout=30):
        status, data = http(method, f"{self.base}/session/{self.session}{path}", body, timeout)
        value = json.loads(data or b"{}").get("value")
        if status != 200:
            raise RuntimeError(f"{method} {path}: {status} {value}")
        return value

    def js(self, script, *args):
        return self.cmd("POST", "/execute/sync", {"script": script, "args": list(args)})

    def quit(self):
        try:
            http("DELETE", f"{self.base}/session/{self.session}", timeout=20)
        except OSError:
            pass


def start_view(args, env):
    p = subprocess.Popen([zyrak, *args, "view", "--port", str(free_port()), "--time", "10", "--for", "150"],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
    line = p.stdout.readline()
    if "http://" not in line:
        p.kill()
        raise RuntimeError("zyrak view did not start: " + line + p.stderr.read())
    return p, line.split()[2]


def stop(p):
    p.terminate()
    try:
        p.wait(10)
    except subprocess.TimeoutExpired:
        p.kill()


def main():
    browser, chromedriver = shutil.which("chromium"), shutil.which("chromedriver")
    if not browser or not chromedriver:
        print("SKIPPED: the browser test needs Debian's chromium and chromium-driver "
              "(scripts/install-deps.sh installs them)")
        return SKIP
    env = dict(os.environ)
    view, url = start_view(["--sim"], env)
    driver_port = free_port()
    driver_proc = subprocess.Popen([chromedriver, f"--port={driver_port}"], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
    driver = None
    try:
        if not wait_for("chromedriver", lambda: http("GET", f"http://127.0.0.1:{driver_port}/status")[0] == 200
                        if _up(driver_port) else False, timeout=20):
            print("SKIPPED: chromedriver did not start")
            return SKIP
        try:
            driver = Driver(driver_port)
        except RuntimeError as e:
            print(f"SKIPPED: headless Chromium cannot run here: {e}")
            return SKIP

        driver.cmd("POST", "/url", {"url": url})
        loaded = wait_for("first frame", lambda: driver.js("return window.zyrakView && window.zyrakView.framesReceived"),
                          timeout=15)
        check("the page loads and receives frames", bool(loaded))
        check("the page shows the simulated instrument",
              "QX2048" in (driver.js("return document.getElementById('identity').textContent") or ""))

        def counters():
            return driver.js("const v = window.zyrakView; return [v.framesReceived, v.lastFrame.frames];")

        page0, server0 = counters()
        time.sleep(WINDOW)
        page1, server1 = counters()
        received, published = page1 - page0, server1 - server0
        check(f"at least {MIN_FRAMES} frames in {WINDOW:.0f} s", received >= MIN_FRAMES, f"{received} frames")
        check("the page keeps up with the instrument", received >= 0.9 * published,
              f"{received} received of {published} published")

        # A second tab, then closing it: one more watcher while it is open,
        # none left behind, and the instrument never waits for a page.
        def state():
            return json.loads(http("GET", url + "api/channel/0/state")[1])

        check("one page watches", state()["watchers"] == 1, str(state()["watchers"]))
        first_tab = driver.cmd("GET", "/window")
        second = driver.cmd("POST", "/window/new", {"type": "tab"})["handle"]
        driver.cmd("POST", "/window", {"handle": second})
        driver.cmd("POST", "/url", {"url": url})
        check("a second tab receives frames too",
              bool(wait_for("second tab", lambda: (driver.js("return window.zyrakView.framesReceived") or 0) > 5, 10)))
        check("two pages watch", state()["watchers"] == 2, str(state()["watchers"]))
        driver.cmd("DELETE", "/window")
        driver.cmd("POST", "/window", {"handle": first_tab})
        check("a closed tab leaves no stream behind", bool(wait_for("closed", lambda: state()["watchers"] == 1, 5)),
              str(state()["watchers"]))
        reads0, t0 = state()["reads"], time.monotonic()
        time.sleep(1.0)
        rate = (state()["reads"] - reads0) / (time.monotonic() - t0)
        # 10 ms exposures: about 90 reads a second on an idle machine; a
        # reader held up by a page would read none.
        check("the instrument reads on after the tab closed", rate > 30, f"{rate:.0f} reads/s")

        # The integration time travels to the instrument and back.
        level = "const c = window.zyrakView.counts; let s = 0; for (const v of c) s += v; return s / c.length;"
        before = driver.js(level)
        driver.js("document.getElementById('time').value = 40; document.getElementById('apply').click();")
        answered = wait_for("instrument time", lambda: driver.js(
            "const f = window.zyrakView.lastFrame; return f.instrument_time_ms === 40 && f.applied_time_ms === 40;"), 10)
        check("the integration time set on the page reaches the instrument", bool(answered))
        time.sleep(0.5)
        after = driver.js(level)
        check("a longer integration time gives more signal", after > before + 0.5 * (before - 1000) * 3,
              f"mean {before:.0f} -> {after:.0f} counts")

        shot = driver.cmd("GET", "/screenshot")
        png_bytes = base64.b64decode(shot)
        with open(os.path.join(out_dir, "view-screenshot.png"), "wb") as f:
            f.write(png_bytes)
        png = read_png(png_bytes)
        left, top, width, height = driver.js(
            "const r = document.getElementById('plot').getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height].map(Math.round);")
        # The curve is blue; scaled to the page it is antialiased, so any
        # clearly blue pixel inside the canvas counts.
        curve = [(x, y) for x, y in bluish(png) if left <= x < left + width and top <= y < top + height]
        columns = {x for x, _ in curve}
        check("the screenshot shows a drawn curve", len(columns) > 0.6 * width,
              f"{len(curve)} curve pixels over {len(columns)} of the canvas's {width} columns")

        # The colour readout (tungsten at 2856 K; without a dark the offset is
        # estimated) and what Save writes.
        x, cct = driver.js("return [document.getElementById('colour-x').textContent,"
                           " document.getElementById('colour-cct').textContent];")
        check("the colour readout shows the lamp's colour", x.startswith("0.4") and cct.endswith(" K")
              and 2600 < float(cct.split()[0]) < 3100, f"x {x}, CCT {cct}")
        csv_lines = (driver.js("return window.zyrakView.csvText();") or "").splitlines()
        check("Save CSV writes the spectrum in zyrak acquire's format",
              csv_lines[:1] == ["# zyrak spectrum"] and "wavelength_nm,counts,pixel" in csv_lines
              and len([l for l in csv_lines if l[:1].isdigit()]) == 2048, f"{len(csv_lines)} lines")
        png_url = driver.js("return document.getElementById('plot').toDataURL('image/png');") or ""
        check("Save PNG has the canvas as a PNG", png_url.startswith("data:image/png;base64,")
              and read_png(base64.b64decode(png_url.split(",", 1)[1]))[:2] == (960, 520))

        # Dark capture: the dark-corrected curve falls to the noise.
        driver.js("document.getElementById('subtract').checked = true;"
                  "document.getElementById('subtract').dispatchEvent(new Event('change'));"
                  "document.getElementById('capture-dark').click();")
        got_dark = wait_for("dark", lambda: driver.js("const v = window.zyrakView; return !!v.dark && v.lastFrame.dark;"), 10)
        check("capturing a dark reaches the page", bool(got_dark))
        time.sleep(0.5)
        worst, mean_raw = driver.js(
            "const v = window.zyrakView; let w = 0, s = 0;"
            "for (let i = 0; i < v.curve.length; i++) { w = Math.max(w, Math.abs(v.curve[i])); s += v.counts[i]; }"
            "return [w, s / v.counts.length];")
        check("the dark-corrected curve is zero within the noise", worst < 60 and mean_raw > 2000,
              f"largest |value| {worst:.1f} counts, raw mean {mean_raw:.0f}")

        # Requests the server does not understand.
        for method, path, body in [("GET", "nope", None), ("POST", "api/channel/0/settings", {"time_ms": 0}),
                                   ("POST", "api/channel/0/settings", {"colour": 1}),
                                   ("GET", "api/channel/9/state", None), ("PUT", "api/channel/0/dark", None)]:
            status = http(method, url + path, body)[0]
            check(f"{method} /{path} is answered 4xx", 400 <= status < 500, str(status))
        check("the server still answers", http("GET", url + "api/instruments")[0] == 200)
    finally:
        if driver:
            driver.quit()
        driver_proc.terminate()
        stop(view)

    # An instrument that does not answer: the page says so, the server runs on.
    view, url = start_view(["--sim=" + stall_bench], env)
    driver_proc = subprocess.Popen([chromedriver, f"--port={driver_port}"], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
    driver = None
    try:
        wait_for("chromedriver", lambda: _up(driver_port), timeout=20)
        driver = Driver(driver_port)
        driver.cmd("POST", "/url", {"url": url})
        shown = wait_for("banner", lambda: driver.js(
            "const b = document.getElementById('banner'); return !b.hidden && b.textContent;"), 20)
        check("a stalled instrument shows on the page with its cause",
              bool(shown) and "could not be readied" in shown and "stalled" in shown, str(shown))
        check("and the server keeps running", http("GET", url + "api/channel/0/state")[0] == 200)
    finally:
        if driver:
            driver.quit()
        driver_proc.terminate()
        stop(view)

    print(f"{len(failures)} failed" if failures else "the live view works in the browser")
    return 1 if failures else 0


def _up(port):
    try:
        return http("GET", f"http://127.0.0.1:{port}/status", timeout=2)[0] == 200
    except OSError:
        return False


if __name__ == "__main__":
    sys.exit(main())
