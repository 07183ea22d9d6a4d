#!/usr/bin/env python3
"""Writes docs/api.md from include/zyrakusb.h, so the reference says exactly
what the header says.

    make_api_doc.py HEADER OUT        write OUT
    make_api_doc.py HEADER OUT --check   exit 1 when OUT is not what HEADER gives
"""
import re
import sys

PREFACE = """# ZYRAKUSB API reference

Made from `include/zyrakusb.h` by `tools/apidoc/make_api_doc.py`; change the
header's comments, not this file.

All functions are declared in `include/zyrakusb.h` with `ZYRAK_API` and the `ZYRAK_CALL` calling
convention (`__stdcall` on 32-bit Windows, the platform default elsewhere).

Common rules:

- Instruments are addressed by channel 0..31, normally the last argument.
- Results are `int32_t` status codes unless the table says otherwise: 1 or LastStatus = success;
  a positive value = the quantity asked for; 0 = nothing done; -1 = no instrument, failed read
  or refused argument; -2 = value out of range or protected identity; -3 = selector out of range;
  -55 = channel outside 0..31; -99 = an ASCII exchange is already running.
- LastStatus is 1 until `zyrakGetExtStatus` reads an external status byte, that byte afterwards.
- Unless a row says otherwise, instrument functions run discovery on first use and can also
  return -1 (no instrument) and -55 (bad channel); these two codes are not repeated in every row.
- Buffers belong to the caller and must be as large as stated.
- Threads: calls on different channels may come from different threads. Reads on different
  channels run side by side; other instrument calls and the toolbox, colour and identification
  functions take turns over the library-wide tables; discovery, closing and the driver choice wait
  for every channel. The header's "Threads" paragraph says it in full.
- On Linux `SearchChannel`, `zyrakSaveData` and `zyrakSetFixBadPixel` are exported under their plain
  names (the 32-bit Windows library exports them only under decorated stdcall names).
"""

# Tables that are not declarations, placed after their section's table.
APPENDIX = {
    "Resampled export": """`ExportCoefficients` (144 bytes, the same layout on every platform):

| Offset | Field | Type | Meaning |
|---|---|---|---|
| 0 | `laserWavelength` | double | laser line in nm, 0 without a laser |
| 8 | `a[4]` | double | pixel to wavelength cubic |
| 40 | `b[4]` | double | wavelength to pixel cubic |
| 72 | `nRamanCoefs` | int32 | 1: use `r` and `s` for the Raman-shift axis |
| 76 | `reserved` | int32 | alignment |
| 80 | `r[4]` | double | pixel to Raman shift cubic |
| 112 | `s[4]` | double | Raman shift to pixel cubic |
""",
}

BANNER = re.compile(r"/\* =+ \*/\s*/\*\s*(.*?)\s*\*/\s*/\* =+ \*/", re.S)
ITEM = re.compile(
    r"(?:/\*(?P<doc>(?:(?!\*/).)*)\*/\s*)?"
    r"(?:ZYRAK_API\s+(?P<ret>[\w\s\*]+?)\s+ZYRAK_CALL\s+(?P<name>\w+)\s*\((?P<args>[^)]*)\)\s*;"
    r"|typedef\s+(?P<tret>[\w\s\*]+?)\s*\(ZYRAK_CALL\s*\*(?P<tname>\w+)\)\s*\((?P<targs>[^)]*)\)\s*;)",
    re.S)


def cell(text):
    text = " ".join(text.split())
    return text.replace("|", "\\|").replace("*", "\\*")


def code(text):
    return " ".join(text.split())


def render(header):
    parts = BANNER.split(header)
    # parts: [before, title1, body1, title2, body2, ...]
    out = [PREFACE.rstrip("\n")]
    functions = 0
    for title, body in zip(parts[1::2], parts[2::2]):
        rows = []
        for m in ITEM.finditer(body):
            doc = cell(m.group("doc") or "")
            if m.group("name"):
                args = code(m.group("args")) if m.group("args").strip() != "void" else "—"
                rows.append(f"| `{m.group('name')}` | `{m.group('ret').strip()}` | `{args}` | {doc} |"
                            if args != "—" else f"| `{m.group('name')}` | `{m.group('ret').strip()}` | — | {doc} |")
                functions += 1
            else:
                rows.append(f"| `{m.group('tname')}` (callback type) | `{m.group('tret').strip()}` | "
                            f"`{code(m.group('targs'))}` | {doc} |")
        if not rows:
            continue
        out.append(f"\n## {title}\n\n| Export | Returns | Arguments | What it does; results |\n|---|---|---|---|")
        out.extend(rows)
        if title in APPENDIX:
            out.append("\n" + APPENDIX[title].rstrip("\n"))
    out.append(f"\n{functions} functions in all.\n")
    return "\n".join(out)


def main(argv):
    if len(argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        text = render(f.read())
    if len(argv) == 4 and argv[3] == "--check":
        try:
            with open(argv[2], encoding="utf-8") as f:
                current = f.read()
        except OSError:
            current = ""
        if current != text:
            print(f"{argv[2]} is not what {argv[1]} gives: run tools/apidoc/make_api_doc.py "
                  f"{argv[1]} {argv[2]}", file=sys.stderr)
            return 1
        return 0
    with open(argv[2], "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
