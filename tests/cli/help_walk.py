"""Every command and sub-command of zyrak answers --help with exit 0 and its
own usage line, and `zyrak help CMD...` prints the same text. The commands are
found by walking the help itself, so a new command is covered as it comes.
Usage: help_walk.py PATH/TO/zyrak"""
import subprocess
import sys

zyrak = sys.argv[1]


def run(*args):
    p = subprocess.run([zyrak, *args], capture_output=True, text=True, stdin=subprocess.DEVNULL)
    return p.returncode, p.stdout, p.stderr


def subcommands(help_text):
    names, inside = [], False
    for line in help_text.splitlines():
        if line.startswith("Subcommands:"):
            inside = True
        elif inside and not line.strip():
            break
        elif inside and line.startswith("  ") and not line.startswith("   "):
            names.append(line.split()[0].rstrip(","))  # "list, load": an alias follows
    return names


failures, seen = [], []
todo = [[]]
while todo:
    path = todo.pop(0)
    rc, out, err = run(*path, "--help")
    usage = "Usage: " + " ".join(["zyrak", *path])
    if rc != 0 or usage not in out:
        failures.append(f"zyrak {' '.join(path)} --help: exit {rc}, no '{usage}'\n{out}{err}")
        continue
    seen.append(" ".join(path) or "(zyrak)")
    if path:
        hrc, hout, herr = run("help", *path)
        if hrc != 0 or hout != out:
            failures.append(f"zyrak help {' '.join(path)}: exit {hrc}, not the text of --help\n{hout}{herr}")
    todo += [path + [name] for name in subcommands(out)]

rc, out, _ = run("help")
if rc != 0 or "Usage: zyrak help" not in out:
    failures.append("zyrak help: exit %d" % rc)

expected = {"list", "acquire", "eeprom dump", "control id", "identify project new", "identify classify", "color"}
missing = expected - set(seen)
if missing:
    failures.append("commands not found by the walk: " + ", ".join(sorted(missing)))
print("\n".join(failures) if failures else f"--help of {len(seen)} commands: all exit 0")
sys.exit(1 if failures else 0)
