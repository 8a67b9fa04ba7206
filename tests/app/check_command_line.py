#!/usr/bin/env python3
"""The program's command line: --help lists every option the parser knows, one line each, and
nothing it does not know; --version prints the project's version.

    check_command_line.py PROGRAM VERSION MAIN_CPP

The parser's options are read from MAIN_CPP (every `a == "--name"` it compares the argument
with), so an option added to the parser without a help line fails here. Each listed option is
then tried on the program: a switch followed by --help prints the list (the parser took the
switch and went on), an option with a value given none says it "needs a value". Neither
starts the game.
"""

import re
import subprocess
import sys


def run(program, *args):
    p = subprocess.run([program, *args], capture_output=True, text=True, timeout=30)
    return p.returncode, p.stdout, p.stderr


def main():
    program, version, main_cpp = sys.argv[1:4]
    faults = []
    with open(main_cpp, encoding="utf-8") as f:
        parsed = set(re.findall(r'\ba == "(-[-\w]*)"', f.read()))
    if len(parsed) < 10:
        faults.append("%s: found only %d options compared as `a == \"--name\"`: has the parser "
                      "changed its form? (this check reads it)" % (main_cpp, len(parsed)))

    rc, help_text, err = run(program, "--help")
    if rc != 0 or err:
        faults.append("--help: exit status %d, standard error %r" % (rc, err))
    # An option line: two spaces, the option (and its other spellings, ", "-separated), an
    # optional value, then its text.
    listed = {}  # option: value placeholder ("" for a switch)
    for line in help_text.splitlines():
        m = re.match(r"  ((?:-[-\w]+, )*-[-\w]+)(?: ([A-Z][\w|]*|[a-z]+\|[a-z|]+))?  +\S", line)
        if not m:
            continue
        for name in m.group(1).split(", "):
            if name in listed:
                faults.append("--help lists %s twice" % name)
            listed[name] = m.group(2) or ""
    for name in sorted(parsed - set(listed)):
        faults.append("--help has no line for %s, which the parser knows" % name)
    for name in sorted(set(listed) - parsed):
        faults.append("--help lists %s, which the parser does not know" % name)

    for name, value in sorted(listed.items()):
        if name in ("--help", "-h", "--version"):
            continue
        if value:
            rc, out, err = run(program, name)
            if rc != 2 or ("%s needs a value" % name) not in err:
                faults.append("%s without its %s: expected status 2 and \"%s needs a value\", "
                              "got %d, %r" % (name, value, name, rc, err.strip()))
        else:
            rc, out, err = run(program, name, "--help")
            if rc != 0 or out != help_text:
                faults.append("%s --help: expected the option list (a switch takes no value), "
                              "got status %d, %r" % (name, rc, (err or out).strip()[:200]))

    rc, out, err = run(program, "-h")
    if rc != 0 or out != help_text:
        faults.append("-h: expected the same list as --help, got status %d" % rc)
    rc, out, err = run(program, "--version")
    if rc != 0 or out != "curbside %s\n" % version:
        faults.append("--version: expected \"curbside %s\", got status %d, %r" % (version, rc, out))
    rc, out, err = run(program, "--no-such-option")
    if rc != 2 or "unknown option --no-such-option" not in err:
        faults.append("an unknown option: expected status 2 and its name, got %d, %r" % (rc, err))

    for f in faults:
        print("command line: " + f)
    print("command line: %d options listed, %d faults" % (len(listed), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
