import pytest

import zyrakusb
from zyrakusb import ZyrakError


@pytest.mark.parametrize("code,function,meaning", [
    (-55, "zyrakDataReadUSB", "channel outside 0..31"),
    (-3, "zyrakColorCal", "ColorVal.zrk"),
    (-16, "zyrakCreateProject", "not a project file"),
    (-7, "zyrakTestUSB", "failed"),
])
def test_codes_become_exceptions_with_a_meaning(code, function, meaning):
    err = ZyrakError(code, function)
    assert (err.code, err.function) == (code, function)
    assert str(err).startswith(f"{function} returned {code}: ") and meaning in str(err)


def test_unusable_bench_is_reported_and_the_default_bench_comes_back(tmp_path):
    bad = tmp_path / "bench.ini"
    bad.write_text("[instrument]\ncolour = red\n")
    with pytest.raises(ZyrakError) as err:
        zyrakusb.use_simulator(bad)
    assert (err.value.code, err.value.function) == (-1, "zyrakUseSimulator")
    zyrakusb.use_simulator()
    assert len(zyrakusb.devices()) == 1
