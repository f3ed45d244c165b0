#!/usr/bin/env python3
"""Puts one pack's levels in a new order, every file that names them included.

    scripts/reorder-pack.py P [--order 1,5,3,...] [--dry-run] [--regenerate BUILD_DIR]

Without --order the order is computed: level 1 (the pack's lesson) stays first; the others go by
the solver's effort in data/maps/levelstats.csv (a number, then `over N`, then `none`; ties keep
their order), with two constraints:
  - a level whose levels.txt line says `teaches=KIND` comes before every level of the pack whose
    map uses that kind (the kinds are read from the maps as tools/makebundle/Maps.cpp reads them;
    blue stars and tutorial pictures teach nothing): a teacher found after a level that uses its
    kind is moved to just before it;
  - a pack that ends with the ancestor's level ends with it still.
--order gives the order instead (level 1 first, a permutation, the same constraints checked).
--dry-run prints the old -> new names and the pack's rank correlation of effort with level
number before and after (as levelstats.txt counts it), and changes nothing.

Otherwise the script renames data/maps/P-1_LL.xml, feeds/P-1_LL.txt and hints/P-1_LL.txt (by way
of temporary names, so a cycle loses nothing), rewrites the names in levels.txt,
layout-flagged.txt, levelstats.csv (`level` and every `nearest` cell), the feeds' and solutions'
comments, tests/golden/levels.digests, and the places outside data/maps that name a level for
what it holds (REFERENCES below), then prints what is still to do: rebuild, regenerate the golden
digests and the pack's rows of the table. With --regenerate BUILD_DIR it runs those itself and
checks that the remeasured rows are the moved ones, byte for byte.
"""
import argparse
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
MAPS = ROOT / "data" / "maps"

# A level's name "P:L" and a map's "P_LL" (pack from 0) where they stand alone.
LABEL = re.compile(r"(?<![\w.:/])(\d+):(\d+)(?!\d|:\d)")
MAP_NAME = re.compile(r"(?<![\w])(\d+)_(\d\d)(?!\d)")

# Files outside data/maps that name shipped levels for what those levels hold, so the names
# follow the levels: (file, the lines concerned (None: every line), what in them is a name: "label"
# P:L, "map" P_LL, "ident" LEVEL_P_L, "arg" P*100+L). Other mentions of the pack's levels in
# files that read the shipped levels are listed at the end for a person to judge.
REFERENCES = [
    # The lists of levels whose faults the table still shows (NOT_YET_REWORKED's lines and the like).
    ("tests/tools/LevelTableTest.cpp", None, "fault"),
    # The committed near copies, and the few levels measured again (quick ones, 2:9 with a pump).
    # (The stuck-level fixture's `--nodes 20 --only` names a map it writes itself.)
    ("tests/tools/LevelTableTest.cpp", r" ~ |--jobs 2 --only \d|\d+:\d+ has a ", "label"),
    # The later levels whose committed feeds the solver finds again.
    ("tests/tools/LevelsTest.cpp", r"for \(const char\* level : \{", "label"),
    # The V of two ropes that takes the solver more than 20 tries.
    ("tests/tools/LevelChecksTest.cpp", r"shipped = \{", "map"),
    # A level won with two stars by a feed of its own.
    ("tests/app/LevelRunProgramTest.cpp", r"late\.txt|won as a player might", "label"),
    # A swipe target and a tap target.
    ("tests/app/HintTargetScreensTest.cpp", r'"a swipe"|"a tap"|a swipe target \(', "label"),
    # The gallery's levels: a feed's win, the superpower tutorial, a hint.
    ("tools/screengallery/Tour.cpp", None, "label"),
    ("tools/screengallery/Tour.cpp", None, "ident"),
    # Benchmarks of named levels.
    ("bench/LevelStatsBench.cpp", r"^//|Arg\(", "label"),
    ("bench/LevelStatsBench.cpp", r"Arg\(", "arg"),
    ("bench/ShippedLevelBench.cpp", r"^//|Arg\(", "label"),
    ("bench/ShippedLevelBench.cpp", r"Arg\(|are registered", "arg"),
    ("DEVELOPERS.md", None, "label"),
]
# A line of NOT_YET_REWORKED and the like: {"P:L", "fault", "reason"},
FAULT_LINE = re.compile(r'^\s*\{"(\d+):(\d+)", "[^"]*", "[^"]*"\},\s*$')
# Files holding any of these read the shipped levels: their other mentions are listed.
SHIPPED_MARKERS = ("WUMPET_BUILT_BUNDLE", "BuiltBundlePaths.h", "data/maps", "BundleLevels.h")

HEADLESS = {"ALSOFT_DRIVERS": "null", "SDL_VIDEODRIVER": "offscreen", "SDL_AUDIODRIVER": "dummy",
            "LP_NUM_THREADS": "0", "MESA_SHADER_CACHE_DISABLE": "true"}

PLAIN_KINDS = {
    "star": "star", "bubble": "bubble", "snowflake": "snowflake", "pump": "pump",
    "pauseSwitcher": "pauseswitch", "bomb": "bomb", "axe": "axe", "rocket": "rocket", "sock": "sock",
    "shieldTrigger": "shield", "clock": "clock", "snail": "snail", "discoball": "disco",
    "laser": "laser", "fan": "fan", "p_magnetSwitcher": "magnet", "hiddenElement": "blue",
}


class Refusal(Exception):
    pass


def number(element, name):
    """The attribute as C's atof reads it: its leading number, else 0."""
    m = re.match(r"\s*[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?", element.get(name, ""))
    return float(m.group(0)) if m else 0.0


def map_kinds(path):
    """The kinds a map uses, as tools/makebundle/Maps.cpp names them."""
    kinds = set()
    for layer in ET.parse(path).getroot():
        for o in layer:
            tag = o.tag
            if tag in PLAIN_KINDS:
                kinds.add(PLAIN_KINDS[tag])
            if tag.startswith("spike"):
                kinds.add("spike%d" % int(number(o, "size")))
            if tag.startswith("bouncer"):
                kinds.add("bouncer%d" % int(number(o, "size")))
            if len(tag) == 10 and tag.startswith("tutorial"):
                kinds.add(tag)
            if tag == "candy":
                if o.get("isDriven") == "true":
                    kinds.add("wings")
                if o.get("lasso") == "true":
                    kinds.add("lasso")
            if tag == "gameDesign" and number(o, "water") > 0:
                kinds.add("water")
            if tag == "target":
                if o.get("targetType") == "special":
                    kinds.add("ancestor")
                if "followTheCandy" in o.attrib:
                    kinds.add("flyingsupport")
            if tag == "grab":
                if number(o, "moveLength") > 0:
                    kinds.add("movinghook")
                if number(o, "radius") > 0:
                    kinds.add("autohook")
                elif o.get("radius") == "-1":
                    chain = "breakable" in o.attrib and o.get("breakable") != "true"
                    kinds.add("chain" if chain else "rope")
    return kinds


def map_file(pack, level, folder="", ext=".xml"):
    return MAPS / folder / ("%d_%02d%s" % (pack - 1, level, ext))


def read_lines(path):
    return path.read_text().split("\n") if path.exists() else None


def write_lines(path, lines):
    path.write_text("\n".join(lines))


class Pack:
    """What the order of pack `pack` depends on."""

    def __init__(self, pack):
        self.pack = pack
        self.teaches, self.kinds = {}, {}
        for line in read_lines(MAPS / "levels.txt"):
            m = re.match(r"(\d+):(\d+) teaches=(\S+)", line)
            if m and int(m.group(1)) == pack:
                level = int(m.group(2))
                self.teaches[level] = set() if m.group(3) == "-" else set(m.group(3).split(","))
        self.count = len(self.teaches)
        if self.count < 2:
            raise Refusal("levels.txt has no pack %d to order" % pack)
        if sorted(self.teaches) != list(range(1, self.count + 1)):
            raise Refusal("levels.txt's pack %d is not levels 1 to %d" % (pack, self.count))
        for level in self.teaches:
            path = map_file(pack, level)
            if not path.exists():
                raise Refusal("%s is missing" % path.relative_to(ROOT))
            self.kinds[level] = {k for k in map_kinds(path) if k != "blue" and not k.startswith("tutorial")}
        # Who must come before whom: the level teaching a kind before each level using it.
        self.before = {level: set() for level in self.teaches}
        for teacher, taught in self.teaches.items():
            for level, kinds in self.kinds.items():
                if level != teacher and taught & kinds:
                    self.before[level].add(teacher)
        self.last_ancestor = "ancestor" in self.kinds[self.count]
        self.effort, self.budget = {}, None
        for row in read_lines(MAPS / "levelstats.csv")[1:]:
            cells = row.split(",")
            m = LABEL.fullmatch(cells[0]) if cells[0] else None
            if m and int(m.group(1)) == pack:
                self.effort[int(m.group(2))] = cells[2]
                if cells[2].startswith("over "):
                    self.budget = int(cells[2][5:])
        summary = MAPS / "levelstats.txt"
        m = re.search(r"budget (\d+)", summary.read_text()) if summary.exists() else None
        self.budget = int(m.group(1)) if m else self.budget
        missing = sorted(set(self.teaches) - set(self.effort))
        if missing:
            raise Refusal("levelstats.csv has no row for %s" % ", ".join("%d:%d" % (pack, l) for l in missing))

    def effort_key(self, level):
        """Sorts found efforts by their number, then `over N`, then `none`."""
        e = self.effort[level]
        if e == "none":
            return (2, 0)
        if e.startswith("over "):
            return (1, 0)
        return (0, int(e))

    def effort_value(self, level):
        """The effort as the table's summary counts it: a search without a feed as budget + 1."""
        e = self.effort[level]
        return float(e) if e.isdigit() else float((self.budget or 0) + 1)

    def computed_order(self):
        pinned_last = [self.count] if self.last_ancestor else []
        rest = [l for l in range(2, self.count + 1) if l not in pinned_last]
        order = sorted(rest, key=lambda l: (self.effort_key(l), l))
        # A teacher found after a level that uses its kind moves to just before that level; each
        # move puts a level earlier, so a teaching order that can be met is met within n*n moves.
        for _ in range(len(order) ** 2 + 1):
            moved = False
            for i, level in enumerate(order):
                late = [t for t in self.before[level] if t in order and order.index(t) > i]
                if late:
                    teacher = min(late, key=order.index)
                    order.remove(teacher)
                    order.insert(i, teacher)
                    moved = True
                    break
            if not moved:
                break
        return [1] + order + pinned_last

    def check(self, order):
        """Why `order` (old numbers in their new places) cannot be the pack's order, or ""."""
        if sorted(order) != list(range(1, self.count + 1)):
            return "the order must name each of levels 1 to %d once" % self.count
        if order[0] != 1:
            return "level 1, the pack's lesson, must stay first"
        if self.last_ancestor and "ancestor" not in self.kinds[order[-1]]:
            return "the pack ends with its ancestor's level: %d:%d must stay last" % (self.pack, self.count)
        place = {level: i for i, level in enumerate(order)}
        for level in order:
            for teacher in sorted(self.before[level]):
                if place[teacher] > place[level]:
                    taught = ",".join(sorted(self.teaches[teacher] & self.kinds[level]))
                    return "%d:%d teaches %s, which %d:%d uses: it must come first" % (
                        self.pack, teacher, taught, self.pack, level)
        return ""


def ranks(values):
    order = sorted(range(len(values)), key=lambda i: values[i])
    out = [0.0] * len(values)
    i = 0
    while i < len(order):
        j = i
        while j + 1 < len(order) and values[order[j + 1]] == values[order[i]]:
            j += 1
        for k in range(i, j + 1):
            out[order[k]] = (i + j) / 2 + 1
        i = j + 1
    return out


def rank_correlation(values):
    """Spearman's, of values with their places, as tools/levelsolver/LevelStats.cpp reckons it."""
    a, b = ranks(list(range(1, len(values) + 1))), ranks(values)
    n = len(values)
    ma, mb = sum(a) / n, sum(b) / n
    sab = sum((x - ma) * (y - mb) for x, y in zip(a, b))
    saa = sum((x - ma) ** 2 for x in a)
    sbb = sum((y - mb) ** 2 for y in b)
    return sab / (saa * sbb) ** 0.5 if saa > 0 and sbb > 0 else 0.0


def feed_effort(pack, level):
    path = map_file(pack, level, "feeds", ".txt")
    m = re.search(r"^# effort (\d+)", path.read_text(), re.M) if path.exists() else None
    return int(m.group(1)) if m else None


class Renamer:
    """Old level numbers of the pack to new ones, applied to names in text."""

    def __init__(self, pack, order):
        self.pack = pack
        self.new = {old: i + 1 for i, old in enumerate(order)}

    def level(self, pack, level):
        return self.new.get(level, level) if pack == self.pack else level

    def labels(self, text):
        return LABEL.sub(lambda m: "%s:%d" % (m.group(1), self.level(int(m.group(1)), int(m.group(2)))), text)

    def map_names(self, text):
        return MAP_NAME.sub(
            lambda m: "%s_%02d" % (m.group(1), self.level(int(m.group(1)) + 1, int(m.group(2)))), text)

    def idents(self, text):
        return re.sub(r"\bLEVEL_(\d+)_(\d+)",
                      lambda m: "LEVEL_%s_%d" % (m.group(1), self.level(int(m.group(1)), int(m.group(2)))), text)

    def args(self, text):
        def one(m):
            n = int(m.group(0))
            return str(n // 100 * 100 + self.level(n // 100, n % 100)) if n // 100 == self.pack else m.group(0)
        return re.sub(r"(?<![\w.])\d{3,4}(?![\w.])", one, text)


def slot_sort(lines, key, runs=False):
    """Puts the lines `key` gives a sort key (others None) back in the same slots, sorted; with
    `runs`, each run of such lines in a row apart (a list of its own)."""
    groups, last = [], None
    for i, line in enumerate(lines):
        if key(line) is not None:
            if not (groups and (not runs or last == i - 1)):
                groups.append([])
            groups[-1].append(i)
            last = i
    for slots in groups:
        ordered = sorted((lines[i] for i in slots), key=key)
        for i, line in zip(slots, ordered):
            lines[i] = line
    return lines


def label_key(line, sep):
    m = re.match(r"(\d+):(\d+)" + sep, line)
    return (int(m.group(1)), int(m.group(2))) if m else None


def rename_files(pack, renamer, changed):
    """Renames the pack's maps, feeds and solutions through temporary names."""
    moves = []
    for folder, ext in (("", ".xml"), ("feeds", ".txt"), ("hints", ".txt")):
        for old, new in renamer.new.items():
            if old != new and map_file(pack, old, folder, ext).exists():
                moves.append((map_file(pack, old, folder, ext), map_file(pack, new, folder, ext)))
    for src, _ in moves:
        src.rename(src.with_name(src.name + ".reorder"))
    for src, dst in moves:
        src.with_name(src.name + ".reorder").rename(dst)
        # A rename keeps the file's time: a build that goes by times would keep what it made
        # from the name's old content (the maps' digests, the bundle).
        os.utime(dst)
        changed.add(dst)
        changed.add(src)
    # Their comments that name levels (a feed's first line: "# P:L: won stars 3 ...").
    for folder in ("feeds", "hints"):
        for level in renamer.new:
            path = map_file(pack, level, folder, ".txt")
            if path.exists():
                lines = read_lines(path)
                out = [renamer.labels(l) if l.startswith("#") else l for l in lines]
                if out != lines:
                    write_lines(path, out)
                    changed.add(path)


def rewrite(path, edit, changed):
    lines = read_lines(path)
    if lines is None:
        return
    out = edit(list(lines))
    if out != lines:
        write_lines(path, out)
        changed.add(path)


def rewrite_data(pack, renamer, changed):
    prefix = re.compile(r"(%d):(\d+)(?= )" % pack)

    def in_pack(line, sep):
        """The line's level, for lines that begin with a level of the pack; else None."""
        key = label_key(line, sep)
        return key if key and key[0] == pack else None

    def levels_txt(lines):
        lines = [prefix.sub(lambda m: "%d:%d" % (pack, renamer.level(pack, int(m.group(2)))), l, count=1)
                 if prefix.match(l) else l for l in lines]
        return slot_sort(lines, lambda l: in_pack(l, " "))

    rewrite(MAPS / "levels.txt", levels_txt, changed)

    def flagged(lines):
        lines = [renamer.map_names(l) if not l.startswith("#") and MAP_NAME.match(l) else l for l in lines]

        def key(l):
            m = MAP_NAME.match(l)
            return (int(m.group(2)),) if m and not l.startswith("#") and int(m.group(1)) == pack - 1 else None
        return slot_sort(lines, key)

    rewrite(MAPS / "layout-flagged.txt", flagged, changed)

    def stats(lines):
        header = lines[0].split(",")
        nearest = header.index("nearest")
        out = [lines[0]]
        for line in lines[1:]:
            cells = line.split(",")
            if len(cells) > nearest:
                cells[0] = renamer.labels(cells[0])
                cells[nearest] = renamer.labels(cells[nearest])
            out.append(",".join(cells))
        return slot_sort(out, lambda l: in_pack(l, ","))

    rewrite(MAPS / "levelstats.csv", stats, changed)

    def digests(lines):
        lines = [renamer.labels(l) if label_key(l, " ") else l for l in lines]
        return slot_sort(lines, lambda l: in_pack(l, " "))

    rewrite(ROOT / "tests" / "golden" / "levels.digests", digests, changed)


def rewrite_references(renamer, changed, touched):
    edits = {"label": renamer.labels, "map": renamer.map_names, "ident": renamer.idents, "arg": renamer.args}
    for name, lines_re, what in REFERENCES:
        path = ROOT / name

        def edit(lines, lines_re=lines_re, what=what, name=name):
            for i, line in enumerate(lines):
                if what == "fault":
                    if FAULT_LINE.match(line):
                        lines[i] = renamer.labels(line)
                        touched.add((name, i))
                elif lines_re is None or re.search(lines_re, line):
                    lines[i] = edits[what](line)
                    touched.add((name, i))
            return lines

        rewrite(path, edit, changed)
    # Each list of faults stays in level order.
    def by_level(lines):
        return slot_sort(lines, lambda l: tuple(map(int, FAULT_LINE.match(l).groups())) if FAULT_LINE.match(l) else None,
                         runs=True)

    rewrite(ROOT / "tests/tools/LevelTableTest.cpp", by_level, changed)


def other_mentions(pack, renamer, touched):
    """Mentions of the pack's moved levels left as they were in files that read shipped levels."""
    moved = {old for old, new in renamer.new.items() if old != new}
    found = []
    for folder in ("tests", "bench", "tools", "src"):
        for path in sorted((ROOT / folder).rglob("*")):
            if (path.suffix not in (".cpp", ".h", ".py", ".txt") or not path.is_file() or "golden" in path.parts
                    or path.name == "check_reorder_pack.py"):
                continue
            text = path.read_text(errors="replace")
            if not any(marker in text for marker in SHIPPED_MARKERS):
                continue
            name = str(path.relative_to(ROOT))
            for i, line in enumerate(text.split("\n")):
                if (name, i) in touched:
                    continue
                hits = [m for m in LABEL.finditer(line) if int(m.group(1)) == pack and int(m.group(2)) in moved]
                hits += [m for m in MAP_NAME.finditer(line) if int(m.group(1)) == pack - 1 and int(m.group(2)) in moved]
                if hits:
                    found.append("%s:%d: %s" % (name, i + 1, line.strip()))
    return found


def commands(pack, build, budget, jobs):
    levels = str(pack)
    return [
        ["cmake", "--build", build, "-j", "3"],
        ["env", "WUMPET_REGENERATE_GOLDEN=1", build + "/tests/test_tools",
         "--gtest_filter=LevelChecks.EverySolutionWinsWithThreeStarsThroughItsGoldenDigests"],
        ["env", "WUMPET_REGENERATE_GOLDEN=1", build + "/tests/test_scene", "--gtest_filter=GoldenDigests.*"],
        [build + "/tools/levelsolver", "--data", build + "/data", "--stats", "data/maps", "--nodes", str(budget),
         "--jobs", str(jobs), "--only", levels],
    ]


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("pack", type=int, help="the pack, from 1")
    parser.add_argument("--order", help="the old level numbers in their new order, e.g. 1,5,3,...")
    parser.add_argument("--dry-run", action="store_true", help="say what would move; change nothing")
    parser.add_argument("--regenerate", metavar="BUILD_DIR", help="rebuild and remake what depends on the order")
    parser.add_argument("--jobs", type=int, default=2, help="the solver's jobs for the table (default 2)")
    args = parser.parse_args(argv)
    try:
        p = Pack(args.pack)
        if args.order:
            try:
                order = [int(n) for n in args.order.split(",")]
            except ValueError:
                raise Refusal("--order takes level numbers with commas: %s" % args.order)
        else:
            order = p.computed_order()
        why = p.check(order)
        if why:
            raise Refusal(why)
    except Refusal as e:
        print("reorder-pack: %s" % e, file=sys.stderr)
        return 2

    renamer = Renamer(args.pack, order)
    before = [p.effort_value(l) for l in range(1, p.count + 1)]
    after = [p.effort_value(l) for l in order]
    print("pack %d: %s" % (args.pack, ", ".join(
        "%d:%d -> %d:%d" % (args.pack, old, args.pack, new) for old, new in sorted(renamer.new.items()) if old != new)
        or "the order stays"))
    print("new order (old numbers): %s" % ",".join(map(str, order)))
    print("correlation of effort with level number: %.2f before, %.2f after" % (
        rank_correlation(before), rank_correlation(after)))
    feeds = [feed_effort(args.pack, l) for l in order]
    if None not in feeds and len(feeds) >= 6:
        first, last = sum(feeds[:3]) / 3, sum(feeds[-3:]) / 3
        print("feeds' efforts, first three %.0f, last three %.0f%s" % (
            first, last, "" if last > first else ": not rising, LevelsTest will fail"))
    if args.dry_run or (order == sorted(order) and not args.regenerate):
        return 0

    # The order kept, --regenerate remakes and checks what depends on it (after a failed run).
    if order != sorted(order):
        changed, touched = set(), set()
        rename_files(args.pack, renamer, changed)
        rewrite_data(args.pack, renamer, changed)
        rewrite_references(renamer, changed, touched)
        print("changed %d files" % len(changed))
        left = other_mentions(args.pack, renamer, touched)
        if left:
            print("mentions of moved levels left as they were (fixtures, or a level to follow by hand?):")
            for line in left:
                print("  " + line)

    budget = p.budget or 1500
    todo = commands(args.pack, args.regenerate or "build", budget, args.jobs)
    if not args.regenerate:
        print("still to run, from %s:" % ROOT)
        for c in todo:
            print("  " + " ".join(c))
        print("then check the pack's rows of data/maps/levelstats.csv are unchanged but for their names")
        return 0
    csv, digests = MAPS / "levelstats.csv", ROOT / "tests" / "golden" / "levels.digests"
    moved_rows = csv.read_text().split("\n")
    moved_digests = digests.read_text() if digests.exists() else ""
    env = dict(os.environ, **{k: os.environ.get(k, v) for k, v in HEADLESS.items()})
    for c in todo:
        print("$ " + " ".join(c), flush=True)
        if subprocess.run(c, cwd=ROOT, env=env).returncode != 0:
            print("reorder-pack: that failed", file=sys.stderr)
            return 1
    # A level plays and measures alike under any number: what was moved is what is made again.
    remeasured = csv.read_text().split("\n")
    differ = [(was, now) for was, now in zip(moved_rows, remeasured) if was != now]
    differ += [(was, "(none)") for was in moved_rows[len(remeasured):]]
    differ += [("(none)", now) for now in remeasured[len(moved_rows):]]
    for was, now in differ:
        print("moved:      %s\nremeasured: %s" % (was, now))
    failed = bool(differ)
    if differ:
        print("reorder-pack: %d rows of the table measure differently under their new names" % len(differ),
              file=sys.stderr)
    if digests.exists() and digests.read_text() != moved_digests:
        print("reorder-pack: the golden digests changed beyond the names: see git diff %s"
              % digests.relative_to(ROOT), file=sys.stderr)
        failed = True
    if not failed:
        print("the table's rows and the golden digests are the moved ones, byte for byte")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
