"""Golden tests of what zyrak writes for people and programs to keep: the CSV
header block of `acquire`, its JSON, and the structure of the SVG pictures of
`plot` and `color --plot` (elements, groups and texts, not coordinates); the
PNG pictures are decoded and their size and ink checked.

Usage: golden.py PATH/TO/zyrak TESTS/CLI WORK_DIR [--update]
(ZYRAK_DATA_DIR must name the colour table's directory)."""
import json
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

zyrak, here, work = sys.argv[1:4]
here = os.path.abspath(here)
update = "--update" in sys.argv
sys.path.insert(0, os.path.join(here, os.pardir, "view"))
from png import read_png  # noqa: E402

golden = os.path.join(here, "golden")
failures = []


def run(*args):
    p = subprocess.run([zyrak, *args], capture_output=True, text=True, cwd=work, stdin=subprocess.DEVNULL)
    if p.returncode != 0:
        failures.append(f"zyrak {' '.join(args)}: exit {p.returncode}\n{p.stderr}")
    return p.stdout


def compare(name, text):
    path = os.path.join(golden, name)
    if update:
        with open(path, "w") as f:
            f.write(text)
        return
    with open(path) as f:
        expected = f.read()
    if text != expected:
        import difflib
        diff = "".join(difflib.unified_diff(expected.splitlines(True), text.splitlines(True), name, "now"))
        failures.append(f"{name} differs from the golden file:\n{diff}")


ISO = r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d"


def masked(text):
    """The volatile lines, checked here for their form and then masked."""
    date = re.search(r"^# date: (.*)$", text, re.M)
    if not date or not re.fullmatch(ISO, date.group(1)):
        failures.append(f"no ISO 8601 date-time in the header: {date.group(1) if date else None}")
    library = re.search(r"^# library: (.*)$", text, re.M)
    if not library or not re.fullmatch(r"zyrakusb \d+\.\d+\.\d+ \(reports [\d.]+\)", library.group(1)):
        failures.append(f"no library version in the header: {library.group(1) if library else None}")
    text = re.sub(r"^# date: .*$", "# date: DATE", text, flags=re.M)
    return re.sub(r"^# library: .*$", "# library: VERSION", text, flags=re.M)


# --- acquire: the header block and the first rows -------------------------------
csv = run("--sim", "acquire", "--time", "10", "--count", "2", "--boxcar", "2")
lines = csv.splitlines()
head = [l for l in lines if l.startswith("#")]
body = [l for l in lines if not l.startswith("#")]
compare("acquire_header.txt", masked("\n".join(head + body[:1])) + "\n")
if len(body) != 2049 or not body[1].startswith("340,") or not body[-1].startswith("954.1,") \
        or not body[-1].endswith(",2047"):
    failures.append(f"acquire: 2048 rows from 340 to 954.1 nm with the pixel kept, got {body[1:2]} .. {body[-1:]}")

# --- acquire --json: the keys, the settings, the shapes ----------------------------
doc = json.loads(run("--sim", "acquire", "--json", "--time", "10", "--dark", "extrapolate", "--as", "dark-corrected"))
if "values" in doc and "wavelength_nm" in doc:
    if not (len(doc["values"]) == len(doc["wavelength_nm"]) == 2048):
        failures.append("acquire --json: a value and a wavelength per pixel")
    light = sorted(doc["values"])
    if not (-40 < light[0] < 40 and light[-1] > 1000):
        failures.append(f"acquire --json: dark-corrected counts from about 0, got {light[0]} .. {light[-1]}")
    doc["values"] = f"{len(doc['values'])} numbers"
    doc["wavelength_nm"] = f"{len(doc['wavelength_nm'])} numbers"
doc["date"] = "DATE" if re.fullmatch(ISO, doc.get("date", "")) else doc.get("date")
doc["library"] = "VERSION" if doc.get("library", "").startswith("zyrakusb ") else doc.get("library")
compare("acquire.json", json.dumps(doc, indent=2) + "\n")


# --- SVG structure ----------------------------------------------------------------
def structure(path):
    """One line per element: its nesting, tag, id and class, and its text;
    runs of identical lines are counted instead of repeated."""
    out = []

    def walk(e, depth):
        tag = e.tag.split("}")[1]
        name = "  " * depth + tag + (f"#{e.get('id')}" if e.get("id") else "") + \
            (f".{e.get('class')}" if e.get("class") else "")
        text = (e.text or "").strip()
        out.append(name + (f" '{text}'" if text else ""))
        for child in e:
            walk(child, depth + 1)

    walk(ET.parse(path).getroot(), 0)
    counted = []
    for line in out:
        if counted and counted[-1][0] == line:
            counted[-1][1] += 1
        else:
            counted.append([line, 1])
    return "".join(f"{l}{f' x{n}' if n > 1 else ''}\n" for l, n in counted)


lamp = os.path.join(golden, "lamp_counts.csv")
run("plot", lamp, "--out", "lamp.svg")
compare("plot_structure.txt", structure(os.path.join(work, "lamp.svg")))
run("--sim", "color", os.path.join(here, os.pardir, "color", "illuminant_a_5nm.csv"), "--plot", "cie.svg")
compare("color_plot_structure.txt", structure(os.path.join(work, "cie.svg")))

# --- PNG: decoded, its size and its ink ---------------------------------------------
for args, size in [(["plot", lamp, "--out", "lamp.png"], (960, 540)),
                   (["--sim", "color", os.path.join(here, os.pardir, "color", "illuminant_a_5nm.csv"),
                     "--plot", "cie.png"], (760, 820))]:
    run(*args)
    with open(os.path.join(work, args[-1]), "rb") as f:
        width, height, channels, rows = read_png(f.read())
    ink = sum(1 for row in rows for x in range(width) if row[x * channels] < 128)
    if (width, height) != size or ink < 2000:
        failures.append(f"{args[-1]}: {width} x {height} with {ink} dark pixels, expected {size} and a drawing")

print("\n".join(failures) if failures else "golden files: all as kept")
sys.exit(1 if failures else 0)
