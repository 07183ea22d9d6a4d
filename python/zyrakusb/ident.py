"""Material identification: the library's project of named reference spectra (models)."""

import ctypes

from . import _native
from ._arrays import doubles, encode, path_bytes, ptr, text
from .errors import check

NAME_SIZE = 80  # bytes per name in the library, NUL included


def grid_points(start, end, step):
    """How many values the library reads for a grid: (end - start) / step, truncated."""
    if step == 0:
        raise ValueError("step must not be zero")
    n = (end - start) / step
    if not 0 <= n <= 1 << 24:
        raise ValueError(f"the grid {start}..{end} every {step} has {n} points")
    return int(n)


def _grid(start, end, step, data):
    values = doubles(data, "data")
    n = grid_points(start, end, step)
    if values.size != n:
        # The library reads (end - start) / step values: the point at end is not part of it.
        raise ValueError(f"the grid {start}..{end} every {step} holds {n} values; data has {values.size}")
    return values, ctypes.c_double(start), ctypes.c_double(end), ctypes.c_double(step)


def _name(name):
    return encode(name, "name", limit=NAME_SIZE - 1)


class Project:
    """The library keeps one project per process: a Project is a handle on it.

    Project.create(name) starts a new, empty project and Project.load(path) replaces
    the current one, so earlier handles then see the new project."""

    def __init__(self):
        raise TypeError("use Project.create(name) or Project.load(path)")

    @classmethod
    def _handle(cls):
        return object.__new__(cls)

    @staticmethod
    def _call(mode, buffer):
        m = ctypes.c_int32(mode)
        return check(_native.lib().zyrakCreateProject(ctypes.byref(m), buffer), "zyrakCreateProject")

    @classmethod
    def create(cls, name):
        """A new empty project named name (at most 79 characters)."""
        buffer = ctypes.create_string_buffer(_name(name), NAME_SIZE)
        cls._call(1, buffer)
        project = cls._handle()
        project.name = text(buffer)
        return project

    @classmethod
    def load(cls, path):
        """The project stored in the file at path."""
        raw = path_bytes(path)
        # The library writes the project's name (80 bytes) back into the same buffer.
        buffer = ctypes.create_string_buffer(raw, max(len(raw) + 1, NAME_SIZE))
        cls._call(2, buffer)
        project = cls._handle()
        project.name = text(buffer)
        return project

    def save(self, path):
        """Write the project to path (it must hold at least one model)."""
        raw = path_bytes(path)
        self._call(4, ctypes.create_string_buffer(raw, max(len(raw) + 1, NAME_SIZE)))

    def add(self, name, start, end, step, data, tag=0, replace=False):
        """Add the model name sampled start, start + step, ... (before end); returns the model count."""
        values, s, e, st = _grid(start, end, step, data)
        t = ctypes.c_int32(tag)
        return check(_native.lib().zyrakAddProject(_name(name), ctypes.byref(s), ctypes.byref(e), ctypes.byref(st),
                                                   ctypes.byref(t), ptr(values), 1 if replace else 0),
                     "zyrakAddProject")

    def models(self):
        """The model names in project order."""
        lib = _native.lib()
        n = lib.zyrakGetModelNo()
        if n <= 0:
            return []
        names = ctypes.create_string_buffer(NAME_SIZE * n)
        count = ctypes.c_int32(0)
        check(lib.zyrakGetModelName(names, ctypes.byref(count)), "zyrakGetModelName")
        raw = names.raw
        return [raw[k * NAME_SIZE:(k + 1) * NAME_SIZE].split(b"\0", 1)[0].decode("latin-1")
                for k in range(min(n, count.value))]

    def __len__(self):
        return max(_native.lib().zyrakGetModelNo(), 0)

    def classify(self, start, end, step, data, method=1, preprocess=0, tag=0):
        """The model closest to the sample: (name, score). A lower score is a closer match.

        method 1..64 selects the measure, preprocess 0, 2 (smooth), 4 (first) or 8 (second
        derivative). Like colour, comparison needs an instrument discovered; without one
        every score is -100."""
        values, s, e, st = _grid(start, end, step, data)
        m, p, t = ctypes.c_int32(method), ctypes.c_int32(preprocess), ctypes.c_int32(tag)
        score = ctypes.c_double(0.0)
        best = ctypes.create_string_buffer(NAME_SIZE)
        code = _native.lib().zyrakClassifyModel(ctypes.byref(m), ctypes.byref(p), ctypes.byref(s), ctypes.byref(e),
                                                ctypes.byref(st), ctypes.byref(t), ptr(values),
                                                ctypes.byref(score), best)
        check(code, "zyrakClassifyModel")
        return text(best), score.value
