import numpy as np
import pytest

import zyrakusb
from zyrakusb import ZyrakError


def test_devices_lists_the_default_bench(bench):
    assert bench == [zyrakusb.Device(0, 0x7A2E, 0x2ED0, 3, "ZYRAK QX2048 (simulated)")]


def test_read_gives_one_uint16_per_pixel(spectrometer):
    data = spectrometer.read()
    assert data.dtype == np.uint16 and data.shape == (2048,)
    # The bench's tungsten light on a dark level of 1000 counts, far from saturation.
    assert 900 <= data.min() and data.max() < 65535
    assert data.max() > data.min() + 100


def test_integration_time_round_trips(spectrometer):
    spectrometer.integration_time = 3
    assert spectrometer.integration_time == 3
    spectrometer.integration_time = 2
    with pytest.raises(ValueError):
        spectrometer.integration_time = -1


def test_wavelengths_agree_with_numpy_polyval(spectrometer):
    a, b = spectrometer.coefficients()
    assert a.tolist() == [340.0, 0.3, 0.0, 0.0]  # the bench's default calibration
    w = spectrometer.wavelengths()
    assert w.shape == (2048,)
    np.testing.assert_allclose(w, np.polyval(a[::-1], np.arange(2048)), rtol=0, atol=1e-9)


def test_parameter_text_carries_the_coefficients(spectrometer):
    text = spectrometer.parameter_text()
    assert "[COMMON]" in text and "coefs_a0=340" in text and "coefs_a1=0.3" in text


def test_missing_channels_are_refused(bench):
    with pytest.raises(ValueError):
        zyrakusb.Spectrometer(32)
    with pytest.raises(ZyrakError) as err:
        zyrakusb.Spectrometer(5).ready(2048, 1)
    assert err.value.function == "Spectrometer" and "no instrument on channel 5" in str(err.value)


def test_listing_again_keeps_a_readied_channel_reading(spectrometer):
    assert len(zyrakusb.devices()) == 1
    assert spectrometer.read().shape == (2048,)
