"""The exception that negative result codes become."""

# What a code means for every instrument function.
_COMMON = {
    -1: "no instrument, a failed read or a refused argument",
    -2: "value out of range or protected identity",
    -3: "selector out of range",
    -55: "channel outside 0..31",
    -99: "an ASCII exchange is already running",
}

# Functions whose codes mean something of their own.
_SPECIFIC = {
    "zyrakColorCal": {
        -1: "no instrument discovered",
        -2: "the spectrum is black (X + Y + Z is zero)",
        -3: "no white: no colour table (ColorVal.zrk; set ZYRAK_DATA_DIR) or no point inside 360..830 nm",
        -99: "fewer than two points on the grid",
    },
    "zyrakGetPower": {-99: "fewer than two points on the grid"},
    "zyrakGetPowerScotopic": {-99: "fewer than two points on the grid"},
    "zyrakPolyFit": {-1: "the fit has no unique solution (too few distinct x, or non-finite input)"},
    "zyrakDataExport": {-1: "refused: zero or negative step, fewer than 300 pixels or too many points"},
    "zyrakConvertDerivativeDouble": {-1: "refused arguments (window, polynomial or derivative order)"},
    "zyrakCreateProject": {
        -1: "cancelled",
        -2: "the file cannot be opened or written",
        -4: "the project has no models to save",
        -16: "not a project file",
    },
    "zyrakAddProject": {-2: "a model of that name exists (or the grid is unusable)"},
    "zyrakClassifyModel": {-2: "the sample's grid is unusable"},
    "zyrakUseSimulator": {-1: "the bench file cannot be used"},
    "zyrakReadEEPROMUSB": {
        -1: "the file could not be created",
        -2: "the instrument holds no parameter text",
        -3: "the parameter text is too long",
        -4: "the instrument stopped answering",
    },
}


class ZyrakError(RuntimeError):
    """A library function returned a negative result code."""

    def __init__(self, code, function):
        self.code = int(code)
        self.function = function
        meaning = _SPECIFIC.get(function, {}).get(self.code) or _COMMON.get(self.code, "failed")
        super().__init__(f"{function} returned {self.code}: {meaning}")


def check(code, function):
    """Return code, or raise ZyrakError when it is negative."""
    if code < 0:
        raise ZyrakError(code, function)
    return code
