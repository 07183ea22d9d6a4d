"""The --json output of every command that has it parses, and carries the keys
docs/cli.md lists. Usage: json_shapes.py PATH/TO/zyrak TESTS/CLI SOURCE_DIR
(ZYRAK_DATA_DIR must name the colour table's directory)."""
import json
import os
import subprocess
import sys
import tempfile

zyrak, here, source = sys.argv[1:4]
three = os.path.join(source, "tools/benches/three.ini")
lamp = os.path.join(source, "tests/color/illuminant_a_5nm.csv")
failures = []


def json_of(args, exit_code=0, cwd=None):
    p = subprocess.run([zyrak, *args], capture_output=True, text=True, cwd=cwd, stdin=subprocess.DEVNULL)
    if p.returncode != exit_code:
        failures.append(f"zyrak {' '.join(args)}: exit {p.returncode}, expected {exit_code}\n{p.stderr}")
        return None
    try:
        return json.loads(p.stdout)
    except json.JSONDecodeError as e:
        failures.append(f"zyrak {' '.join(args)}: not JSON ({e}):\n{p.stdout}")
        return None


def keys(what, value, expected):
    if value is None:
        return False
    if list(value.keys()) != expected:
        failures.append(f"{what}: keys {list(value.keys())}, expected {expected}")
        return False
    return True


def check(what, condition):
    if not condition:
        failures.append(what)


INSTRUMENT = ["channel", "vendor", "product", "usbtype", "name"]
d = json_of(["--sim=" + three, "list", "--json"])
if keys("list", d, ["instruments"]):
    check("list: two instruments of the demo bench", len(d["instruments"]) == 2)
    for i in d["instruments"]:
        keys("list instrument", i, INSTRUMENT)
    check("list: vendor and product are numbers", d["instruments"][1]["vendor"] == 0x7A2E
          and d["instruments"][1]["product"] == 0x2EC3 and d["instruments"][1]["usbtype"] == 2)
d = json_of(["--sim=" + os.path.join(here, "not_ours.ini"), "list", "--json"], exit_code=3)
check("list on an empty bench: an empty list", d == {"instruments": []})

d = json_of(["--sim", "acquire", "--json", "--count", "2", "--time", "10"])
ACQUIRE = ["channel", "time_ms", "count", "trigger", "mode", "pixels", "values", "wavelength_nm", "quantity", "unit",
           "instrument", "serial", "dialect", "detector_pixels", "dark", "reference", "boxcar", "coefficients", "date",
           "library"]
if keys("acquire", d, ACQUIRE):
    check("acquire: a value per pixel", d["pixels"] == 2048 and len(d["values"]) == 2048)
    check("acquire: the settings", d["count"] == 2 and d["time_ms"] == 10 and d["trigger"] is False)
    check("acquire: light above the dark level", max(d["values"]) > 1000)
    check("acquire: wavelengths from the instrument's coefficients",
          d["wavelength_nm"][0] == 340 and abs(d["wavelength_nm"][-1] - 954.1) < 1e-9)

d = json_of(["--sim", "eeprom", "coeff", "--json"])
if keys("eeprom coeff", d, ["channel", "a", "b"]):
    check("eeprom coeff: the bench's coefficients", d["a"] == [340, 0.3, 0, 0] and len(d["b"]) == 4)

COLOR = ["file", "mode", "illuminant", "observer", "start", "end", "step", "XYZ", "xyz", "uv1976", "Lab", "Luv",
         "LCh", "HunterLab", "cct", "Ra", "Ri", "peak", "fwhm", "dominant", "purity", "radiometric", "photometric",
         "scotopic"]
d = json_of(["--sim", "color", lamp, "--json"])
if keys("color", d, COLOR):
    check("color: illuminant A at 2856 K", abs(d["cct"] - 2856) < 2 and abs(d["xyz"][0] - 0.4476) < 1e-3)
    check("color: fourteen special indices", len(d["Ri"]) == 14)
    check("color: the grid", (d["start"], d["end"], d["step"], d["observer"]) == (380, 780, 5, 2))

with tempfile.TemporaryDirectory() as work:
    a, b, sample = (os.path.join(here, n) for n in ("model_a.csv", "model_b.csv", "sample.csv"))
    subprocess.run([zyrak, "identify", "project", "new", "lib.zrk", "Minerals", a, b], cwd=work, check=True)
    subprocess.run([zyrak, "identify", "calibrate", a, a], cwd=work, check=True, capture_output=True)
    d = json_of(["--sim", "identify", "classify", sample, "--project", "lib.zrk", "--json"], cwd=work)
    if keys("classify --project", d, ["sample", "project", "method", "preprocess", "best", "models"]):
        keys("classify best", d["best"], ["name", "score"])
        check("classify: the best model", d["best"]["name"] == "model_a")
        check("classify: a score per model", [m["name"] for m in d["models"]] == ["model_a", "model_b"])
        check("classify: the best score is its model's", abs(d["models"][0]["score"] - d["best"]["score"]) < 1e-9)
    d = json_of(["identify", "classify", sample, "--calibration", "--json"], cwd=work)
    if keys("classify --calibration", d, ["sample", "calibration", "method", "threshold", "match", "score"]):
        check("classify --calibration: the sample matches", d["match"] is True and d["score"] < d["threshold"])

print("\n".join(failures) if failures else "JSON shapes: all as documented")
sys.exit(1 if failures else 0)
