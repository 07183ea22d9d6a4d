"""The hand-written ctypes signatures must say what the public header says."""

import ctypes
import os
import re

import pytest

from zyrakusb import _native

from conftest import INSTALLED, SOURCE

# The installed header when an installation is under test.
HEADER = os.path.join(INSTALLED or SOURCE, "include", "zyrakusb.h")

SCALARS = {
    "int32_t": ctypes.c_int32, "uint32_t": ctypes.c_uint32, "uint16_t": ctypes.c_uint16,
    "uint8_t": ctypes.c_uint8, "double": ctypes.c_double, "void": None,
}


def ctype_of(decl):
    """The ctypes type of one C parameter or result declaration (name dropped)."""
    decl = decl.replace("const ", "").strip()
    m = re.match(r"^(\w+)\s*(\**)", decl)
    base, stars = m.group(1), len(m.group(2))
    if base == "char" and stars == 1:
        return ctypes.c_char_p
    if base == "ZyrakMessageHandler":
        return _native.MESSAGE_HANDLER
    t = SCALARS[base]
    for _ in range(stars):
        t = ctypes.POINTER(t)
    return t


def header_declarations():
    with open(HEADER) as f:
        source = f.read()
    found = {}
    for m in re.finditer(r"^ZYRAK_API\s+(.+?)\s+ZYRAK_CALL\s+(\w+)\((.*?)\);", source, re.S | re.M):
        result, name, params = m.groups()
        if name not in WRAPPED:
            continue
        args = [] if params.strip() == "void" else [ctype_of(p) for p in params.split(",")]
        found[name] = (ctype_of(result), args)
    return found


WRAPPED = {name: sig for family in _native.FAMILIES for name, sig in family.items()}
DECLARED = header_declarations()


@pytest.mark.parametrize("name", sorted(WRAPPED))
def test_signature_matches_header(name):
    assert name in DECLARED, f"{name} is not declared in zyrakusb.h"
    restype, argtypes = WRAPPED[name]
    want_res, want_args = DECLARED[name]
    assert restype == want_res
    assert [t.__name__ for t in argtypes] == [t.__name__ for t in want_args]
    # The loaded library really exports it.
    assert hasattr(_native.lib(), name)
