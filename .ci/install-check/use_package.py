"""The Python package as a user gets it from an installation: no variables, the simulated bench."""
import os

import numpy as np

import zyrakusb

assert "ZYRAK_LIBRARY" not in os.environ and "ZYRAK_DATA_DIR" not in os.environ
zyrakusb.use_simulator()
print("devices:", zyrakusb.devices())
with zyrakusb.Spectrometer() as s:
    s.integration_time_micros(50_000)
    s.averaging = 4
    nm, counts = s.spectrum()
print(f"{s.model} ({s.serial}): {counts.size} pixels, {nm[0]:.1f}-{nm[-1]:.1f} nm, "
      f"peak {counts.max():.0f} counts")
# The colour of the bench's tungsten light, with the installed colour table.
grid = np.arange(380, 781)
c = zyrakusb.color(380, 780, 1, np.interp(grid, nm, counts - 1000.0), mode="emission")
print(f"colour temperature {c['cct']:.0f} K, Ra {c['Ra']:.1f}")
assert abs(c["cct"] - 2856) < 20
