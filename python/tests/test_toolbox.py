import numpy as np
import pytest

import zyrakusb
from zyrakusb import ZyrakError

RNG = np.random.default_rng(7)


def test_moving_average_matches_numpy_and_leaves_the_input_alone():
    values = RNG.normal(100.0, 5.0, 500)
    before = values.copy()
    half = 3
    out = zyrakusb.smooth(values, "average", half)
    expected = np.convolve(values, np.ones(2 * half + 1) / (2 * half + 1), mode="valid")
    np.testing.assert_allclose(out[half:-half], expected, rtol=1e-12)
    np.testing.assert_array_equal(out[:half], values[:half])  # no full window at the ends
    np.testing.assert_array_equal(values, before)


@pytest.mark.parametrize("values", [
    list(range(50)),                                    # Python ints
    np.arange(50, dtype=np.uint16),                     # raw counts
    np.arange(50, dtype=np.float32),                    # single precision
    np.arange(100, dtype=np.float64)[::2],              # a strided view
])
def test_any_numeric_input_is_converted_before_the_call(values):
    out = zyrakusb.smooth(values, 0, 2)
    assert out.dtype == np.float64 and out.shape == (50,)
    # A straight line is its own moving average.
    np.testing.assert_allclose(out, np.asarray(values, dtype=np.float64)[:50])


def test_poly_fit_agrees_with_numpy_polyfit():
    x = np.linspace(0, 2047, 300)
    y = 340 + 0.3 * x - 2e-5 * x**2 + 1e-9 * x**3 + RNG.normal(0, 0.01, x.size)
    coefs = zyrakusb.poly_fit(x, y, 3)
    np.testing.assert_allclose(coefs, np.polyfit(x, y, 3)[::-1], rtol=1e-6, atol=1e-12)
    np.testing.assert_allclose(zyrakusb.poly_calc(coefs, x), np.polyval(coefs[::-1], x), rtol=1e-13)


def test_poly_fit_refusals():
    with pytest.raises(ZyrakError) as err:  # every x the same: no unique cubic
        zyrakusb.poly_fit([1.0] * 10, np.arange(10), 3)
    assert (err.value.code, err.value.function) == (-1, "zyrakPolyFit")
    assert "no unique solution" in str(err.value)
    with pytest.raises(ValueError, match="differ in length"):
        zyrakusb.poly_fit([1, 2, 3], [1, 2], 1)
    with pytest.raises(ValueError, match="order"):
        zyrakusb.poly_fit([1, 2, 3], [1, 2, 3], 3)


def test_derivative_of_a_parabola_and_its_unwritten_edges():
    x = np.arange(200, dtype=np.float64)
    out = zyrakusb.derivative(x**2, half=5, order=2, derivative=1)
    assert np.isnan(out[:5]).all() and np.isnan(out[-5:]).all()
    np.testing.assert_allclose(out[5:-5], 2 * x[5:-5], rtol=1e-9)


def test_resample_puts_a_linear_calibration_on_whole_nanometres():
    pixels = np.arange(2048, dtype=np.float64)
    a = [340.0, 0.3]
    spectrum = 1000.0 + pixels  # the value is the pixel, so it reads back the inverse calibration
    x, values = zyrakusb.resample(spectrum, a, 400, 900, 10)
    np.testing.assert_array_equal(x, np.arange(400, 901, 10))
    np.testing.assert_allclose(values, 1000.0 + (x - 340.0) / 0.3, rtol=1e-6)


def test_resample_refuses_what_the_library_cannot_read():
    with pytest.raises(ValueError, match="at least 300"):
        zyrakusb.resample(np.ones(299), [340, 0.3], 400, 500)
    with pytest.raises(ValueError, match="step"):
        zyrakusb.resample(np.ones(2048), [340, 0.3], 400, 500, 0)
    with pytest.raises(ValueError, match="one-dimensional"):
        zyrakusb.smooth(np.ones((4, 100)))
