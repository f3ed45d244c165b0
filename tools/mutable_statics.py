#!/usr/bin/env python3
"""Lists the mutable statics of the game's code and counts them.

A mutable static is a variable of static or thread storage whose type is not const: a global, a
namespace-scope or file-scope variable, a static data member or a function's static local. Left out:
src/scene (which keeps every level's state in the level), and the process-wide singletons, that is
whatever a `shared...()` accessor hands out (a static it returns, or a static local of the accessor).

    python3 tools/mutable_statics.py            # the list, then "N mutable statics"
    python3 tools/mutable_statics.py --count    # only the number

Needs clang-query (Debian's clang-tools). Takes a couple of minutes: every source file is parsed.
"""
import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "src")
SKIP = os.path.join(SRC, "scene") + os.sep

STATIC = ("varDecl(anyOf(hasStaticStorageDuration(), hasThreadStorageDuration()), isDefinition(), "
          "unless(hasType(isConstQualified())), unless(isConstexpr()), "
          "unless(hasType(referenceType())), unless(isExpansionInSystemHeader()), "
          "unless(hasAncestor(functionDecl(matchesName(\"::shared[A-Za-z]*$\"))))).bind(\"s\")")
# The statics that the singletons' accessors return.
SINGLETON = ("returnStmt(hasAncestor(functionDecl(matchesName(\"::shared[A-Za-z]*$\"))), "
             "hasDescendant(declRefExpr(to(varDecl(hasStaticStorageDuration()).bind(\"v\")))))")


def flags():
    out = subprocess.run(["pkg-config", "--cflags-only-I", "sdl2", "openal", "freetype2"],
                         capture_output=True, text=True).stdout.split()
    return ["-std=c++17", "-I" + SRC] + out


def name_of(source):
    """The name a declaration line declares: `int Foo::bar[3] = {}` gives bar."""
    head = re.split(r"[=({;]", source)[0].split("[")[0].strip()
    return re.split(r"[\s*&:]", head)[-1]


def query(path):
    cmd = ["clang-query", "-c", "set output diag", "-c", "match " + STATIC,
           "-c", "match " + SINGLETON, path, "--"] + flags()
    lines = subprocess.run(cmd, capture_output=True, text=True).stdout.splitlines()
    found, singles = [], []
    for i, line in enumerate(lines):
        m = re.match(r'^(/\S+?):(\d+):\d+: note: "(s|v)" binds here', line)
        if not m or not m.group(1).startswith(SRC):
            continue
        source = lines[i + 1].strip() if i + 1 < len(lines) else ""
        where = (os.path.relpath(m.group(1), ROOT), int(m.group(2)), source)
        if m.group(3) == "v":
            singles.append(where)
        elif not m.group(1).startswith(SKIP):
            found.append(where)
    return found, singles


def main():
    files = []
    for base, _, names in os.walk(SRC):
        if (base + os.sep).startswith(SKIP):
            continue
        files += [os.path.join(base, n) for n in names if n.endswith(".cpp")]
    found, singles = set(), set()
    with ThreadPoolExecutor(max_workers=int(os.environ.get("JOBS", os.cpu_count() or 2))) as pool:
        for f, s in pool.map(query, sorted(files)):
            found.update(f)
            singles.update(s)
    # A singleton's static is declared beside its accessor and defined in the same folder.
    singleton = {(os.path.dirname(path), name_of(source)) for path, _, source in singles}
    kept = [w for w in sorted(found)
            if not w[0].startswith("src/scene/")
            and (os.path.dirname(w[0]), name_of(w[2])) not in singleton]
    if "--count" not in sys.argv:
        for path, line, source in kept:
            print(f"{path}:{line}: {source}")
        for path, line, source in sorted(singles):
            print(f"(singleton) {path}:{line}: {source}")
    print(f"{len(kept)} mutable statics")


if __name__ == "__main__":
    main()
