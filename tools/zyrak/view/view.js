// The live view's page: one EventSource per chosen instrument, the newest
// frame drawn on a canvas at the display's pace, controls that post to the
// server. Written for the project; needs nothing from the network.
"use strict";
(() => {
  const $ = (id) => document.getElementById(id);
  // Everything the page knows, also for tests that drive it in a browser.
  const view = (window.zyrakView = {
    channel: null,
    instruments: [],
    wavelengths: null,
    framesReceived: 0,
    framesDrawn: 0,
    lastFrame: null,
    counts: null,       // Float32Array of the newest frame
    curve: null,        // what is drawn (counts, or counts less the dark)
    dark: null,
    darkVersion: 0,
    subtract: true,
    paused: false,
    state: "connecting",
    connected: false,
    receivedTimes: [],
  });
  let source = null;
  let drawPending = false;

  function decodeFloats(text) {
    const bin = atob(text);
    const bytes = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
    return new Float32Array(bytes.buffer);
  }

  async function api(method, path, body) {
    const r = await fetch(path, {
      method,
      headers: body ? { "Content-Type": "application/json" } : {},
      body: body ? JSON.stringify(body) : undefined,
    });
    const data = await r.json().catch(() => ({}));
    if (!r.ok) throw new Error(data.error || r.status + " " + r.statusText);
    return data;
  }

  function showState(text, kind) {
    const el = $("connection");
    el.textContent = text;
    el.className = "state" + (kind ? " " + kind : "");
  }

  function banner(text) {
    const el = $("banner");
    el.hidden = !text;
    el.textContent = text || "";
  }

  // --- axes ----------------------------------------------------------------
  function niceTicks(lo, hi, wanted) {
    if (!isFinite(lo) || !isFinite(hi)) { lo = 0; hi = 1; }
    if (hi - lo < 1e-9) { lo -= 1; hi += 1; }
    const raw = (hi - lo) / wanted;
    const p = Math.pow(10, Math.floor(Math.log10(raw)));
    const m = raw / p;
    const step = (m < 1.5 ? 1 : m < 3.5 ? 2 : m < 7.5 ? 5 : 10) * p;
    const first = Math.floor(lo / step) * step;
    const last = Math.ceil(hi / step) * step;
    const at = [];
    for (let v = first; v <= last + step * 1e-6; v += step) at.push(Math.abs(v) < step * 1e-9 ? 0 : v);
    return { lo: first, hi: last, at, decimals: Math.max(0, -Math.floor(Math.log10(step) + 1e-9)) };
  }

  function nearestIndex(x, value) {
    let lo = 0, hi = x.length - 1;
    const rising = x[hi] >= x[0];
    while (hi - lo > 1) {
      const mid = (lo + hi) >> 1;
      if ((x[mid] < value) === rising) lo = mid; else hi = mid;
    }
    return Math.abs(x[lo] - value) <= Math.abs(x[hi] - value) ? lo : hi;
  }

  // --- drawing ----------------------------------------------------------------
  function currentCurve() {
    const c = view.counts;
    if (!c) return null;
    if (!(view.subtract && view.dark && view.dark.length === c.length)) return c;
    const out = new Float32Array(c.length);
    for (let i = 0; i < c.length; i++) out[i] = c[i] - view.dark[i];
    return out;
  }

  function draw() {
    drawPending = false;
    const canvas = $("plot");
    const ctx = canvas.getContext("2d");
    const W = canvas.width, H = canvas.height;
    const L = 78, R = 20, T = 20, B = 56;
    ctx.fillStyle = "#fff";
    ctx.fillRect(0, 0, W, H);
    const y = currentCurve();
    view.curve = y;
    if (!y) return;
    const n = y.length;
    const x = view.wavelengths && view.wavelengths.length >= n ? view.wavelengths : null;
    const xAt = (i) => (x ? x[i] : i);
    let ymin = Infinity, ymax = -Infinity;
    for (let i = 0; i < n; i++) { if (y[i] < ymin) ymin = y[i]; if (y[i] > ymax) ymax = y[i]; }
    const xt = niceTicks(Math.min(xAt(0), xAt(n - 1)), Math.max(xAt(0), xAt(n - 1)), 10);
    xt.lo = Math.min(xAt(0), xAt(n - 1)); xt.hi = Math.max(xAt(0), xAt(n - 1));
    const yt = niceTicks(ymin, ymax + (ymax - ymin) * 0.08, 8);
    const px = (v) => L + ((v - xt.lo) / (xt.hi - xt.lo || 1)) * (W - L - R);
    const py = (v) => T + (1 - (v - yt.lo) / (yt.hi - yt.lo || 1)) * (H - T - B);

    ctx.strokeStyle = "#e4e4e4"; ctx.lineWidth = 1; ctx.beginPath();
    for (const v of xt.at) if (v >= xt.lo && v <= xt.hi) { ctx.moveTo(px(v), T); ctx.lineTo(px(v), H - B); }
    for (const v of yt.at) { ctx.moveTo(L, py(v)); ctx.lineTo(W - R, py(v)); }
    ctx.stroke();
    ctx.strokeStyle = "#333"; ctx.beginPath();
    ctx.moveTo(L, T); ctx.lineTo(L, H - B); ctx.lineTo(W - R, H - B); ctx.stroke();
    ctx.fillStyle = "#333"; ctx.font = "12px DejaVu Sans, Arial, sans-serif";
    ctx.textAlign = "center";
    for (const v of xt.at) if (v >= xt.lo && v <= xt.hi) ctx.fillText(v.toFixed(xt.decimals), px(v), H - B + 18);
    ctx.font = "14px DejaVu Sans, Arial, sans-serif";
    ctx.fillText(x ? "Wavelength (nm)" : "Pixel", L + (W - L - R) / 2, H - 12);
    ctx.textAlign = "right"; ctx.font = "12px DejaVu Sans, Arial, sans-serif";
    for (const v of yt.at) ctx.fillText(v.toFixed(yt.decimals), L - 8, py(v) + 4);
    ctx.save(); ctx.translate(18, T + (H - T - B) / 2); ctx.rotate(-Math.PI / 2); ctx.textAlign = "center";
    ctx.font = "14px DejaVu Sans, Arial, sans-serif";
    ctx.fillText(view.subtract && view.dark ? "Counts, dark-corrected" : "Counts", 0, 0); ctx.restore();

    ctx.strokeStyle = "#1f77b4"; ctx.lineWidth = 1.5; ctx.beginPath();
    for (let i = 0; i < n; i++) { const X = px(xAt(i)), Y = py(y[i]); if (i) ctx.lineTo(X, Y); else ctx.moveTo(X, Y); }
    ctx.stroke();

    const peaks = (view.lastFrame && view.lastFrame.peaks) || [];
    ctx.fillStyle = "#1f77b4"; ctx.strokeStyle = "#1f77b4"; ctx.textAlign = "center"; ctx.font = "11px DejaVu Sans, Arial, sans-serif";
    for (const [at] of peaks) {
      const i = x ? nearestIndex(x, at) : Math.round(at);
      if (i < 0 || i >= n) continue;
      const X = px(at), Y = py(y[i]);
      ctx.beginPath(); ctx.moveTo(X, Y - 3); ctx.lineTo(X, Y - 12); ctx.stroke();
      ctx.fillText(at.toFixed(1), X, Y - 16);
    }
    view.framesDrawn++;
  }

  function scheduleDraw() {
    if (!drawPending) { drawPending = true; requestAnimationFrame(draw); }
  }

  // --- readouts ---------------------------------------------------------------
  function fixed(v, d) { return v === null || v === undefined || !isFinite(v) ? "–" : Number(v).toFixed(d); }

  function showSettings(s) {
    if (document.activeElement !== $("time")) $("time").value = s.time_ms;
    if (document.activeElement !== $("averages")) $("averages").value = s.averages;
    $("instrument-time").textContent = s.instrument_time_ms >= 0 ? s.instrument_time_ms : "–";
    $("read-rate").textContent = fixed(s.read_rate, 1);
    $("dark-state").textContent = s.dark_pending ? "capturing…" : s.dark ? "dark captured" : "no dark";
    if (s.state === "reading") { showState("reading", ""); banner(""); }
    else if (s.state === "starting") showState("starting", "waiting");
    else { showState(s.state, "bad"); banner("Channel " + s.channel + ": " + (s.detail || s.state)); }
  }

  function showColour(f) {
    const c = f.color;
    $("colour-x").textContent = c ? fixed(c.x, 4) : "–";
    $("colour-y").textContent = c ? fixed(c.y, 4) : "–";
    $("colour-cct").textContent = c && c.cct > 0 ? fixed(c.cct, 0) + " K" : "–";
    $("colour-ra").textContent = c && c.cct > 0 ? fixed(c.ra, 1) : "–";
    $("colour-basis").textContent = f.color_problem ? "No colour: " + f.color_problem
      : f.basis === "dark" ? "of the dark-corrected spectrum" : "offset estimated (no dark yet)";
  }

  function pageRate() {
    const now = performance.now();
    view.receivedTimes.push(now);
    while (view.receivedTimes.length && now - view.receivedTimes[0] > 2000) view.receivedTimes.shift();
    const span = (now - view.receivedTimes[0]) / 1000;
    return span > 0 ? (view.receivedTimes.length - 1) / span : 0;
  }

  async function refreshDark(version) {
    view.darkVersion = version;
    try {
      const d = await api("GET", "/api/channel/" + view.channel + "/dark");
      if (view.darkVersion === version) view.dark = Float32Array.from(d.counts);
    } catch (e) {
      if (view.darkVersion === version) view.dark = null;
    }
    scheduleDraw();
  }

  // --- the stream ---------------------------------------------------------------
  function watch(channel) {
    if (source) source.close();
    view.channel = channel;
    view.counts = view.dark = view.curve = view.lastFrame = null;
    view.darkVersion = 0;
    const inst = view.instruments.find((i) => i.channel === channel) || {};
    $("identity").textContent = [inst.name, inst.serial && "serial " + inst.serial, inst.pixels && inst.pixels + " pixels"]
      .filter(Boolean).join(" · ");
    api("GET", "/api/channel/" + channel + "/axis").then((a) => { view.wavelengths = a.wavelength_nm; scheduleDraw(); });
    api("GET", "/api/channel/" + channel + "/state").then(showSettings).catch(() => {});
    source = new EventSource("/api/channel/" + channel + "/stream");
    source.onopen = () => { view.connected = true; };
    source.addEventListener("frame", (ev) => {
      const f = JSON.parse(ev.data);
      view.framesReceived++;
      view.lastFrame = f;
      view.counts = decodeFloats(f.counts);
      $("page-rate").textContent = fixed(pageRate(), 1);
      showSettings(f);
      showColour(f);
      if (f.dark_version !== view.darkVersion) refreshDark(f.dark_version);
      if (!view.paused) scheduleDraw();
    });
    source.addEventListener("status", (ev) => {
      const s = JSON.parse(ev.data);
      showSettings(s);
      if (s.dark_version !== view.darkVersion) refreshDark(s.dark_version);
    });
    source.onerror = () => {
      view.connected = false;
      showState("no connection", "bad");
      banner("No connection to zyrak view; trying again…");
    };
  }

  // --- controls ---------------------------------------------------------------
  function download(name, blob) {
    const a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    setTimeout(() => { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
  }

  function stamp() { return new Date().toISOString().replace(/[:.]/g, "-").slice(0, 19); }

  function csvText() {
    const y = view.curve;
    const f = view.lastFrame || {};
    const inst = view.instruments.find((i) => i.channel === view.channel) || {};
    const corrected = view.subtract && view.dark;
    const column = corrected ? "counts_dark_corrected" : "counts";
    const lines = ["# zyrak spectrum", "# instrument: " + (inst.name || ""), "# serial: " + (inst.serial || "unknown"),
      "# channel: " + view.channel, "# pixels: " + y.length, "# input_mode: " + inst.mode,
      "# integration_time_ms: " + f.time_ms, "# averages: " + f.averages,
      "# dark: " + (corrected ? "captured in zyrak view" : "none"), "# reference: none",
      "# quantity: " + (corrected ? "dark-corrected" : "counts"), "# unit: counts",
      "# date: " + new Date().toISOString(), "# saved by: zyrak view"];
    const x = view.wavelengths;
    lines.push((x ? "wavelength_nm," : "pixel,") + column + (x ? ",pixel" : ""));
    for (let i = 0; i < y.length; i++) lines.push(x ? x[i] + "," + y[i] + "," + i : i + "," + y[i]);
    return lines.join("\n") + "\n";
  }

  view.csvText = () => (view.curve ? csvText() : null);

  function wire() {
    $("channel").addEventListener("change", (e) => watch(Number(e.target.value)));
    $("apply").addEventListener("click", async () => {
      try {
        showSettings(await api("POST", "/api/channel/" + view.channel + "/settings",
          { time_ms: Number($("time").value), averages: Number($("averages").value) }));
      } catch (e) { banner("Not applied: " + e.message); }
    });
    $("capture-dark").addEventListener("click", () => api("POST", "/api/channel/" + view.channel + "/dark").then(showSettings));
    $("clear-dark").addEventListener("click", () => api("DELETE", "/api/channel/" + view.channel + "/dark").then(showSettings));
    $("subtract").addEventListener("change", (e) => { view.subtract = e.target.checked; scheduleDraw(); });
    $("pause").addEventListener("click", () => {
      view.paused = !view.paused;
      $("pause").textContent = view.paused ? "Resume" : "Pause";
      if (!view.paused) scheduleDraw();
    });
    $("save-csv").addEventListener("click", () => {
      if (view.curve) download("spectrum-" + stamp() + ".csv", new Blob([csvText()], { type: "text/csv" }));
    });
    $("save-png").addEventListener("click", () => $("plot").toBlob((b) => download("spectrum-" + stamp() + ".png", b)));
  }

  async function start() {
    wire();
    view.subtract = $("subtract").checked;
    try {
      view.instruments = (await api("GET", "/api/instruments")).instruments;
    } catch (e) {
      banner("zyrak view does not answer: " + e.message);
      return;
    }
    const select = $("channel");
    for (const i of view.instruments) {
      const o = document.createElement("option");
      o.value = i.channel;
      o.textContent = "channel " + i.channel + ": " + i.name;
      select.appendChild(o);
    }
    const wanted = Number(new URLSearchParams(location.search).get("channel"));
    const first = view.instruments.find((i) => i.channel === wanted) || view.instruments[0];
    if (!first) { banner("No instruments are being read."); return; }
    select.value = first.channel;
    watch(first.channel);
  }

  start();
})();
