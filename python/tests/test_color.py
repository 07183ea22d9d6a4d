import numpy as np
import pytest

import zyrakusb
from zyrakusb import ZyrakError


def illuminant_a(nm):
    """CIE illuminant A, relative spectral power (CIE 15: c2 = 1.435e7 nm K, T = 2848 K)."""
    c = 1.435e7 / 2848.0
    return 100.0 * (560.0 / nm) ** 5 * np.expm1(c / 560.0) / np.expm1(c / nm)


def test_illuminant_a_is_a_2856_kelvin_source(bench):
    nm = np.arange(380, 781, 5, dtype=np.float64)
    c = zyrakusb.color(380, 780, 5, illuminant_a(nm), mode="emission", illuminant="A", observer=2)
    assert c["cct"] == pytest.approx(2856, abs=5)
    assert c["xyz"][:2] == pytest.approx((0.4476, 0.4074), abs=5e-4)
    assert c["Ra"] > 99
    assert len(c["Ri"]) == 14
    assert c["peak"] == 780  # the filament's power still rises at the end of the visible
    assert c["photometric"] > 0 and c["radiometric"] == pytest.approx(illuminant_a(nm).sum(), rel=1e-9)


@pytest.mark.parametrize("start,end,step,values,code", [
    (500, 500, 5, [1.0], -99),            # one point is no grid
    (380, 780, 5, np.zeros(81), -2),      # black
])
def test_colour_refusals_carry_their_meaning(bench, start, end, step, values, code):
    with pytest.raises(ZyrakError) as err:
        zyrakusb.color(start, end, step, values)
    assert (err.value.code, err.value.function) == (code, "zyrakColorCal")


def test_colour_checks_the_length_before_the_call(bench):
    with pytest.raises(ValueError, match="81 points"):
        zyrakusb.color(380, 780, 5, np.ones(80))
    with pytest.raises(ValueError, match="illuminant"):
        zyrakusb.color(380, 780, 5, np.ones(81), illuminant="F2")
    with pytest.raises(ValueError, match="observer"):
        zyrakusb.color(380, 780, 5, np.ones(81), observer=5)
