"""Opening instruments by channel or serial number, configured from what they say about themselves."""

import ctypes
import math
import os

import numpy as np
import pytest

import zyrakusb
from zyrakusb import (BadChannelError, ClosedError, NoAnswerError, NoInstrumentError, NotReadyError,
                      RefusedArgumentError, _native)
from zyrakusb.instrument import values_per_read

from conftest import SOURCE

THREE = os.path.join(SOURCE, "tools", "benches", "three.ini")

# One instrument of each dialect that gives spectra, named by their parameter texts.
TWO_DIALECTS = """
[instrument]
product = 0x2ED0
serial  = TYPE3
pixels  = 4096
[instrument]
product = 0x2EC1
serial  = TYPE2
pixels  = 4096
model   = 5
"""
PIXELS = 4096  # timing mode 7 averages blocks of pixels / 128: enough of them for every mode


def test_devices_tell_serial_model_and_pixels(on_bench):
    on_bench(THREE)
    found = zyrakusb.devices()
    assert [(d.channel, d.serial, d.model, d.pixels, d.input_mode, d.usb_type) for d in found] == [
        # The CCD's text names model 24, which its dialect (UsbType 3) gives no spectrum in:
        # it is readied in that dialect's mode 1.
        (0, "SIM-CCD-0001", "QX2048 CCD spectrometer", 2048, 1, 3),
        (1, "SIM-NIR-0002", "QX512 InGaAs spectrometer", 512, 11, 2),
    ]
    channel, vendor, product, usb_type, name = found[1]  # still the tuple it was
    assert (channel, vendor, product, usb_type, name) == (1, 0x7A2E, 0x2EC3, 2, "QX512 InGaAs spectrometer")


@pytest.mark.parametrize("how,channel,serial,pixels,values,mode", [
    ({}, 0, "SIM-CCD-0001", 2048, 2048, 1),
    ({"channel": 1}, 1, "SIM-NIR-0002", 512, 128, 11),  # wide mode: a quarter of the samples are pixels
    ({"serial": "SIM-NIR-0002"}, 1, "SIM-NIR-0002", 512, 128, 11),
])
def test_open_configures_from_the_instrument(on_bench, how, channel, serial, pixels, values, mode):
    on_bench(THREE)
    with zyrakusb.Spectrometer(**how) as s:
        assert (s.channel, s.serial, s.pixels, s.input_mode) == (channel, serial, pixels, mode)
        s.integration_time_micros(2000)
        nm, counts = s.spectrum()
        assert nm.shape == counts.shape == (values,) and counts.dtype == np.float64
        np.testing.assert_allclose(nm, 340.0 + 0.3 * np.arange(values), atol=1e-9)
        # The bench's tungsten light on a dark level of 1000 counts.
        assert 900 < counts.min() and counts.max() < 65535 and counts.max() > counts.min() + 10


@pytest.mark.parametrize("bench,how,cls,says", [
    (THREE, {"channel": 32}, BadChannelError, "0..31"),
    (THREE, {"channel": -1}, BadChannelError, "0..31"),
    (THREE, {"channel": 1.0}, BadChannelError, "0..31"),
    (THREE, {"channel": 2}, NoInstrumentError, "no instrument on channel 2 (2 found)"),
    (THREE, {"serial": "SIM0001"}, NoInstrumentError, "found: 'SIM-CCD-0001', 'SIM-NIR-0002'"),
    (THREE, {"channel": 0, "serial": "SIM-CCD-0001"}, RefusedArgumentError, "not both"),
    ("[instrument]\nvendor = 0x04B4\nproduct = 0x1234\n", {}, NoInstrumentError, "no instrument was found"),
    ("[instrument]\nproduct = 0x2ED0\nfault = stall\n", {}, NoAnswerError, "stopped answering"),
])
def test_open_says_why_it_cannot(on_bench, bench, how, cls, says):
    on_bench(bench)
    with pytest.raises(cls) as err:
        zyrakusb.Spectrometer(**how)
    assert says in str(err.value)


def test_a_channel_is_open_once(on_bench):
    on_bench(THREE)
    first = zyrakusb.Spectrometer(0)
    with pytest.raises(RefusedArgumentError, match="already open"):
        zyrakusb.Spectrometer(0)
    first.close()
    with zyrakusb.Spectrometer(0) as again:
        assert again.read().shape == (2048,)
    # Switching the bus closes what was open on the old one.
    held = zyrakusb.Spectrometer(1)
    on_bench(THREE)
    with pytest.raises(ClosedError):
        held.read()


@pytest.mark.parametrize("channel,pixels,mode,says", [
    (0, 1024, 1, "has 2048 pixels"),
    (0, 2048, 24, "no spectrum in input mode 24"),
    (1, 512, 13, "is model 11"),
    (0, 2048, 1.5, "whole number"),
    (0, 0, 1, "whole number"),
])
def test_ready_refuses_what_contradicts_the_instrument(on_bench, channel, pixels, mode, says):
    on_bench(THREE)
    with zyrakusb.Spectrometer(channel) as s:
        with pytest.raises(RefusedArgumentError, match=says):
            s.ready(pixels, mode)
        assert s.read().size > 0  # still readied as it was


def test_ready_takes_the_other_mode_of_the_dialect(on_bench):
    # The CCD's text names no mode its dialect reads, so either of the dialect's modes is the caller's choice.
    on_bench(THREE)
    with zyrakusb.Spectrometer(0) as s:
        s.ready(2048, 2)
        s.integration_time = 2
        assert s.input_mode == 2 and 900 < s.read().min()


def test_an_instrument_without_a_pixel_count_is_readied_by_the_caller(on_bench, tmp_path):
    text = tmp_path / "parameters.ini"
    text.write_text("[COMMON]\ncoefs_a0=400\ncoefs_a1=0.5\n[SPECTROMETER]\nspectrometer_type=17\n")
    on_bench(f"[instrument]\nproduct = 0x2ED0\neeprom = {text}\n")
    with zyrakusb.Spectrometer() as s:
        assert s.pixels == 0
        with pytest.raises(NotReadyError, match="call ready"):
            s.read()
        s.ready(1024, 1)
        s.integration_time = 2
        nm, counts = s.spectrum()
        assert counts.shape == (1024,) and nm[:2].tolist() == [400.0, 400.5]


def test_the_modes_the_binding_accepts_are_the_ones_the_library_converts(on_bench):
    """Every input mode, dialect and timing mode, straight through the library: a read
    writes exactly as many values into the caller's array as values_per_read() says,
    and converts() lets the binding ready only modes that write some."""
    on_bench(TWO_DIALECTS)
    lib = _native.lib()
    assert lib.InitDevices() == 1
    wrong = []
    for channel, usb_type in ((0, 3), (1, 2)):
        for timing in (0, 7) if usb_type == 2 else (0,):
            for mode in range(32):
                assert lib.zyrakTestUSB(timing, PIXELS, mode, channel, 0) == 1
                lib.zyrakSetTimeUSB(1, channel)
                data = np.full(2 * PIXELS, 0xABCD, dtype=np.uint16)
                n = lib.zyrakDataReadUSB(0, data.ctypes.data_as(ctypes.POINTER(ctypes.c_uint16)), channel)
                written = int((data != 0xABCD).sum()) if n > 0 else 0
                if written != values_per_read(usb_type, mode, PIXELS, timing):
                    wrong.append((usb_type, timing, mode, n, written))
        lib.zyrakCloseUSB(channel)
    assert wrong == []


def test_a_closed_spectrometer_refuses_every_call(on_bench):
    on_bench(THREE)
    s = zyrakusb.Spectrometer()
    s.close()
    calls = {
        "read": s.read, "intensities": s.intensities, "spectrum": s.spectrum, "wavelengths": s.wavelengths,
        "coefficients": s.coefficients, "parameter_text": s.parameter_text, "ready": lambda: s.ready(2048, 1),
        "integration_time": lambda: s.integration_time,
        "set integration_time": lambda: setattr(s, "integration_time", 5),
        "integration_time_micros": s.integration_time_micros,
        "set integration_time_micros": lambda: s.integration_time_micros(5000),
        "averaging": lambda: setattr(s, "averaging", 2),
    }
    for name, call in calls.items():
        with pytest.raises(ClosedError, match="closed"):
            call()
    s.close()  # twice is fine
    assert s.serial == "SIM-CCD-0001" and s.model == "QX2048 CCD spectrometer" and "closed" in repr(s)


@pytest.mark.parametrize("micros", [3000, 2000.0, 1000, 65535000])
def test_integration_time_in_microseconds(spectrometer, micros):
    spectrometer.integration_time_micros(micros)
    assert spectrometer.integration_time_micros() == micros
    assert spectrometer.integration_time == micros // 1000
    spectrometer.integration_time = 2


@pytest.mark.parametrize("micros", [1500, 0, -1000, 999, 65536000, 2.5e3, math.nan, "5000", True, None])
def test_integration_times_the_instrument_cannot_take_are_refused(spectrometer, micros):
    assert spectrometer.integration_time_micros_limits == (1000, 65535000)
    before = spectrometer.integration_time
    with pytest.raises(RefusedArgumentError):
        if micros is None:
            spectrometer.integration_time = 0  # the millisecond property refuses zero too
        else:
            spectrometer.integration_time_micros(micros)
    assert spectrometer.integration_time == before


def test_averaging_lowers_the_noise(spectrometer):
    def spread(count):
        spectrometer.averaging = count
        a, b = spectrometer.intensities(), spectrometer.intensities()
        return np.std(a - b)
    single, sixteen = spread(1), spread(16)
    spectrometer.averaging = 1
    # Read noise of 4 counts rms falls by sqrt(16) = 4.
    assert 0.15 * single < sixteen < 0.4 * single
    for bad in (0, 1.5, -2):
        with pytest.raises(RefusedArgumentError):
            spectrometer.averaging = bad
