#!/usr/bin/env python3
"""Fails when a source under src/ includes a header of a higher library.

The libraries, from the bottom: platform, math, framework, graphics, resources, progress, game,
scene, play, screens, promo, app (the program's run loop and entry, which may include anything).
A few folders stay below their library's level: the rope physics draws nothing, so replays and
tools step it without any graphics.
"""
import os
import re
import sys

ORDER = ["platform", "math", "framework", "graphics", "resources", "progress", "game", "scene",
         "play", "screens", "promo", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z]+)/([^"]*)"')
# Folder: (the highest library it may include, its own folder, which it may include too).
CAPPED = {("game", "physics"): ("framework", "game/physics/")}


def main(src):
    bad = []
    for root, _, files in os.walk(src):
        rel = os.path.relpath(root, src).split(os.sep)
        if rel[0] not in ORDER:
            continue
        level = ORDER.index(rel[0])
        cap = CAPPED.get(tuple(rel[:2]))
        for name in files:
            if not name.endswith((".h", ".cpp", ".c")):
                continue
            path = os.path.join(root, name)
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or m.group(1) not in ORDER:
                        continue
                    if ORDER.index(m.group(1)) > level:
                        bad.append(f"{os.path.relpath(path, src)}:{number}: {rel[0]} includes {m.group(1)}")
                    elif cap and ORDER.index(m.group(1)) > ORDER.index(cap[0]) and \
                            not (m.group(1) + "/" + m.group(2)).startswith(cap[1]):
                        bad.append(f"{os.path.relpath(path, src)}:{number}: {'/'.join(rel[:2])} includes "
                                   f"{m.group(1)}/{m.group(2)}")
    for line in bad:
        print(line)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
