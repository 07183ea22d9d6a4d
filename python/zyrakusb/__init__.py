"""Python binding of the ZYRAKUSB spectrometer library (ctypes, numpy arrays).

The shared library is loaded on first use: $ZYRAK_LIBRARY when set, else the one
installed beside this package, else libzyrakusb.so.0 through the run-time linker.
"""

__version__ = "0.1.0"

from .color import color
from .errors import (BadChannelError, ClosedError, NoAnswerError, NoInstrumentError, NotReadyError,
                     RefusedArgumentError, ZyrakError)
from .ident import Project
from .instrument import Coefficients, Device, Spectrometer, devices, use_simulator, use_usb
from .messages import set_message_handler
from .toolbox import derivative, poly_calc, poly_fit, resample, smooth

__all__ = [
    "BadChannelError", "ClosedError", "Coefficients", "Device", "NoAnswerError", "NoInstrumentError",
    "NotReadyError", "Project", "RefusedArgumentError", "Spectrometer", "ZyrakError",
    "color", "derivative", "devices", "poly_calc", "poly_fit", "resample",
    "set_message_handler", "smooth", "use_simulator", "use_usb",
]
