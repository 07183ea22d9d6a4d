import json
import os
import subprocess
import sys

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




# Run in a fresh process: once a calculation has read the table, the library
# keeps using it when the file goes away.
MISSING_TABLE = """
import json, sys, numpy as np, zyrakusb
zyrakusb.use_simulator()
zyrakusb.devices()
seen = []
zyrakusb.set_message_handler(lambda text, caption, kind: seen.append(text) or True)
errors = []
for _ in range(2):  # the second time through the caller's handler, put back after the first
    try:
        zyrakusb.color(380, 780, 5, np.full(81, 50.0), mode=sys.argv[1])
    except zyrakusb.ZyrakError as err:
        errors.append([err.code, err.function, str(err)])
print(json.dumps({"errors": errors, "seen": seen}))
"""


@pytest.mark.parametrize("mode,code", [("emission", -2), ("reflectance", -3)])
def test_a_missing_colour_table_is_named_not_called_a_black_spectrum(tmp_path, mode, code):
    # Nothing in the current directory or ZYRAK_DATA_DIR; an installed library
    # still finds the table of its own installation, which leaves nothing to test.
    env = dict(os.environ, ZYRAK_DATA_DIR=str(tmp_path),
               PYTHONPATH=os.path.dirname(os.path.dirname(os.path.abspath(zyrakusb.__file__))))
    run = subprocess.run([sys.executable, "-c", MISSING_TABLE, mode], cwd=tmp_path, env=env,
                         capture_output=True, text=True, check=True)
    result = json.loads(run.stdout)
    if not result["errors"]:
        pytest.skip("the library finds the colour table of its installation")
    assert [e[:2] for e in result["errors"]] == [[code, "zyrakColorCal"]] * 2
    assert all("no colour table: ColorVal.zrk" in e[2] and "black" not in e[2] for e in result["errors"])
    assert result["seen"] == ["Can not open ColorVal.zrk file!"] * 2
