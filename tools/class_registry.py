"""The classes the game registers, as `curbside --dump-registry` prints them, and the check of a
generated file against them: every component type, field and bound operation it writes must be
one the game knows, so a renamed field cannot leave a generator writing a scene the game
refuses.

The game binary is build/curbside of this checkout, or the one the CURBSIDE_BINARY environment
setting names.
"""

import json
import os
import subprocess
import sys

from scene_blocks import Ref, find, walk

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BINARY_SETTING = "CURBSIDE_BINARY"


class RegistryError(Exception):
    """The class list could not be read: no binary, or it did not answer."""


class Registry:
    def __init__(self, document):
        self.classes = {c["name"]: c for c in document["classes"]}

    def chain(self, name):
        """The class and its bases, nearest first."""
        while name is not None and name in self.classes:
            yield self.classes[name]
            name = self.classes[name]["base"]

    def field(self, cls, name):
        for c in self.chain(cls):
            for f in c["fields"]:
                if f["name"] == name:
                    return f
        return None

    def operation(self, cls, name):
        for c in self.chain(cls):
            for op in c["operations"]:
                if op["name"] == name:
                    return op
        return None

    def check(self, label, roots):
        """Messages for every component, field or bound operation of the objects `roots` (and
        their children) that the game would refuse."""
        errors = []
        for path, o in (p for root in roots for p in walk(root)):
            for comp in o.get("components", []):
                errors += self._check_component(label, roots, path, comp)
        return errors

    def _check_component(self, label, roots, path, comp):
        cls = comp.get("type")
        where = "%s: object %r: component %r" % (label, path, cls)
        if cls not in self.classes:
            return ["%s: the game registers no such class" % where]
        errors = []
        for key, value in comp.items():
            if key == "type":
                continue
            f = self.field(cls, key)
            if f is None:
                errors.append("%s: no field %r" % (where, key))
            elif f["static"]:
                errors.append("%s: field %r is static and cannot be set by a scene" % (where, key))
            elif f["type"] == "event":
                for b in value:
                    errors += self._check_binding("%s: field %r" % (where, key), roots, b)
        return errors

    def _check_binding(self, where, roots, binding):
        target = binding["target"]
        method = binding["method"]
        found = find(roots, target.path if isinstance(target, Ref) else target)
        if not isinstance(found, dict) or "template" in found:
            return []  # a reference that points nowhere is reported by the file's own check
        for comp in found.get("components", []):
            op = self.operation(comp.get("type"), method)
            if op is not None:
                problem = argument_problem(op["argument"], binding.get("arg"))
                return ["%s: operation %r of %s %s" % (where, method, comp["type"], problem)] if problem else []
        return ["%s: no operation %r on object %r" % (where, method, target.path)]


def argument_problem(kind, arg):
    """Why `arg` (None: not given) does not fit an operation taking `kind`, or None."""
    if kind == "none":
        return None
    if kind == "int" and isinstance(arg, (int, float)) and not isinstance(arg, bool) and arg == int(arg):
        return None
    if kind == "float" and isinstance(arg, (int, float)) and not isinstance(arg, bool):
        return None
    if kind == "string" and isinstance(arg, str):
        return None
    wanted = {"int": "an integer", "float": "a number", "string": "a text"}[kind]
    return "takes %s, got %s" % (wanted, "none" if arg is None else repr(arg))


def load():
    """The game's class list; raises RegistryError with what to do when it cannot be read."""
    binary = os.environ.get(BINARY_SETTING) or os.path.join(ROOT, "build", "curbside")
    if not os.path.isfile(binary) or not os.access(binary, os.X_OK):
        raise RegistryError("no game binary at %s to read the class list from: build the game "
                            "first, or set %s to the game binary" % (binary, BINARY_SETTING))
    try:
        run = subprocess.run([binary, "--dump-registry"], capture_output=True, text=True, timeout=60)
    except (OSError, subprocess.TimeoutExpired) as e:
        raise RegistryError("%s --dump-registry did not run: %s" % (binary, e))
    if run.returncode != 0:
        said = run.stderr.strip()
        raise RegistryError("%s --dump-registry failed (exit status %d)%s"
                            % (binary, run.returncode, ": " + said if said else ""))
    try:
        return Registry(json.loads(run.stdout))
    except (ValueError, KeyError, TypeError) as e:
        raise RegistryError("%s --dump-registry printed no class list: %s" % (binary, e))


def load_for(tool):
    """The class list for a generator's checks, or None once it has said (as `tool`) why it
    cannot be read."""
    try:
        return load()
    except RegistryError as e:
        print("%s: cannot check what it writes against the game's classes: %s" % (tool, e), file=sys.stderr)
        return None


def refused(tool, content_dir):
    """Whether the game refuses anything of a folder a generator has just written; prints every
    fault (as `tool`)."""
    faults = check_content(content_dir)
    for f in faults:
        print("%s: the game refuses what was written: %s" % (tool, f), file=sys.stderr)
    return bool(faults)


def check_content(content_dir):
    """Runs the game's own content check on a folder; returns its fault lines (empty: sound).

    The generators run it on what they have just written, so a file the game would refuse
    never stays in the content folder unnoticed.
    """
    binary = os.environ.get(BINARY_SETTING) or os.path.join(ROOT, "build", "curbside")
    try:
        run = subprocess.run([binary, "--check-content", "--content-dir", content_dir],
                             capture_output=True, text=True, timeout=120)
    except (OSError, subprocess.TimeoutExpired) as e:
        return ["%s --check-content did not run: %s" % (binary, e)]
    lines = [l for l in run.stdout.splitlines() if not l.startswith("content check: ")]
    if run.returncode != 0 and not lines:
        lines = ["%s --check-content failed (exit status %d)" % (binary, run.returncode)]
    return lines
