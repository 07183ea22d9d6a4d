import numpy as np
import pytest

from zyrakusb import processing as p


def test_boxcar_is_a_moving_mean_whose_window_shrinks_at_the_ends():
    values = np.array([0.0, 3.0, 6.0, 9.0, 30.0])
    out = p.boxcar(values, 1)
    np.testing.assert_allclose(out, [1.5, 3.0, 6.0, 15.0, 19.5])
    np.testing.assert_array_equal(p.boxcar(values, 0), values)
    wide = p.boxcar(values, 10)  # wider than the array: every point is the mean of all
    np.testing.assert_allclose(wide, np.full(5, values.mean()))
    with pytest.raises(ValueError):
        p.boxcar(values, 1.5)
    with pytest.raises(ValueError):
        p.boxcar(values.reshape(5, 1), 1)


def test_boxcar_matches_a_plain_loop_on_noise():
    rng = np.random.default_rng(3)
    values = rng.normal(1000, 4, 300)
    half = 4
    expected = [values[max(0, i - half):i + half + 1].mean() for i in range(values.size)]
    np.testing.assert_allclose(p.boxcar(values, half), expected, rtol=1e-12)


@pytest.mark.parametrize("quantity, expected", [
    (p.transmittance, [50.0, 100.0, np.nan, np.nan, 0.0]),
    (p.reflectance, [50.0, 100.0, np.nan, np.nan, 0.0]),
    (p.absorbance, [np.log10(2.0), 0.0, np.nan, np.nan, np.nan]),
])
def test_ratios_to_the_reference(quantity, expected):
    dark = np.array([100.0, 100, 100, 100, 100])
    reference = np.array([300.0, 300, 100, 50, 300])   # no light above the dark in 2 and 3
    sample = np.array([200.0, 300, 150, 150, 100])      # 4: no light from the sample
    np.testing.assert_allclose(quantity(sample, dark, reference), expected, equal_nan=True)


def test_dark_corrected_and_length_checks():
    np.testing.assert_array_equal(p.dark_corrected([5, 7, 9], [1, 1, 2]), [4.0, 6.0, 7.0])
    with pytest.raises(ValueError, match="differ in length"):
        p.dark_corrected([1, 2, 3], [1, 2])
    with pytest.raises(ValueError, match="differ in length"):
        p.transmittance([1, 2], [1, 2], [1, 2, 3])
