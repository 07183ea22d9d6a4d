"""Colorimetry of a spectrum sampled on an even grid of whole nanometres."""

import ctypes
import os

import numpy as np

from . import _native
from ._arrays import choice, doubles, ptr, whole32
from .errors import ZyrakError, check
from .messages import watching

TABLE = "ColorVal.zrk"

MODES = {"reflectance": 0, "transmittance": 0, "emission": 1}
ILLUMINANTS = {"A": 0, "B": 1, "C": 2, "D65": 3, "E": 4}
# The library's observer selector is 0 (2 degrees) or 1 (10 degrees); the
# degrees themselves are accepted too, since the two sets do not overlap.
OBSERVERS = {0: 0, 1: 1, 2: 0, 10: 1}


def _doubles(fn, n):
    vals = [ctypes.c_double() for _ in range(n)]
    fn(*[ctypes.byref(v) for v in vals])
    return tuple(v.value for v in vals)


def _no_table():
    data_dir = os.environ.get("ZYRAK_DATA_DIR")
    return (f"no colour table: {TABLE} is not in the current directory, "
            + (f"in ZYRAK_DATA_DIR ({data_dir})" if data_dir else "in ZYRAK_DATA_DIR (not set)")
            + " or in the data directory of the installation the library belongs to ("
            + os.path.realpath(_native.library_path())
            + "); set ZYRAK_DATA_DIR to the directory that holds it (a build has it in build/data)")


def color(start, end, step, values, mode="emission", illuminant="D65", observer=2):
    """Every colour quantity of a spectrum sampled start..end nm every step nm (whole nm).

    mode "emission" (1) or "reflectance" / "transmittance" in % (0); illuminant "A", "B",
    "C", "D65", "E" or 0..4; observer 2 or 10 (degrees; or the selectors 0, 1).
    The library computes colour only once discovery has found an instrument (devices()
    or a Spectrometer runs it; use_simulator() first without hardware) and reads its
    colour table ColorVal.zrk from the current directory, $ZYRAK_DATA_DIR or the
    installation's data directory; without one the ZyrakError names the table.

    Returns a dict: XYZ, xyz, uv1976, Lab, Luv, LCh (h in radians), HunterLab (tuples),
    cct (K), Ra, Ri (R1..R14), peak, fwhm, dominant (nm), purity, radiometric,
    photometric, scotopic."""
    start, end, step = whole32(start, "start"), whole32(end, "end"), whole32(step, "step")
    if step == 0:
        raise ValueError("step must not be zero")
    points = (end - start) // step + 1 if (end - start) * step >= 0 else 0
    s = doubles(values, "values")
    if s.size != points:
        raise ValueError(f"{start}..{end} nm every {step} nm is {points} points; values holds {s.size}")
    m = choice(mode, MODES, "mode")
    ill = choice(illuminant, ILLUMINANTS, "illuminant")
    if observer not in OBSERVERS:
        raise ValueError(f"observer must be 2 or 10 degrees (got {observer})")
    lib = _native.lib()
    with watching() as messages:
        code = lib.zyrakColorCal(m, ill, OBSERVERS[observer], start, end, step, ptr(s))
    # Without its table the library weighs every point with zero and calls the
    # spectrum black (-2), or finds no white (-3): the table is the cause to name.
    if code < 0 and any(TABLE in text for text in messages):
        raise ZyrakError(code, "zyrakColorCal", _no_table())
    check(code, "zyrakColorCal")

    ri = np.zeros(14, dtype=np.float64)
    lib.zyrakGet14CRI(ptr(ri))
    result = {
        "XYZ": _doubles(lib.zyrakGetLXYZ, 3),
        "xyz": _doubles(lib.zyrakGetSxyz, 3),
        "uv1976": _doubles(lib.zyrakGetUCSuv, 2),
        "Lab": _doubles(lib.zyrakGetLab, 3),
        "Luv": _doubles(lib.zyrakGetLuv, 3),
        "LCh": _doubles(lib.zyrakGetLCh, 3),
        "HunterLab": _doubles(lib.zyrakGetHunterLab, 3),
        "cct": lib.zyrakGetColorTemperature(),
        "Ra": lib.zyrakGetCRI(),
        "Ri": ri.tolist(),
        "peak": lib.zyrakGetPeakWavelength(),
        "fwhm": lib.zyrakGetFWHM(),
        "dominant": lib.zyrakGetDominantWL(),
        "purity": lib.zyrakGetPurity(),  # set by the dominant-wavelength search just above
    }
    radiometric, photometric, scotopic = ctypes.c_double(), ctypes.c_double(), ctypes.c_double()
    check(lib.zyrakGetPower(start, end, step, ptr(s), ctypes.byref(radiometric), ctypes.byref(photometric)),
          "zyrakGetPower")
    check(lib.zyrakGetPowerScotopic(start, end, step, ptr(s), ctypes.byref(radiometric), ctypes.byref(scotopic)),
          "zyrakGetPowerScotopic")
    result.update(radiometric=radiometric.value, photometric=photometric.value, scotopic=scotopic.value)
    return result
