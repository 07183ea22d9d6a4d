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


def library_path():
    """The file the package loads: $ZYRAK_LIBRARY, else the installed soname."""
    explicit = os.environ.get("ZYRAK_LIBRARY")
    if explicit:
        return explicit
    # The soname is what the dynamic loader's search path (ld.so.cache,
    # LD_LIBRARY_PATH) knows; find_library also finds an unversioned install.
    return "libzyrakusb.so.0"


def lib():
    """The loaded library with every signature declared (loaded on first use)."""
    global _lib
    if _lib is None:
        path = library_path()
        try:
            handle = ctypes.CDLL(path)
        except OSError as first:
            found = None if os.environ.get("ZYRAK_LIBRARY") else ctypes.util.find_library("zyrakusb")
            if found is None:
                raise OSError(f"cannot load the ZYRAKUSB library '{path}': {first}. "
                              "Install it or set ZYRAK_LIBRARY to the path of libzyrakusb.so") from first
            handle = ctypes.CDLL(found)
        for family in FAMILIES:
            for name, (restype, argtypes) in family.items():
                fn = getattr(handle, name)
                fn.restype = restype
                fn.argtypes = argtypes
        _lib = handle
    return _lib
