import os
import sys

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), os.pardir))

import zyrakusb  # noqa: E402
from zyrakusb import _native  # noqa: E402


def pytest_collection_modifyitems(config, items):
    try:
        _native.lib()
    except OSError as exc:
        skip = pytest.mark.skip(reason=f"no ZYRAKUSB library to test ({exc}); set ZYRAK_LIBRARY")
        for item in items:
            item.add_marker(skip)


@pytest.fixture(scope="session")
def bench():
    """The default simulated bench, discovered (colour and comparison need an instrument)."""
    zyrakusb.use_simulator()
    found = zyrakusb.devices()
    assert found, "the default bench has an instrument"
    return found


@pytest.fixture(scope="module")
def spectrometer(bench):
    # The bench instrument speaks USB 3, whose frames the host converts in input mode 1.
    with zyrakusb.Spectrometer(0) as s:
        s.ready(2048, 1)
        s.integration_time = 2  # the simulator exposes on the real clock
        yield s
