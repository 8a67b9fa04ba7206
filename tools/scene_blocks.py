"""Building blocks shared by the scene generators: objects, components, references to objects
and resources, the checks of a finished file, and the JSON layout of the output."""

import json
import os

from game_data import BUTTON, WHITE


class Ref:
    """A reference to an object of this scene by its path of names."""

    all = []

    def __init__(self, path):
        self.path = path
        Ref.all.append(self)


class Res:
    """A resource by content path (without extension)."""

    all = []

    def __init__(self, path):
        self.path = path
        Res.all.append(self)


def bind(target, method, arg=None):
    b = {"target": Ref(target), "method": method}
    if arg is not None:
        b["arg"] = arg
    return b


def obj(name, components=(), children=(), active=None, **extra):
    o = {"name": name}
    o.update(extra)
    if active is not None:
        o["active"] = active
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def rect(x, y, w, h):
    return {"type": "RectTransform", "rect": [x, y, w, h]}


def text(s, size=28, color=WHITE, enabled=None):
    c = {"type": "Text", "text": s, "color": color, "fontSize": size}
    if enabled is not None:
        c["enabled"] = enabled
    return c


def image(color=WHITE, sprite=None, fill=None):
    c = {"type": "Image"}
    if sprite is not None:
        c["sprite"] = sprite
    c["color"] = color
    if fill is not None:
        c["fillAmount"] = fill
    return c


def button(*bindings, interactable=None, shortcut=None):
    c = {"type": "Button"}
    if interactable is not None:
        c["interactable"] = interactable
    if bindings:
        c["onClick"] = list(bindings)
    if shortcut is not None:
        c["shortcut"] = shortcut
    return c


def label(name, r, s, size=28, color=WHITE, active=None):
    return obj(name, [rect(*r), text(s, size, color)], active=active)


def text_button(name, r, caption, bindings=(), color=BUTTON, extra=(), children=(), active=None,
                size=30, shortcut=None):
    """A button with a background and a caption child "Label" filling it."""
    x, y, w, h = r
    return obj(name, [rect(*r), image(color), button(*bindings, shortcut=shortcut)] + list(extra),
               [label("Label", (0, 0, w, h), caption, size)] + list(children), active)


def find(roots, path):
    """The objects a path of names reaches: one, none, or (ambiguous) several at a level."""
    level = roots
    found = None
    for part in path.split("/"):
        matches = [o for o in level if o.get("name") == part]
        if len(matches) != 1:
            return len(matches)
        found = matches[0]
        level = found.get("children", [])
    return found


def walk(o, path=""):
    p = path + "/" + o["name"] if path else o["name"]
    yield p, o
    for child in o.get("children", []):
        yield from walk(child, p)


def encode(value):
    if isinstance(value, (Ref, Res)):
        return value.path
    if isinstance(value, dict):
        return {k: encode(v) for k, v in value.items()}
    if isinstance(value, list):
        return [encode(v) for v in value]
    if isinstance(value, tuple):
        return [encode(v) for v in value]
    return value


def dumps(value, indent=0, width=100):
    """JSON with short lists and objects kept on one line, longer ones one entry a line."""
    flat = json.dumps(value, ensure_ascii=False, separators=(", ", ": "))
    if len(flat) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 1)
    if isinstance(value, dict):
        items = [pad + json.dumps(k, ensure_ascii=False) + ": " + dumps(v, indent + 1, width).lstrip()
                 for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + dumps(v, indent + 1, width).lstrip() for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def write_json(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(dumps(data) + "\n")


def _matches(pattern, path):
    """Whether an object's path fits a pattern of names, "*" standing for any part of one name."""
    import fnmatch
    want, have = pattern.split("/"), path.split("/")
    return len(want) == len(have) and all(fnmatch.fnmatchcase(h, w) for w, h in zip(want, have))


def apply_anchors(roots, table, reference=(1280, 720)):
    """Gives every RectTransform of the objects `roots` (and their children) its anchors
    (RectTransform.anchorX, .anchorY): an element that covers its whole parent (or the whole
    1280 x 720 canvas at the top) stretches with it both ways; otherwise the first entry of
    `table` ((path pattern, anchorX, anchorY), ...) whose pattern fits its path of names;
    otherwise it keeps the default, left and top, the plain rect's layout."""
    def visit(o, path, parent_size):
        p = path + "/" + o["name"] if path else o["name"]
        size = parent_size
        for c in o.get("components", []):
            if c.get("type") != "RectTransform":
                continue
            x, y, w, h = c["rect"]
            size = (w, h)
            anchors = None
            if (x, y, w, h) == (0, 0) + tuple(parent_size):
                anchors = ("Stretch", "Stretch")
            else:
                anchors = next(((ax, ay) for pattern, ax, ay in table if _matches(pattern, p)), None)
            if anchors and anchors != ("Left", "Top"):
                c["anchorX"], c["anchorY"] = anchors
        for child in o.get("children", []):
            visit(child, p, size)
    for root in roots:
        visit(root, "", reference)
