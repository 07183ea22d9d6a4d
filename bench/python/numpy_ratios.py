#!/usr/bin/python3
"""The toolbox's numerics against numpy, on CPU time, in one run.

Usage (from the checkout, after building dsp_numpy_cases and libzyrakusb):

    /usr/bin/python3 bench/python/numpy_ratios.py [--build build] [--rounds 5]

Each case is the same computation three ways:

  numpy    the numpy expression a Python user would write (below, per case);
  library  the C export called from C++ (Google Benchmark, bench/dsp/NumpyCasesBenchmark.cpp);
  binding  the C export called through ctypes with ready pointers (one call per
           case, except zyrakPolyCalc, which takes one point per call).

The rounds alternate the sides (numpy and binding first in even rounds, the
Google Benchmark program first in odd ones); within a round every case is
timed once, for at least --min-time seconds of CPU. Per case and side the
fastest round counts: the machine is shared and interference only ever adds.
The ratios are library / numpy and binding / numpy (<= 1: the library is not
the slower one). The ctypes cost of one call is measured and printed: it is
in the binding column, not in the library column. "differ" is the largest
difference between the library's result and numpy's, relative to the largest
value (rounding alone gives about 1e-15; the resampled export interpolates
linearly between pixels exactly as numpy.interp does).
"""

import argparse
import ctypes
import json
import os
import subprocess
import sys
import time

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, os.pardir, os.pardir))


def spectrum(n):
    """The spectrum NumpyCasesBenchmark.cpp builds."""
    i = np.arange(n, dtype=np.int64)
    return 1000.0 + 500.0 * np.sin(i * 0.01) + ((i * 7919) % 101).astype(np.float64)


def cpu_per_call(fn, min_time):
    """CPU seconds per call of fn, over a batch of at least min_time CPU seconds."""
    fn()
    reps = 1
    while True:
        t0 = time.process_time()
        for _ in range(reps):
            fn()
        spent = time.process_time() - t0
        if spent >= min_time:
            return spent / reps
        reps = max(reps * 2, int(reps * min_time / max(spent, 1e-9) * 1.2))


def disagreement(mine, theirs):
    """Largest difference between two results, relative to the largest value of numpy's."""
    return float(np.max(np.abs(mine - theirs)) / max(np.max(np.abs(theirs)), 1e-300))


def f64p(a):
    return a.ctypes.data_as(ctypes.POINTER(ctypes.c_double))


def i32p(a):
    return a.ctypes.data_as(ctypes.POINTER(ctypes.c_int32))


CUBIC = np.array([350.0, 0.2, -2e-6, 1e-11])  # ascending, as the library takes it
EXPORT_COEFS = np.array([0.0, 400.0, 1.0, 0.0, 0.0, -400.0, 1.0, 0.0, 0.0])  # laser, a, b
B_DESC = EXPORT_COEFS[5:9][::-1].copy()  # numpy.polyval wants descending powers


def fourier_taper(n, percent):
    """The library's low-pass taper as one array of factors."""
    w = np.ones(n)
    half = n // 2
    t = int((half - 30.0) * percent / -100.0)
    width = 30 - t
    w[half] = w[half - 1] = 0.0
    for k in range(1, width - 1):
        w[half + k] = w[half - 1 - k] = k / width
    return w


def cases(lib):
    """name -> (numpy callable, binding callable or None, check callable).

    check() runs the library once and returns its largest disagreement with
    numpy relative to the result's scale (rounding: about 1e-15)."""
    out = {}
    value = ctypes.c_double()
    count = ctypes.c_int32()

    def polycalc(name, n, offset, with_binding, wrap=None):
        x = np.arange(n, dtype=np.float64) + offset
        if wrap:
            x = (np.arange(n) % wrap).astype(np.float64) + offset
        c_desc = CUBIC[::-1].copy()
        cp = f64p(CUBIC)
        xs = x.tolist()
        got = np.empty(n)

        def binding():
            for i, xi in enumerate(xs):
                lib.zyrakPolyCalc(cp, 3, xi, ctypes.byref(value))

        def check():
            for i in range(0, n, max(1, n // 512)):
                lib.zyrakPolyCalc(cp, 3, xs[i], ctypes.byref(value))
                got[i] = value.value
            idx = np.arange(0, n, max(1, n // 512))
            return disagreement(got[idx], np.polyval(c_desc, x[idx]))

        out[name] = (lambda: np.polyval(c_desc, x), binding if with_binding else None, check)

    polycalc("PolyCalc/2048", 2048, 0.0, True)
    polycalc("PolyCalc/1048576", 1 << 20, 0.0, False)
    polycalc("PolyCalcWrapped/1048576", 1 << 20, 0.0, False, wrap=65536)
    polycalc("PolyCalcFraction/2048", 2048, 0.5, True)

    def export(name, pixels, option, start, end, inc):
        y = spectrum(pixels)
        xp = np.arange(pixels, dtype=np.float64)
        axis = np.arange(start, end + 1, inc, dtype=np.float64)
        params = np.array([option, start, end, inc, pixels], dtype=np.int32)
        res = np.empty(axis.size)
        args = (i32p(params), f64p(EXPORT_COEFS), f64p(y), f64p(res), ctypes.byref(count))
        if option == 1:
            numpy_fn = lambda: np.interp(np.polyval(B_DESC, 1e7 / axis), xp, y)  # noqa: E731
        else:
            numpy_fn = lambda: np.interp(np.polyval(B_DESC, axis), xp, y)  # noqa: E731

        def check():
            lib.zyrakDataExport(*args)
            return disagreement(res, numpy_fn()) if count.value == axis.size else float("inf")

        out[name] = (numpy_fn, lambda: lib.zyrakDataExport(*args), check)

    export("DataExport/2048", 2048, 0, 400, 400 + 2047, 1)
    export("DataExport/1048576", 1 << 20, 0, 400, 400 + (1 << 20) - 1, 1)
    export("DataExportWavenumber/2048", 2048, 1, 4090, 25000, 10)

    n = 2048
    y = spectrum(n)
    taper = fourier_taper(n, 50)
    work = y.copy()
    wp = f64p(work)

    def fourier_check():
        mine = y.copy()
        lib.zyrakSmoothingUSB(1, 50, f64p(mine), n)
        return disagreement(mine, np.fft.ifft(np.fft.fft(y) * taper).real)

    out["FourierSmoothing/2048"] = (lambda: np.fft.ifft(np.fft.fft(y) * taper).real,
                                    lambda: lib.zyrakSmoothingUSB(1, 50, wp, n), fourier_check)

    def quotient(name, n, k=5):
        y = spectrum(n)
        x = 400.0 + 0.25 * np.arange(n, dtype=np.float64)
        res = np.zeros(n)
        args = (k, f64p(y), f64p(x), f64p(res), n)

        def numpy_fn():
            # The shortest numpy for it: it leaves out the library's guard
            # against a zero x step (numpy would give inf or NaN there).
            ny = y / y[1:-1].max()
            return (ny[k:] - ny[:-k]) / (x[k:] - x[:-k])

        def check():
            lib.zyrakDifferentiateDouble(*args)
            ref = numpy_fn()
            # The library leaves out[0] alone, gives 0 where the partner is past the data
            # and takes the last point as 0 (the normalised copy holds the interior only).
            return disagreement(res[1:n - k - 1], ref[1:n - k - 1])

        out[name] = (numpy_fn, lambda: lib.zyrakDifferentiateDouble(*args), check)

    quotient("DifferenceQuotient/2048", 2048)
    quotient("DifferenceQuotient/1048576", 1 << 20)
    return out


def ctypes_overheads(lib, min_time):
    """CPU seconds of one ctypes call: a scalar export and an array export that does nothing."""
    value = ctypes.c_double()
    cp = f64p(CUBIC)
    one = np.zeros(1)
    p = f64p(one)
    scalar = cpu_per_call(lambda: lib.zyrakPolyCalc(cp, 3, 1.0, ctypes.byref(value)), min_time)
    array = cpu_per_call(lambda: lib.zyrakSmoothingUSB(99, 0, p, 1), min_time)  # method 99: nothing to do
    return scalar, array


def run_google_benchmark(program, min_time):
    """name -> CPU seconds per iteration, one repetition of every case."""
    done = subprocess.run([program, "--benchmark_format=json", f"--benchmark_min_time={min_time}",
                           "--benchmark_repetitions=1"], check=True, capture_output=True, text=True)
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    return {b["name"]: b["cpu_time"] * scale[b["time_unit"]] for b in json.loads(done.stdout)["benchmarks"]
            if b.get("run_type", "iteration") == "iteration"}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"), help="the CMake build directory")
    ap.add_argument("--rounds", type=int, default=5, help="interleaved rounds (default 5)")
    ap.add_argument("--min-time", type=float, default=0.1, help="CPU seconds per case and round (default 0.1)")
    ap.add_argument("--json", help="also write the figures to this file")
    opts = ap.parse_args()

    os.environ.setdefault("ZYRAK_LIBRARY", os.path.join(opts.build, "libzyrakusb.so"))
    for var in ("OPENBLAS_NUM_THREADS", "OMP_NUM_THREADS", "MKL_NUM_THREADS"):
        os.environ.setdefault(var, "1")
    sys.path.insert(0, os.path.join(ROOT, "python"))
    from zyrakusb import _native  # noqa: E402

    lib = _native.lib()
    lib.zyrakDifferentiateDouble.restype = ctypes.c_int32
    lib.zyrakDifferentiateDouble.argtypes = [ctypes.c_int32, ctypes.POINTER(ctypes.c_double),
                                             ctypes.POINTER(ctypes.c_double), ctypes.POINTER(ctypes.c_double),
                                             ctypes.c_int32]
    program = os.path.join(opts.build, "bench", "dsp", "dsp_numpy_cases")

    table = cases(lib)
    agree = {name: check() for name, (_, _, check) in table.items()}
    for name, d in agree.items():
        if not d < 1e-3:
            sys.exit(f"{name}: the library and numpy disagree ({d:.3g}); the comparison would be meaningless")

    best = {name: {"numpy": float("inf"), "binding": float("inf"), "library": float("inf")} for name in table}
    for r in range(opts.rounds):
        def python_side():
            for name, (numpy_fn, binding_fn, _) in table.items():
                best[name]["numpy"] = min(best[name]["numpy"], cpu_per_call(numpy_fn, opts.min_time))
                if binding_fn is not None:
                    best[name]["binding"] = min(best[name]["binding"], cpu_per_call(binding_fn, opts.min_time))

        def library_side():
            for name, seconds in run_google_benchmark(program, opts.min_time).items():
                if name in best:
                    best[name]["library"] = min(best[name]["library"], seconds)

        for side in ((python_side, library_side) if r % 2 == 0 else (library_side, python_side)):
            side()
        print(f"round {r + 1} of {opts.rounds} done", file=sys.stderr)

    scalar, array = ctypes_overheads(lib, opts.min_time)
    print(f"numpy {np.__version__}, Python {sys.version.split()[0]}; CPU time, fastest of {opts.rounds} "
          "interleaved rounds")
    print(f"{'case':28} {'numpy us':>11} {'library us':>11} {'ratio':>7} {'binding us':>11} {'ratio':>7} "
          f"{'differ':>8}")
    rows = []
    for name, t in best.items():
        lib_ratio = t["library"] / t["numpy"]
        bind = t["binding"] if t["binding"] != float("inf") else None
        bind_text = f"{bind * 1e6:11.1f} {bind / t['numpy']:7.2f}" if bind else f"{'-':>11} {'-':>7}"
        print(f"{name:28} {t['numpy'] * 1e6:11.1f} {t['library'] * 1e6:11.1f} {lib_ratio:7.2f} {bind_text} "
              f"{agree[name]:8.1e}")
        rows.append({"case": name, "numpy_s": t["numpy"], "library_s": t["library"], "binding_s": bind,
                     "differ": agree[name]})
    print(f"ctypes cost of one call: {scalar * 1e9:.0f} ns (zyrakPolyCalc), "
          f"{array * 1e9:.0f} ns (zyrakSmoothingUSB doing nothing)")
    if opts.json:
        with open(opts.json, "w") as f:
            json.dump({"rounds": opts.rounds, "cases": rows, "ctypes_call_s": [scalar, array]}, f, indent=1)


if __name__ == "__main__":
    main()
