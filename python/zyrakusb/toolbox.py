"""The spectral toolbox over numpy arrays. Inputs are never changed; results are new arrays."""

import ctypes

import numpy as np

from . import _native
from ._arrays import choice, count32, doubles, ptr, whole32
from .errors import check

SMOOTHING = {"average": 0, "fourier": 1, "savgol": 2}
DERIVATIVE = {"central": 0, "savgol": 1}
AXES = {"nm": 0, "wavenumber": 1, "raman": 2}


def poly_calc(coefs, x):
    """sum(coefs[i] * x**i) with the library's arithmetic, for a scalar or an array x."""
    c = doubles(coefs, "coefs")
    lib = _native.lib()
    xs = np.asarray(x, dtype=np.float64)
    out = np.empty(xs.shape, dtype=np.float64)
    value = ctypes.c_double()
    for i, xi in np.ndenumerate(xs):
        lib.zyrakPolyCalc(ptr(c), c.size - 1, float(xi), ctypes.byref(value))
        out[i] = value.value
    return out if out.ndim else float(out)


def poly_fit(x, y, order):
    """Least-squares polynomial of order through (x, y): order + 1 coefficients, ascending powers.

    Note numpy.polyfit returns the same coefficients in descending order."""
    xs = doubles(x, "x")
    ys = doubles(y, "y")
    if xs.size != ys.size:
        raise ValueError(f"x and y differ in length ({xs.size} and {ys.size})")
    if not 0 <= order < xs.size:
        raise ValueError(f"order must be 0 .. {xs.size - 1} for {xs.size} points (got {order})")
    coefs = np.zeros(order + 1, dtype=np.float64)
    check(_native.lib().zyrakPolyFit(ptr(xs), ptr(ys), count32(xs.size, "x"), ptr(coefs), int(order)),
          "zyrakPolyFit")
    return coefs


def smooth(values, method="average", parameter=2):
    """Smoothed copy of values.

    method "average" (0): moving average over 2 * parameter + 1 points (ends unchanged);
    "fourier" (1): low-pass of strength parameter % (power-of-two lengths >= 64 only);
    "savgol" (2): Savitzky-Golay, window parameter 2..5. parameter is clamped to 0..100."""
    out = doubles(values, "values").copy()
    m = choice(method, SMOOTHING, "method")
    check(_native.lib().zyrakSmoothingUSB(m, int(parameter), ptr(out), count32(out.size, "values")),
          "zyrakSmoothingUSB")
    return out


def derivative(values, half=5, order=2, derivative=1, method="savgol"):
    """Savitzky-Golay (or central-difference) derivative of values.

    half: points each side of the window (1..31), order: polynomial order,
    derivative: 0 smooths, 1 first, 2 second derivative. The first and last
    half points have no full window and are NaN."""
    src = doubles(values, "values")
    out = np.full(src.size, np.nan)
    t = choice(method, DERIVATIVE, "method")
    check(_native.lib().zyrakConvertDerivativeDouble(t, int(half), int(order), int(derivative), ptr(src), ptr(out),
                                                     count32(src.size, "values")),
          "zyrakConvertDerivativeDouble")
    return out


def resample(spectrum, a, start, end, step=1, axis="nm", b=None, laser=0.0):
    """A per-pixel spectrum resampled onto an even axis start..end every step.

    a: pixel -> nm coefficients (4, ascending); b: nm -> pixel (4), fitted from a when
    not given. axis "nm", "wavenumber" (cm^-1) or "raman" (shift from the laser line in nm).
    start, end and step are whole numbers of the axis unit. Returns (x, values); points
    outside the spectrum are NaN. The spectrum needs at least 300 pixels."""
    s = doubles(spectrum, "spectrum", min_length=300)
    pixels = count32(s.size, "spectrum")
    a4 = doubles(a, "a", min_length=1)
    if a4.size > 4:
        raise ValueError("a holds at most 4 coefficients")
    a4 = np.pad(a4, (0, 4 - a4.size))
    if b is None:
        p = np.arange(pixels, dtype=np.float64)
        b4 = poly_fit(poly_calc(a4, p), p, 3)
    else:
        b4 = doubles(b, "b", min_length=4)[:4]
    start, end, step = whole32(start, "start"), whole32(end, "end"), whole32(step, "step")
    if step <= 0:
        raise ValueError(f"step must be positive (got {step})")
    count = abs(end - start) // step + 1
    params = np.array([choice(axis, AXES, "axis"), start, end, step, pixels], dtype=np.int32)
    coefs = np.concatenate(([float(laser)], a4, b4)).astype(np.float64)
    out = np.full(count32(count, "axis"), np.nan)
    got = ctypes.c_int32(0)
    check(_native.lib().zyrakDataExport(ptr(params, ctypes.c_int32), ptr(coefs), ptr(s), ptr(out),
                                        ctypes.byref(got)),
          "zyrakDataExport")
    direction = 1 if end >= start else -1
    x = start + direction * step * np.arange(got.value, dtype=np.float64)
    return x, out[:got.value]
