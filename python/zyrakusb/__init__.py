"""Python binding of the ZYRAKUSB spectrometer library (ctypes, numpy arrays).

The shared library is loaded on first use from $ZYRAK_LIBRARY, else as
libzyrakusb.so.0 from the loader's search path.
"""

from .color import color
from .errors import ZyrakError
from .ident import Project
from .instrument import Coefficients, Device, Spectrometer, devices, use_simulator, use_usb
from .messages import set_message_handler
from .toolbox import derivative, poly_calc, poly_fit, resample, smooth

__all__ = [
    "Coefficients", "Device", "Project", "Spectrometer", "ZyrakError",
    "color", "derivative", "devices", "poly_calc", "poly_fit", "resample",
    "set_message_handler", "smooth", "use_simulator", "use_usb",
]
