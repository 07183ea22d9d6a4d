"""Which package and which library the tests (and users) get."""

import os

import pytest

import zyrakusb
from zyrakusb import _native

from conftest import INSTALLED, SOURCE


def test_the_library_is_the_one_asked_for_else_beside_the_package_else_the_linkers(monkeypatch, tmp_path):
    package = tmp_path / "zyrakusb"
    package.mkdir()
    monkeypatch.setattr(_native, "__file__", str(package / "_native.py"))
    monkeypatch.delenv("ZYRAK_LIBRARY", raising=False)
    assert _native.candidates()[0] == "libzyrakusb.so.0"
    (package / "libzyrakusb.so.0").write_bytes(b"")
    assert _native.candidates()[:2] == [str(package / "libzyrakusb.so.0"), "libzyrakusb.so.0"]
    # An explicit choice is tried alone: a wrong path fails instead of loading another copy.
    monkeypatch.setenv("ZYRAK_LIBRARY", "/elsewhere/libzyrakusb.so")
    assert _native.candidates() == ["/elsewhere/libzyrakusb.so"]


def test_the_package_under_test_is_the_one_meant():
    package = os.path.dirname(os.path.realpath(zyrakusb.__file__))
    if not INSTALLED:
        assert package == os.path.join(os.path.realpath(SOURCE), "python", "zyrakusb")
        return
    # Installed: the package, the library it loaded (through the link beside it) and
    # the colour table the library finds all come from the installation, with no
    # variable pointing there.
    prefix = os.path.realpath(INSTALLED) + os.sep
    assert "ZYRAK_LIBRARY" not in os.environ and "ZYRAK_DATA_DIR" not in os.environ
    assert package.startswith(prefix)
    _native.lib()
    assert _native.library_path() == os.path.join(os.path.dirname(zyrakusb.__file__), _native.SONAME)
    assert os.path.realpath(_native.library_path()).startswith(prefix)


@pytest.mark.skipif(not INSTALLED, reason="only an installation finds its colour table by itself")
def test_the_installed_library_finds_its_colour_table(bench):
    nm = list(range(380, 781, 5))
    c = zyrakusb.color(380, 780, 5, [100.0] * len(nm), mode="emission", illuminant="E", observer=2)
    assert c["xyz"][:2] == pytest.approx((1 / 3, 1 / 3), abs=2e-3)
