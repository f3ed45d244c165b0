#!/usr/bin/env python3
"""Fails when a source under src/ includes a header of a higher library.

The libraries, from the bottom: platform, math, framework, graphics, resources, progress, game,
scene, play, screens, promo. src/platform/app is the program itself and may include anything.
"""
import os
import re
import sys

ORDER = ["platform", "math", "framework", "graphics", "resources", "progress", "game", "scene",
         "play", "screens", "promo"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z]+)/')


def main(src):
    bad = []
    for root, _, files in os.walk(src):
        rel = os.path.relpath(root, src).split(os.sep)
        if rel[0] not in ORDER or rel[:2] == ["platform", "app"]:
            continue
        level = ORDER.index(rel[0])
        for name in files:
            if not name.endswith((".h", ".cpp", ".c")):
                continue
            path = os.path.join(root, name)
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m and m.group(1) in ORDER and ORDER.index(m.group(1)) > level:
                        bad.append(f"{os.path.relpath(path, src)}:{number}: {rel[0]} includes {m.group(1)}")
    for line in bad:
        print(line)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
