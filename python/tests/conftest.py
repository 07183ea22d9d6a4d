import os
import sys

import pytest

TESTS = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(TESTS))

# ZYRAK_TEST_INSTALLED names the prefix of an installation under test: the package
# then comes from PYTHONPATH (its site directory there), never from the tree.
INSTALLED = os.environ.get("ZYRAK_TEST_INSTALLED")
if not INSTALLED:
    sys.path.insert(0, os.path.join(SOURCE, "python"))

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


@pytest.fixture
def on_bench(tmp_path):
    """on_bench(text_or_path): switch to that simulated bench; the default bench comes back after the test."""
    def switch(bench):
        if "\n" in bench:
            path = tmp_path / "bench.ini"
            path.write_text(bench)
            bench = path
        zyrakusb.use_simulator(bench)
    yield switch
    zyrakusb.use_simulator()
