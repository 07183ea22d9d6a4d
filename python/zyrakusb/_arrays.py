"""Turning caller data into arrays the library can safely read or write."""

import ctypes
import os

import numpy as np


def doubles(values, name, min_length=1):
    """A C-contiguous float64 copy-or-view of values, one-dimensional, long enough."""
    a = np.ascontiguousarray(values, dtype=np.float64)
    if a.ndim != 1:
        raise ValueError(f"{name} must be one-dimensional (got shape {a.shape})")
    if a.size < min_length:
        raise ValueError(f"{name} needs at least {min_length} values (got {a.size})")
    return a


def count32(n, name):
    """n as a count the C interface can carry (1 .. 2**31 - 1)."""
    if n < 1 or n > 0x7FFFFFFF:
        raise ValueError(f"{name} must hold 1 .. 2147483647 values (got {n})")
    return int(n)


def whole32(value, name):
    """value as a whole number the C interface's int32_t carries."""
    if int(value) != value or not -0x80000000 <= value <= 0x7FFFFFFF:
        raise ValueError(f"{name} must be a whole number that fits 32 bits (got {value})")
    return int(value)


def ptr(array, ctype=ctypes.c_double):
    """Pointer to the first element of a C-contiguous array of the matching dtype."""
    assert array.flags["C_CONTIGUOUS"] and array.itemsize == ctypes.sizeof(ctype)
    return array.ctypes.data_as(ctypes.POINTER(ctype))


def text(buffer):
    """The NUL-terminated text in a ctypes char buffer."""
    return buffer.raw.split(b"\0", 1)[0].decode("latin-1")


def path_bytes(path, name="path"):
    """A file system path as the bytes the C library opens (any name the OS allows)."""
    b = os.fsencode(path)
    if b"\0" in b:
        raise ValueError(f"{name} must not contain NUL characters")
    return b


def encode(s, name, limit=None):
    """A str or bytes argument as bytes without embedded NULs."""
    b = s.encode("latin-1") if isinstance(s, str) else bytes(s)
    if b"\0" in b:
        raise ValueError(f"{name} must not contain NUL characters")
    if limit is not None and len(b) > limit:
        raise ValueError(f"{name} is longer than {limit} characters")
    return b


def choice(value, table, name):
    """A selector given by name (looked up in table) or as the library's number."""
    if isinstance(value, str):
        if value not in table:
            raise ValueError(f"{name} must be one of {sorted(table)} (got {value!r})")
        return table[value]
    return int(value)
