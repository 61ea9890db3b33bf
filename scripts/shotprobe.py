"""What the screenshot scripts share: reading the probe file the game writes
beside each screenshot (FILE.png.probe, see src/sdl/Screenshot.cpp), the
list of checks passed and failed, and the layout checks that need nothing
but the probe:

  board_clear     on the start and fight screens, every building and every
                  troop count lies inside the picture and under no element
                  of the interface (the tutorial's hand excepted: it points
                  at the buildings on purpose)
  end_screen_whole on the win and lose screens, the ribbon and the buttons
                  lie inside the picture, the buttons apart from each other

Used by scripts/screenshot-checks and scripts/level-shots.
"""

import os
import subprocess


class Checks:
    def __init__(self, quiet=False):
        self.failed = []
        self.passed = 0
        self.quiet = quiet

    def expect(self, ok, what):
        if not self.quiet or not ok:
            print(("  ok   " if ok else "  FAIL ") + what)
        if ok:
            self.passed += 1
        else:
            self.failed.append(what)


def read_probe(path):
    probe = {"building": [], "text": [], "picture": [], "label": None, "soldiers": 0,
             "count": [], "board": None, "arrow": None, "source": None, "cell": 0,
             "size": (0, 0), "screen": None}
    with open(path) as f:
        for line in f:
            parts = line.rstrip("\n").split(" ")
            kind = parts[0]
            if kind == "building":
                probe["building"].append({"x": int(parts[1]), "y": int(parts[2]),
                                          "rgb": tuple(int(v) for v in parts[3:6]),
                                          "tag": parts[6], "open": parts[7] == "open"})
            elif kind in ("text", "picture", "label"):
                rect = tuple(int(v) for v in parts[1:5])
                item = {"rect": rect, "value": " ".join(parts[5:])}
                if kind == "label":
                    probe["label"] = item
                else:
                    probe[kind].append(item)
            elif kind == "soldiers":
                probe["soldiers"] = int(parts[1])
            elif kind == "count":
                probe["count"].append({"x": int(parts[1]), "y": int(parts[2]), "value": " ".join(parts[3:])})
            elif kind in ("board", "arrow"):
                probe[kind] = tuple(int(v) for v in parts[1:5])
            elif kind == "source":
                probe["source"] = (int(parts[1]), int(parts[2]))
            elif kind == "cell":
                probe["cell"] = int(parts[1])
            elif kind == "size":
                probe["size"] = (int(parts[1]), int(parts[2]))
            elif kind == "screen":
                probe["screen"] = parts[1]
    return probe


def run_shot(binary, folder, name, args):
    """Runs the game's screenshot mode; returns (png path or None, output)."""
    png = os.path.join(folder, name + ".png")
    save = os.path.join(folder, "save-" + name)
    cmd = [binary, "--screenshot", png, "--save-dir", save] + args
    run = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=600)
    if run.returncode != 0 or not os.path.exists(png) or not os.path.exists(png + ".probe"):
        return None, f"exit {run.returncode}: " + run.stdout[-2000:]
    return png, run.stdout


# ---------------------------------------------------------------- layout checks

# Interface pictures that may lie over the board on the start and fight
# screens: the tutorial's hand shows the player where to press.
OVER_THE_BOARD = ("Texture/UI/hand",)


def interface_rects(probe):
    """The shown interface elements that hide what lies under them: every
    text and picture but the ones that fill the whole picture (a backdrop)."""
    w, h = probe["size"]
    rects = []
    for item in probe["text"] + probe["picture"]:
        x0, y0, x1, y1 = item["rect"]
        if item["value"] in OVER_THE_BOARD or (x1 - x0 >= w and y1 - y0 >= h):
            continue
        rects.append(item)
    return rects


def _inside(x, y, rect):
    x0, y0, x1, y1 = rect
    return x0 <= x <= x1 and y0 <= y <= y1


def _overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def board_clear(probe, checks, what):
    """Every building and troop count on the picture, under no interface
    element. A count's box: its glyphs reach about a third of a cell each
    side of its point and a quarter above and below."""
    w, h = probe["size"]
    cell = probe["cell"] or 1
    rects = interface_rects(probe)
    checks.expect(bool(probe["building"]) and bool(probe["count"]),
                  f"{what}: buildings and counts on show ({len(probe['building'])}, {len(probe['count'])})")
    bad = []
    for b in probe["building"]:
        if not (0 <= b["x"] < w and 0 <= b["y"] < h):
            bad.append(f"{b['tag']} building at ({b['x']}, {b['y']}) outside the picture")
            continue
        for r in rects:
            if _inside(b["x"], b["y"], r["rect"]):
                bad.append(f"{b['tag']} building at ({b['x']}, {b['y']}) under \"{r['value']}\" {r['rect']}")
    for c in probe["count"]:
        box = (c["x"] - cell * 0.33, c["y"] - cell * 0.25, c["x"] + cell * 0.33, c["y"] + cell * 0.25)
        if box[0] < 0 or box[1] < 0 or box[2] > w or box[3] > h:
            bad.append(f"count {c['value']} at ({c['x']}, {c['y']}) outside the picture")
            continue
        for r in rects:
            if _overlap(box, r["rect"]):
                bad.append(f"count {c['value']} at ({c['x']}, {c['y']}) under \"{r['value']}\" {r['rect']}")
    for line in bad[:6]:
        print("       " + line)
    checks.expect(not bad, f"{what}: every building and count in view and clear of the interface"
                           f" ({len(bad)} faults)")


def end_screen_whole(probe, checks, what, ribbon, buttons):
    """The ribbon (by its text) and the buttons (by their texts) are on show
    and inside the picture, and no two buttons overlap."""
    w, h = probe["size"]
    found = {}
    for t in probe["text"]:
        if t["value"] in buttons or t["value"] == ribbon:
            found[t["value"]] = t["rect"]  # the last one drawn: the one on top
    missing = [v for v in [ribbon] + list(buttons) if v not in found]
    checks.expect(not missing, f"{what}: {', '.join([ribbon] + list(buttons))} on show"
                               + (f" (missing {', '.join(missing)})" if missing else ""))
    out = [v for v, r in found.items() if r[0] < 0 or r[1] < 0 or r[2] > w or r[3] > h]
    checks.expect(not out, f"{what}: ribbon and buttons inside the picture"
                           + (f" ({', '.join(out)} outside)" if out else ""))
    names = [v for v in buttons if v in found]
    clash = [f"{a}/{b}" for i, a in enumerate(names) for b in names[:i] if _overlap(found[a], found[b])]
    checks.expect(not clash, f"{what}: the buttons stand apart" + (f" ({', '.join(clash)})" if clash else ""))
