"""Instruments: choosing the bus, listing what is on it, and one spectrometer channel."""

import ctypes
import math
import numbers
import os
import re
import shutil
import tempfile
import weakref
from collections import namedtuple

import numpy as np

from . import _native
from ._arrays import path_bytes, ptr, text
from .errors import (BadChannelError, ClosedError, NoAnswerError, NoInstrumentError, NotReadyError,
                     RefusedArgumentError, ZyrakError, check)

Coefficients = namedtuple("Coefficients", "a b")
Coefficients.__doc__ = ("The instrument's wavelength calibration in ascending powers: "
                        "a maps pixel p to nm (a0 + a1 p + a2 p^2 + a3 p^3), b maps nm back to pixel.")

CHANNELS = 32
MAX_PIXELS = 4194304

# The integration time travels in the instrument's time unit, which the library's
# read time-outs count as milliseconds. The binary query answers 16 bits, so a
# longer time could be set but never read back.
INTEGRATION_MS_LIMITS = (1, 65535)

# The input modes whose frames the library turns into pixel values, by USB dialect
# (UsbType): UsbType 3 only modes 1 and 2; UsbType 2 every mode, but with timing
# mode 7 only modes 2-4 and the wide modes; UsbType 0 none. With any other mode
# a read leaves the caller's array as it was.
_WIDE_MODES = frozenset({11, 15, 16, 17})
# The mode a channel is readied in when the instrument names none its dialect converts.
_DIALECT_MODE = {3: 1, 2: 0}


def values_per_read(usb_type, input_mode, pixels, timing_mode=0):
    """How many pixel values one read writes for a channel readied this way (0: none)."""
    if usb_type == 3:
        return pixels if input_mode in (1, 2) else 0
    if usb_type != 2 or input_mode < 0:
        return 0
    if input_mode in _WIDE_MODES:
        return pixels // 4  # a quarter of the samples are pixel values
    if timing_mode == 7 and input_mode != 3:
        # Modes 2 and 4 average over blocks of 64 or 128 pixels, less the last 20 positions.
        per_block = {2: 64, 4: 128}.get(input_mode)
        return max(pixels // per_block - 20, 0) if per_block else 0
    return pixels


def converts(usb_type, input_mode, timing_mode=0, pixels=MAX_PIXELS):
    """True when a read in this dialect, input mode, timing mode (and pixel count) yields pixel values."""
    return values_per_read(usb_type, input_mode, pixels, timing_mode) > 0


class Device(namedtuple("_DeviceFields", "channel vendor_id product_id usb_type name")):
    """One instrument found by discovery.

    As a tuple it is (channel, vendor_id, product_id, usb_type, name); it also carries
    .serial (from the USB serial number), .model (the device name the instrument
    reports), .pixels and .input_mode (from the instrument's parameter text, the mode
    chosen by its dialect when the text names none that the dialect reads). Each of
    those is None when the instrument does not tell."""

    def __new__(cls, channel, vendor_id, product_id, usb_type, name, serial=None, pixels=None, input_mode=None):
        self = super().__new__(cls, channel, vendor_id, product_id, usb_type, name)
        self.serial = serial
        self.pixels = pixels
        self.input_mode = input_mode
        return self

    @property
    def model(self):
        return self.name

    def __repr__(self):
        return (f"Device(channel={self.channel}, vendor_id={self.vendor_id:#06x}, product_id={self.product_id:#06x}, "
                f"usb_type={self.usb_type}, name={self.name!r}, serial={self.serial!r}, pixels={self.pixels}, "
                f"input_mode={self.input_mode})")


# The Spectrometer objects open on each channel: one at a time, since closing a
# channel (and the last one shuts the library down) would pull it from under another.
_open = weakref.WeakValueDictionary()


def _close_all():
    """Close every open Spectrometer: a new discovery closes their devices."""
    for s in list(_open.values()):
        s.close()


def use_simulator(bench=None):
    """Run on simulated instruments: the default bench, or the bench INI file at path bench.

    Every open Spectrometer is closed; the next instrument call runs discovery
    again on that bench."""
    arg = None if bench is None else path_bytes(bench, "bench")
    _close_all()
    check(_native.lib().zyrakUseSimulator(arg), "zyrakUseSimulator")


def use_usb():
    """Run on real instruments through libusb (the default without ZYRAK_SIMULATOR).

    Every open Spectrometer is closed."""
    _close_all()
    _native.lib().zyrakUseUsb()


def _discover(lib):
    """Run discovery unless it has run: running it again closes every device,
    which would undo the readying of channels in use."""
    if lib.GetInitFlag() == 0:
        lib.InitDevices()
    return lib.GetDeviceCount()


def _parameter_text(lib, channel):
    """The instrument's parameter text (INI) as a str; raises for the library's code."""
    directory = tempfile.mkdtemp(prefix="zyrakusb-")
    try:
        path = os.path.join(directory, "parameters.ini")
        check(lib.zyrakReadEEPROMUSB(path_bytes(path), channel), "zyrakReadEEPROMUSB")
        with open(path, "rb") as f:
            return f.read().decode("latin-1")
    finally:
        shutil.rmtree(directory, ignore_errors=True)


def _ini_values(text_):
    """{(section, key): value} of INI text, names in lower case; the first of duplicates counts."""
    values, section = {}, ""
    for line in text_.splitlines():
        line = line.strip()
        if not line or line[0] in ";#":
            continue
        if line.startswith("[") and "]" in line:
            section = line[1:line.index("]")].strip().lower()
        elif "=" in line:
            key, value = line.split("=", 1)
            values.setdefault((section, key.strip().lower()), value.strip())
    return values


def _int_value(values, section, key):
    try:
        return int(values[(section, key)])
    except (KeyError, ValueError):
        return None


def _serials(lib):
    """{channel: serial} from the instruments' device IDs ("USB\\VID_vvvv&PID_pppp\\serial").

    The library fills one ID slot per instrument in bus order, as discovery numbers the
    channels; a slot is taken for a channel only when its vendor and product ID agree."""
    count = ctypes.c_uint32(0)
    lib.zyrakUpdateDeviceID(ctypes.byref(count))  # 1 or -1 (count unchanged): the slots are filled either way
    found = {}
    for slot in range(min(count.value, CHANNELS)):
        buffer = ctypes.create_string_buffer(512)
        if lib.zyrakGetDeviceID(buffer, slot) != 1:
            continue
        m = re.fullmatch(r"USB\\VID_([0-9A-Fa-f]{4})&PID_([0-9A-Fa-f]{4})\\(.+)", text(buffer))
        if m and (int(m.group(1), 16), int(m.group(2), 16)) == (lib.GetVenderID(slot), lib.GetProductID(slot)):
            found[slot] = m.group(3)
    return found


def _describe(lib, channel, serial, strict):
    """(the Device on channel, the model its parameter text names or None). With strict, an instrument that stops answering while its
    parameter text is read raises NoAnswerError; otherwise what it does not tell is None."""
    name = ctypes.create_string_buffer(33)  # 32 bytes, without a terminator when that long
    lib.GetDeviceName(channel, name)
    usb_type = ctypes.c_int32(0)
    lib.GetUSBType(ctypes.byref(usb_type), channel)
    t = usb_type.value
    try:
        values = _ini_values(_parameter_text(lib, channel))
    except NoAnswerError:
        if strict:
            raise
        values = {}
    except ZyrakError:
        values = {}  # no text, or none that could be read: the instrument does not tell
    pixels = _int_value(values, "spectrometer", "pixel_num")
    if pixels is not None and not 1 <= pixels <= MAX_PIXELS:
        pixels = None
    named = _int_value(values, "spectrometer", "model")
    mode = named if named is not None and converts(t, named, 0, pixels or MAX_PIXELS) else _DIALECT_MODE.get(t)
    return Device(channel, lib.GetVenderID(channel), lib.GetProductID(channel), t, text(name),
                  serial, pixels, mode), named


def devices():
    """The instruments on the bus, one Device per channel, in channel order.

    Discovery runs on the first call (and after use_simulator / use_usb). Each
    instrument's parameter text is read for its pixel count and model."""
    lib = _native.lib()
    count = _discover(lib)
    serials = _serials(lib) if count else {}
    return [_describe(lib, ch, serials.get(ch), strict=False)[0] for ch in range(count)]


def _channel_number(channel):
    if isinstance(channel, bool) or not isinstance(channel, numbers.Integral) or not 0 <= channel < CHANNELS:
        raise BadChannelError(None, "Spectrometer", f"channel must be 0..{CHANNELS - 1} (got {channel!r})")
    return int(channel)


def _whole(value, name, low, high):
    """value as an int in low..high; a fractional, non-numeric or out-of-range value is refused."""
    ok = isinstance(value, numbers.Real) and not isinstance(value, bool) and math.isfinite(value)
    if not ok or value != int(value) or not low <= value <= high:
        raise RefusedArgumentError(None, name, f"must be a whole number in {low} .. {high} (got {value!r})")
    return int(value)


class Spectrometer:
    """One instrument, by channel or serial number, configured from what it says about itself.

    Spectrometer() opens the first instrument, Spectrometer(channel) the one on that
    channel, Spectrometer(serial="...") the one with that serial number. Opening
    readies the channel with the pixel count and input mode the instrument names in
    its parameter text (the dialect's mode when it names none the dialect reads); an
    instrument that names no pixel count must be readied with ready(). close() (or a
    with block) releases it, after which every call raises ClosedError."""

    def __init__(self, channel=None, *, serial=None):
        if channel is not None and serial is not None:
            raise RefusedArgumentError(None, "Spectrometer", "give a channel or a serial number, not both")
        if channel is not None:
            channel = _channel_number(channel)
        lib = _native.lib()
        count = _discover(lib)
        serials = _serials(lib) if count else {}
        if serial is not None:
            matches = [ch for ch, s in serials.items() if s == serial]
            if not matches:
                known = ", ".join(repr(s) for s in serials.values()) or "none"
                raise NoInstrumentError(None, "Spectrometer",
                                        f"no instrument has the serial number {serial!r} (found: {known})")
            channel = matches[0]
        elif channel is None:
            channel = 0
        if channel >= count:
            where = "no instrument was found" if count == 0 else f"no instrument on channel {channel} ({count} found)"
            raise NoInstrumentError(None, "Spectrometer", where)
        holder = _open.get(channel)
        if holder is not None and not holder._closed:
            raise RefusedArgumentError(None, "Spectrometer", f"channel {channel} is already open ({holder!r}); "
                                       "close it first")
        self.channel = channel
        self.pixels = 0
        self.input_mode = None
        self._timing_mode = 0
        self._values = 0
        self._wavelengths = None
        self._averaging = 1
        self._closed = False
        self.device, self._text_mode = _describe(lib, channel, serials.get(channel), strict=True)
        _open[channel] = self
        if self.device.pixels is not None and self.device.input_mode is not None:
            self.ready(self.device.pixels, self.device.input_mode)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def __repr__(self):
        state = "closed" if self._closed else f"pixels={self.pixels}"
        return f"Spectrometer(channel={self.channel}, serial={self.serial!r}, model={self.model!r}, {state})"

    @property
    def serial(self):
        """The instrument's USB serial number (None when it has none)."""
        return self.device.serial

    @property
    def model(self):
        """The instrument's device name, as it reports it."""
        return self.device.model

    @property
    def usb_type(self):
        """The command dialect (UsbType 0, 2 or 3)."""
        return self.device.usb_type

    def _require_open(self, what):
        if self._closed:
            raise ClosedError(None, what, f"the spectrometer on channel {self.channel} is closed")

    def _require_ready(self, what):
        self._require_open(what)
        if not self.pixels:
            raise NotReadyError(None, what, f"channel {self.channel} is not readied: its pixel count is not known; "
                                "call ready(pixels, input_mode)")

    def ready(self, pixels, input_mode, timing_mode=0):
        """Ready the channel for pixels pixels in the instrument's input (model) mode.

        Opening has already done this when the instrument names its pixel count; call
        it for instruments that do not. A pixel count or input mode that contradicts
        what the instrument says about itself, or an input mode its dialect gives no
        spectrum in, is refused (RefusedArgumentError) instead of reading nothing."""
        self._require_open("ready")
        pixels = _whole(pixels, "pixels", 1, MAX_PIXELS)
        input_mode = _whole(input_mode, "input_mode", 0, 255)
        timing_mode = _whole(timing_mode, "timing_mode", 0, 0x7FFFFFFF)
        d = self.device
        if d.pixels is not None and pixels != d.pixels:
            raise RefusedArgumentError(None, "ready", f"the instrument on channel {self.channel} has {d.pixels} pixels "
                                       f"(its parameter text says so), not {pixels}")
        if not converts(d.usb_type, input_mode, timing_mode, pixels):
            modes = sorted(m for m in range(256) if converts(d.usb_type, m, timing_mode, pixels))
            raise RefusedArgumentError(None, "ready", f"UsbType {d.usb_type} instruments give no spectrum in input "
                                       f"mode {input_mode}" + (f" with timing mode {timing_mode}" if timing_mode else "")
                                       + f" (they do in {modes or 'none'})")
        named = self._text_mode
        if named is not None and converts(d.usb_type, named, timing_mode, pixels) and named != input_mode:
            raise RefusedArgumentError(None, "ready", f"the instrument on channel {self.channel} is model {named} "
                                       f"(its parameter text says so), not input mode {input_mode}")
        lib = _native.lib()
        code = lib.zyrakTestUSB(timing_mode, pixels, input_mode, self.channel, 0)
        check(code, "zyrakTestUSB")
        if code != 1:
            raise ZyrakError(code, "zyrakTestUSB")
        self.pixels, self.input_mode, self._timing_mode = pixels, input_mode, timing_mode
        self._values = values_per_read(d.usb_type, input_mode, pixels, timing_mode)
        self._wavelengths = None
        return self

    def close(self):
        """Release the channel. Calling it again does nothing; every other call raises ClosedError."""
        if self._closed:
            return
        self._closed = True
        if self.pixels:
            self.pixels = 0
            _native.lib().zyrakCloseUSB(self.channel)

    # Integration time -----------------------------------------------------------------

    @property
    def integration_time(self):
        """Integration time in ms (the instrument's time unit), read from the instrument."""
        self._require_open("integration_time")
        t = ctypes.c_int32(0)
        check(_native.lib().zyrakGetTimeUSB(ctypes.byref(t), self.channel), "zyrakGetTimeUSB")
        return t.value

    @integration_time.setter
    def integration_time(self, ms):
        self._require_open("integration_time")
        low, high = INTEGRATION_MS_LIMITS
        ms = _whole(ms, "integration_time", low, high)
        lib = _native.lib()
        check(lib.zyrakSetTimeUSB(ms, self.channel), "zyrakSetTimeUSB")
        # The library sends the time without waiting for an answer: ask the
        # instrument what it now has, so a lost command is not taken for success.
        if self.integration_time != ms:
            raise NoAnswerError(None, "zyrakSetTimeUSB", f"the instrument did not take {ms} ms")

    @property
    def integration_time_micros_limits(self):
        """(shortest, longest) integration time in µs."""
        return tuple(1000 * ms for ms in INTEGRATION_MS_LIMITS)

    def integration_time_micros(self, micros=None):
        """Set the integration time in µs; without an argument, return it.

        The instruments count whole milliseconds: a time that is not a multiple of
        1000 µs, zero, or outside integration_time_micros_limits is refused."""
        self._require_open("integration_time_micros")
        if micros is None:
            return 1000 * self.integration_time
        low, high = self.integration_time_micros_limits
        us = _whole(micros, "integration_time_micros", low, high)
        if us % 1000:
            raise RefusedArgumentError(None, "integration_time_micros",
                                       f"the instruments count whole milliseconds: {us} µs is not a multiple of 1000")
        self.integration_time = us // 1000
        return None

    # Reading --------------------------------------------------------------------------

    @property
    def averaging(self):
        """How many reads intensities() and spectrum() average (1: none)."""
        return self._averaging

    @averaging.setter
    def averaging(self, count):
        self._require_open("averaging")
        self._averaging = _whole(count, "averaging", 1, 1 << 20)

    def read(self, trigger=False):
        """One spectrum as uint16 counts (one value per pixel the instrument reported).

        trigger=True waits for the external trigger. Not averaged."""
        self._require_ready("read")
        # Some input modes (7-10, 14, 24-29) make the library read two values per
        # pixel into the caller's array: room for twice the pixels, always.
        data = np.zeros(2 * self.pixels, dtype=np.uint16)
        n = check(_native.lib().zyrakDataReadUSB(1 if trigger else 0, ptr(data, ctypes.c_uint16), self.channel),
                  "zyrakDataReadUSB")
        if n == 0:
            raise NoAnswerError(0, "zyrakDataReadUSB", "the read gave no pixels")
        # Some formats write fewer values than the count the read reports.
        return data[:min(n, self._values)].copy()

    def intensities(self, trigger=False):
        """The spectrum as float64 counts: the mean of `averaging` reads."""
        self._require_ready("intensities")
        total = None
        for _ in range(self._averaging):
            one = self.read(trigger)
            if total is None:
                total = one.astype(np.float64)
            elif one.size != total.size:
                raise NoAnswerError(None, "zyrakDataReadUSB",
                                    f"reads of {total.size} and {one.size} pixels cannot be averaged")
            else:
                total += one
        return total / self._averaging

    def spectrum(self, trigger=False):
        """(wavelengths, intensities): nm and mean counts per pixel, as float64 arrays."""
        values = self.intensities(trigger)
        nm = self.wavelengths()
        if nm.size != values.size:
            raise NoAnswerError(None, "zyrakDataReadUSB",
                                f"the read gave {values.size} pixels, the channel is readied for {nm.size}")
        return nm, values

    # Parameters -----------------------------------------------------------------------

    def coefficients(self):
        """The wavelength coefficients stored in the instrument (a: pixel -> nm, b: nm -> pixel)."""
        self._require_open("coefficients")
        status = ctypes.c_int32(0)
        block = np.zeros(8, dtype=np.float64)
        check(_native.lib().zyrakGetCoeff(ctypes.byref(status), ptr(block), self.channel), "zyrakGetCoeff")
        return Coefficients(block[:4].copy(), block[4:].copy())

    def wavelengths(self):
        """The wavelength in nm of every value a read gives, from the instrument's a coefficients."""
        self._require_ready("wavelengths")
        if self._wavelengths is None:
            a = np.ascontiguousarray(self.coefficients().a, dtype=np.float64)
            lib = _native.lib()
            out = np.empty(self._values, dtype=np.float64)
            value = ctypes.c_double()
            # The library's own sum (ascending terms, each power by pow), so wavelengths
            # match what its resampling computes to the last bit.
            for p in range(self._values):
                lib.zyrakPolyCalc(ptr(a), 3, float(p), ctypes.byref(value))
                out[p] = value.value
            self._wavelengths = out
        return self._wavelengths.copy()

    def parameter_text(self):
        """The instrument's parameter text (INI) as a str."""
        self._require_open("parameter_text")
        return _parameter_text(_native.lib(), self.channel)
