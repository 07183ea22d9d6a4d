import pytest

import zyrakusb
from zyrakusb import (BadChannelError, NoAnswerError, NoInstrumentError, RefusedArgumentError, ZyrakError,
                      errors)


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


@pytest.mark.parametrize("code,function,cls", [
    (-55, "zyrakGetTimeUSB", BadChannelError),
    (-1, "zyrakTestUSB", NoInstrumentError),
    (-1, "zyrakColorCal", NoInstrumentError),
    (-1, "zyrakDataReadUSB", NoAnswerError),
    (-1, "zyrakGetTimeUSB", NoAnswerError),
    (-4, "zyrakReadEEPROMUSB", NoAnswerError),
    (-2, "zyrakTestUSB", RefusedArgumentError),
    (-3, "zyrakSetTimeUSB", RefusedArgumentError),
    (-1, "zyrakPolyFit", RefusedArgumentError),
    (-1, "zyrakUseSimulator", RefusedArgumentError),
    (-16, "zyrakCreateProject", ZyrakError),
    (-99, "zyrakSetTimeUSB", ZyrakError),
])
def test_each_cause_has_its_own_exception(code, function, cls):
    with pytest.raises(cls) as err:
        errors.check(code, function)
    assert type(err.value) is cls and (err.value.code, err.value.function) == (code, function)
    # Argument and channel refusals are ValueErrors too, as they were before they had classes.
    assert isinstance(err.value, ValueError) == (cls in (BadChannelError, RefusedArgumentError))
    assert errors.check(0, function) == 0 and errors.check(7, function) == 7


def test_unusable_bench_is_reported_and_the_default_bench_comes_back(tmp_path):
    bad = tmp_path / "bench.ini"
    bad.write_text("[instrument]\ncolour = red\n")
    with pytest.raises(RefusedArgumentError) as err:
        zyrakusb.use_simulator(bad)
    assert (err.value.code, err.value.function) == (-1, "zyrakUseSimulator")
    zyrakusb.use_simulator()
    assert len(zyrakusb.devices()) == 1
