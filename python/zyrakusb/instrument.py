"""Instruments: choosing the bus, listing what is on it, and one spectrometer channel."""

import ctypes
import os
import shutil
import tempfile
from collections import namedtuple

import numpy as np

from . import _native
from ._arrays import path_bytes, ptr, text
from .errors import ZyrakError, check

Device = namedtuple("Device", "channel vendor_id product_id usb_type name")
Device.__doc__ = "One instrument found by discovery."

Coefficients = namedtuple("Coefficients", "a b")
Coefficients.__doc__ = ("The instrument's wavelength calibration in ascending powers: "
                        "a maps pixel p to nm (a0 + a1 p + a2 p^2 + a3 p^3), b maps nm back to pixel.")

CHANNELS = 32


def use_simulator(bench=None):
    """Run on simulated instruments: the default bench, or the bench INI file at path bench.

    The next instrument call runs discovery again on that bench."""
    arg = None if bench is None else path_bytes(bench, "bench")
    check(_native.lib().zyrakUseSimulator(arg), "zyrakUseSimulator")


def use_usb():
    """Run on real instruments through libusb (the default without ZYRAK_SIMULATOR)."""
    _native.lib().zyrakUseUsb()


def _discover(lib):
    """Run discovery unless it has run: running it again closes every device,
    which would undo the readying of channels in use."""
    if lib.GetInitFlag() == 0:
        lib.InitDevices()
    return lib.GetDeviceCount()


def devices():
    """The instruments on the bus, one Device per channel, in channel order.

    Discovery runs on the first call (and after use_simulator / use_usb)."""
    lib = _native.lib()
    found = []
    for ch in range(_discover(lib)):
        # The library copies 32 bytes without a terminator when the name is that long.
        name = ctypes.create_string_buffer(33)
        lib.GetDeviceName(ch, name)
        usb_type = ctypes.c_int32(0)
        lib.GetUSBType(ctypes.byref(usb_type), ch)
        found.append(Device(ch, lib.GetVenderID(ch), lib.GetProductID(ch), usb_type.value, text(name)))
    return found


class Spectrometer:
    """One channel. Ready it with ready() before reading; close() (or a with block) releases it."""

    def __init__(self, channel=0):
        if not 0 <= channel < CHANNELS:
            raise ValueError(f"channel must be 0..{CHANNELS - 1} (got {channel})")
        self.channel = int(channel)
        self.pixels = 0

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def __repr__(self):
        return f"Spectrometer(channel={self.channel}, pixels={self.pixels})"

    def ready(self, pixels, input_mode, timing_mode=0):
        """Ready the channel for pixels pixels in the instrument's input (model) mode.

        On the simulated default bench (a USB 3 instrument) input mode 1 or 2 gives spectra."""
        if not 1 <= pixels <= 0x3FFFFFFF:
            raise ValueError(f"pixels must be positive (got {pixels})")
        lib = _native.lib()
        # The library readies any channel once some instrument exists, and reads on
        # an empty one then fail: say so here instead.
        if _discover(lib) <= self.channel:
            raise ZyrakError(-1, "zyrakTestUSB")
        code = lib.zyrakTestUSB(int(timing_mode), int(pixels), int(input_mode), self.channel, 0)
        if code != 1:
            raise ZyrakError(code if code < 0 else -1, "zyrakTestUSB")
        self.pixels = int(pixels)
        return self

    def close(self):
        """Release the channel (safe to call twice)."""
        if self.pixels:
            self.pixels = 0
            _native.lib().zyrakCloseUSB(self.channel)

    @property
    def integration_time(self):
        """Integration time in ms (the instrument's time unit), read from the instrument."""
        t = ctypes.c_int32(0)
        check(_native.lib().zyrakGetTimeUSB(ctypes.byref(t), self.channel), "zyrakGetTimeUSB")
        return t.value

    @integration_time.setter
    def integration_time(self, ms):
        if not 0 <= ms <= 0x7FFFFFFF:
            raise ValueError(f"integration time must be 0 .. 2147483647 ms (got {ms})")
        check(_native.lib().zyrakSetTimeUSB(int(ms), self.channel), "zyrakSetTimeUSB")

    def _require_ready(self):
        if not self.pixels:
            raise RuntimeError(f"channel {self.channel} is not readied: call ready() first")

    def read(self, trigger=False):
        """One spectrum as uint16 counts (one value per pixel the instrument reported).

        trigger=True waits for the external trigger."""
        self._require_ready()
        # Some input modes (7-10, 14, 24-29) make the library read two values per
        # pixel into the caller's array: room for twice the pixels, always.
        data = np.zeros(2 * self.pixels, dtype=np.uint16)
        n = check(_native.lib().zyrakDataReadUSB(1 if trigger else 0, ptr(data, ctypes.c_uint16), self.channel),
                  "zyrakDataReadUSB")
        return data[:min(n, data.size)].copy()

    def coefficients(self):
        """The wavelength coefficients stored in the instrument (a: pixel -> nm, b: nm -> pixel)."""
        status = ctypes.c_int32(0)
        block = np.zeros(8, dtype=np.float64)
        check(_native.lib().zyrakGetCoeff(ctypes.byref(status), ptr(block), self.channel), "zyrakGetCoeff")
        return Coefficients(block[:4].copy(), block[4:].copy())

    def wavelengths(self):
        """The wavelength in nm of every pixel, from the instrument's a coefficients."""
        self._require_ready()
        a = np.ascontiguousarray(self.coefficients().a, dtype=np.float64)
        lib = _native.lib()
        out = np.empty(self.pixels, dtype=np.float64)
        value = ctypes.c_double()
        # The library's own sum (ascending terms, each power by pow), so wavelengths
        # match what its resampling computes to the last bit.
        for p in range(self.pixels):
            lib.zyrakPolyCalc(ptr(a), 3, float(p), ctypes.byref(value))
            out[p] = value.value
        return out

    def parameter_text(self):
        """The instrument's parameter text (INI) as a str."""
        directory = tempfile.mkdtemp(prefix="zyrakusb-")
        try:
            path = os.path.join(directory, "parameters.ini")
            check(_native.lib().zyrakReadEEPROMUSB(path_bytes(path), self.channel), "zyrakReadEEPROMUSB")
            with open(path, "rb") as f:
                return f.read().decode("latin-1")
        finally:
            shutil.rmtree(directory, ignore_errors=True)
