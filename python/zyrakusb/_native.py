"""Loading the shared library and the C signatures of the exports this package uses.

The signatures are written out by hand, one table per family, so that importing
the package never parses a header: a wrong entry here would make ctypes pass
arguments the library reads differently, so tests compare this table with the
installed header.
"""

import ctypes
import ctypes.util
import os

from ctypes import POINTER, c_char_p, c_double, c_int32, c_uint16, c_uint32, c_void_p

_i32p = POINTER(c_int32)
_f64p = POINTER(c_double)

# int32_t handler(void* user, const char* text, const char* caption, int32_t kind)
MESSAGE_HANDLER = ctypes.CFUNCTYPE(c_int32, c_void_p, c_char_p, c_char_p, c_int32)

# Each entry: name -> (restype, argtypes).
DISCOVERY = {
    "InitDevices": (c_int32, []),
    "GetDeviceCount": (c_int32, []),
    "GetInitFlag": (c_int32, []),
    "GetDeviceName": (c_int32, [c_int32, c_char_p]),
    "GetProductID": (c_int32, [c_int32]),
    "GetVenderID": (c_int32, [c_int32]),
    "GetUSBType": (c_int32, [_i32p, c_int32]),
    "zyrakTestUSB": (c_int32, [c_int32, c_int32, c_int32, c_int32, c_int32]),
    "zyrakCloseUSB": (c_int32, [c_int32]),
}

ACQUIRE = {
    "zyrakSetTimeUSB": (c_int32, [c_int32, c_int32]),
    "zyrakGetTimeUSB": (c_int32, [_i32p, c_int32]),
    "zyrakDataReadUSB": (c_int32, [c_int32, POINTER(c_uint16), c_int32]),
}

EEPROM = {
    "zyrakReadEEPROMUSB": (c_int32, [c_char_p, c_int32]),
    "zyrakUpdateDeviceID": (c_int32, [POINTER(c_uint32)]),
    "zyrakGetDeviceID": (c_int32, [c_char_p, c_int32]),
    "zyrakGetCoeff": (c_int32, [_i32p, _f64p, c_int32]),
}

TOOLBOX = {
    "zyrakPolyCalc": (None, [_f64p, c_int32, c_double, _f64p]),
    "zyrakPolyFit": (c_int32, [_f64p, _f64p, c_int32, _f64p, c_int32]),
    "zyrakSmoothingUSB": (c_int32, [c_int32, c_int32, _f64p, c_int32]),
    "zyrakConvertDerivativeDouble": (c_int32, [c_int32, c_int32, c_int32, c_int32, _f64p, _f64p, c_int32]),
    "zyrakDataExport": (c_int32, [_i32p, _f64p, _f64p, _f64p, _i32p]),
}

COLOR = {
    "zyrakColorCal": (c_int32, [c_int32, c_uint32, c_int32, c_int32, c_int32, c_int32, _f64p]),
    "zyrakGetLXYZ": (c_int32, [_f64p, _f64p, _f64p]),
    "zyrakGetSxyz": (c_int32, [_f64p, _f64p, _f64p]),
    "zyrakGetLab": (c_int32, [_f64p, _f64p, _f64p]),
    "zyrakGetUCSuv": (c_int32, [_f64p, _f64p]),
    "zyrakGetLuv": (c_int32, [_f64p, _f64p, _f64p]),
    "zyrakGetLCh": (c_int32, [_f64p, _f64p, _f64p]),
    "zyrakGetHunterLab": (c_int32, [_f64p, _f64p, _f64p]),
    "zyrakGetColorTemperature": (c_double, []),
    "zyrakGetCRI": (c_double, []),
    "zyrakGet14CRI": (c_int32, [_f64p]),
    "zyrakGetPeakWavelength": (c_double, []),
    "zyrakGetFWHM": (c_double, []),
    "zyrakGetDominantWL": (c_double, []),
    "zyrakGetPurity": (c_double, []),
    "zyrakGetPower": (c_int32, [c_int32, c_int32, c_int32, _f64p, _f64p, _f64p]),
    "zyrakGetPowerScotopic": (c_int32, [c_int32, c_int32, c_int32, _f64p, _f64p, _f64p]),
}

IDENT = {
    "zyrakCreateProject": (c_int32, [_i32p, c_char_p]),
    "zyrakAddProject": (c_int32, [c_char_p, _f64p, _f64p, _f64p, _i32p, _f64p, c_int32]),
    "zyrakClassifyModel": (c_int32, [_i32p, _i32p, _f64p, _f64p, _f64p, _i32p, _f64p, _f64p, c_char_p]),
    "zyrakGetModelNo": (c_int32, []),
    "zyrakGetModelName": (c_int32, [c_char_p, _i32p]),
}

LINUX = {
    "zyrakSetMessageHandler": (c_int32, [MESSAGE_HANDLER, c_void_p]),
    "zyrakUseSimulator": (c_int32, [c_char_p]),
    "zyrakUseUsb": (c_int32, []),
    "zyrakGetTransferOutcome": (c_int32, [c_int32]),
}

FAMILIES = (DISCOVERY, ACQUIRE, EEPROM, TOOLBOX, COLOR, IDENT, LINUX)

_lib = None
_path = None

# The soname: what the run-time linker knows the library by, and the name of the
# link `cmake --install` puts beside the installed package.
SONAME = "libzyrakusb.so.0"


def candidates():
    """Where the library is looked for, in order.

    $ZYRAK_LIBRARY when set (an explicit choice, tried alone: a wrong path is an
    error, not a reason to load some other copy); else the library beside this
    package (the link an installation puts there); else the soname through the
    run-time linker (ld.so.cache, LD_LIBRARY_PATH); else what
    ctypes.util.find_library finds."""
    explicit = os.environ.get("ZYRAK_LIBRARY")
    if explicit:
        return [explicit]
    found = []
    beside = os.path.join(os.path.dirname(os.path.abspath(__file__)), SONAME)
    if os.path.exists(beside):
        found.append(beside)
    found.append(SONAME)
    other = ctypes.util.find_library("zyrakusb")
    if other and other != SONAME:
        found.append(other)
    return found


def library_path():
    """The library the package has loaded (or, before the first use, would try first)."""
    return _path if _path is not None else candidates()[0]


def lib():
    """The loaded library with every signature declared (loaded on first use)."""
    global _lib, _path
    if _lib is None:
        failures = []
        handle = None
        for path in candidates():
            try:
                handle = ctypes.CDLL(path)
            except OSError as exc:
                failures.append(f"{path}: {exc}")
                continue
            _path = path
            break
        if handle is None:
            raise OSError("cannot load the ZYRAKUSB library (" + "; ".join(failures) + "). Install it "
                          "(cmake --install), or set ZYRAK_LIBRARY to the path of libzyrakusb.so")
        for family in FAMILIES:
            for name, (restype, argtypes) in family.items():
                fn = getattr(handle, name)
                fn.restype = restype
                fn.argtypes = argtypes
        _lib = handle
    return _lib
