"""The exceptions: negative result codes of the library, and the package's own refusals.

Every exception is a ZyrakError; its class says the cause:

* NoInstrumentError: nothing to talk to (no instrument found, none on that
  channel, no instrument with that serial number);
* BadChannelError: a channel outside 0..31 (also a ValueError);
* NoAnswerError: the instrument did not answer (a read that failed every attempt,
  a query without an answer, a parameter text that stopped coming);
* RefusedArgumentError: an argument the library or the instrument cannot take,
  or that contradicts what the instrument says about itself (also a ValueError);
* NotReadyError: the channel is not readied (its pixel count is not known);
* ClosedError: the Spectrometer was closed.
"""


class ZyrakError(RuntimeError):
    """A library function returned a negative result code, or the package refused a call.

    .code is the library's result code (None for the package's own refusals) and
    .function the library function (or the package method) that failed."""

    def __init__(self, code, function, detail=None):
        self.code = None if code is None else int(code)
        self.function = function
        if detail is None:
            detail = meaning(self.code, function)
        if self.code is None:
            super().__init__(f"{function}: {detail}")
        else:
            super().__init__(f"{function} returned {self.code}: {detail}")


class NoInstrumentError(ZyrakError):
    """No instrument: none found, none on the channel, none with the serial number asked for."""


class BadChannelError(ZyrakError, ValueError):
    """A channel number outside 0..31."""


class NoAnswerError(ZyrakError):
    """The instrument did not answer (read failed on every attempt, query unanswered, time-out)."""


class RefusedArgumentError(ZyrakError, ValueError):
    """An argument refused by the library, or one that contradicts the instrument."""


class NotReadyError(ZyrakError):
    """The channel is not readied: call ready(pixels, input_mode) first."""


class ClosedError(ZyrakError):
    """The Spectrometer was closed; open a new one."""


# What a code means, and which exception it becomes, for every instrument function.
_COMMON = {
    -1: (NoInstrumentError, "no instrument, a failed read or a refused argument"),
    -2: (RefusedArgumentError, "value out of range or protected identity"),
    -3: (RefusedArgumentError, "selector out of range"),
    -55: (BadChannelError, "channel outside 0..31"),
    -99: (ZyrakError, "an ASCII exchange is already running"),
}

# Functions whose codes mean something of their own.
_NO_ANSWER = (NoAnswerError, "the instrument did not answer")
_SPECIFIC = {
    "zyrakTestUSB": {
        -1: (NoInstrumentError, "no instrument on this channel"),
        -2: (RefusedArgumentError, "pixel count outside 1..4194304"),
    },
    "zyrakDataReadUSB": {-1: (NoAnswerError, "no spectrum came: the read failed on every attempt")},
    "zyrakGetTimeUSB": {-1: _NO_ANSWER},
    "zyrakColorCal": {
        -1: (NoInstrumentError, "no instrument discovered"),
        -2: (RefusedArgumentError, "the spectrum is black (X + Y + Z is zero)"),
        -3: (ZyrakError, "no white: no colour table (ColorVal.zrk; set ZYRAK_DATA_DIR) or no point inside 360..830 nm"),
        -99: (RefusedArgumentError, "fewer than two points on the grid"),
    },
    "zyrakGetPower": {-99: (RefusedArgumentError, "fewer than two points on the grid")},
    "zyrakGetPowerScotopic": {-99: (RefusedArgumentError, "fewer than two points on the grid")},
    "zyrakPolyFit": {
        -1: (RefusedArgumentError, "the fit has no unique solution (too few distinct x, or non-finite input)"),
    },
    "zyrakDataExport": {
        -1: (RefusedArgumentError, "refused: zero or negative step, fewer than 300 pixels or too many points"),
    },
    "zyrakConvertDerivativeDouble": {
        -1: (RefusedArgumentError, "refused arguments (window, polynomial or derivative order)"),
    },
    "zyrakSmoothingUSB": {-1: (RefusedArgumentError, "refused arguments (method or parameter)")},
    "zyrakCreateProject": {
        -1: (ZyrakError, "cancelled"),
        -2: (ZyrakError, "the file cannot be opened or written"),
        -4: (ZyrakError, "the project has no models to save"),
        -16: (ZyrakError, "not a project file"),
    },
    "zyrakAddProject": {-2: (RefusedArgumentError, "a model of that name exists (or the grid is unusable)")},
    "zyrakClassifyModel": {-2: (RefusedArgumentError, "the sample's grid is unusable")},
    "zyrakUseSimulator": {-1: (RefusedArgumentError, "the bench file cannot be used")},
    "zyrakReadEEPROMUSB": {
        -1: (ZyrakError, "the file could not be created"),
        -2: (ZyrakError, "the instrument holds no parameter text"),
        -3: (ZyrakError, "the parameter text is too long"),
        -4: (NoAnswerError, "the instrument stopped answering"),
    },
}


def _entry(code, function):
    return _SPECIFIC.get(function, {}).get(code) or _COMMON.get(code, (ZyrakError, "failed"))


def meaning(code, function):
    """What result code `code` of `function` means, in words."""
    return "failed" if code is None else _entry(code, function)[1]


def error_for(code, function):
    """The exception (of the class that names the cause) for a negative code of function."""
    cls = _entry(int(code), function)[0]
    return cls(code, function)


def check(code, function):
    """Return code, or raise the exception for it when it is negative."""
    if code < 0:
        raise error_for(code, function)
    return code
