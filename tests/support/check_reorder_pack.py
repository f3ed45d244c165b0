#!/usr/bin/env python3
"""scripts/reorder-pack.py on a small copy of the levels' files in a scratch folder: a cycle of
renames loses nothing and every name follows its level; the computed order keeps a teacher before
the levels that use its kind; a bad --order is refused and a dry run changes nothing."""
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "reorder-pack.py"


def level_map(*elements):
    return ("<level>\n<layer>\n<map width=\"320\" height=\"480\"/>\n<target targetType=\"basic\" x=\"160\" y=\"420\"/>\n"
            "<candy candyNumber=\"first\" x=\"160\" y=\"100\"/>\n"
            "<grab x=\"160\" y=\"40\" radius=\"-1\" length=\"30\" candyNumber=\"first\"/>\n" + "".join(elements) +
            "<star x=\"160\" y=\"200\"/>\n</layer>\n</level>\n")


BUBBLE = "<bubble x=\"160\" y=\"300\"/>\n"
# Pack 1: the lesson; a bubble's lesson the solver finds hard; a level using the bubble; an easy
# one. By effort 4, 3, 2, but 2 teaches what 3 uses: 1, 4, 2, 3, a cycle of three renames.
MAPS = {"0_01": level_map(), "0_02": level_map(BUBBLE, "<!-- two -->"), "0_03": level_map(BUBBLE, "<!-- three -->"),
        "0_04": level_map("<!-- four -->"), "1_01": level_map("<!-- pack two -->")}
LEVELS = ("# header\n"
          "1:1 teaches=rope,star blue=no snowflake=no tutorial=00 the lesson\n"
          "1:2 teaches=bubble blue=no snowflake=no tutorial=00 the bubble\n"
          "1:3 teaches=- blue=no snowflake=no tutorial=00 the bubble again\n"
          "1:4 teaches=- blue=no snowflake=no tutorial=00 easy\n"
          "2:1 teaches=- blue=no snowflake=no tutorial=00 next pack\n")
STATS = ("level,solution_actions,effort,idle_stars_10s,one_action_3_stars,can_do_without,nearest,layout_distance,"
         "under_hud,off_screen,same_spot,stuck\n"
         "1:1,1,16,0,yes,rope:no,1:4,30.0,,,,no\n"
         "1:2,2,over 1500,0,no,rope:no,1:3 mirrored,31.0,,,,no\n"
         "1:3,2,100,0,no,rope:no,1:2 mirrored,31.0,,,,no\n"
         "1:4,2,50,0,no,rope:no,1:1,30.0,,,,no\n"
         "2:1,1,20,0,yes,rope:no,1:3,40.0,,,,no\n")
DIGESTS = "1:1 60 a\n1:2 60 b\n1:2 decided 70 c\n1:3 60 d\n1:4 60 e\n2:1 60 f\n"
TABLE_TEST = ("const std::vector<KnownFault> NOT_YET_REWORKED = {\n"
              "    {\"1:3\", \"near copy\", \"not yet reworked: 1:2 mirrored\"},\n"
              "    {\"1:4\", \"stuck\", \"not yet reworked\"},\n"
              "};\n"
              "const std::vector<KnownFault> FEEDS_NOT_YET_REMADE = {\n"
              "    {\"1:2\", \"feed\", \"not yet remade\"},\n"
              "};\n"
              "    \"1:2,1,16,0,yes,rope:no,1:1,40.0,,,,-\\n\"  // a fixture, not a shipped level\n"
              "    solver + \" --nodes 20 --only 1:3\");  // a fixture's own map\n"
              "    {\"1:3\", \"a fixture's fault\"}};\n")


class ReorderPack(unittest.TestCase):
    def setUp(self):
        self.root = Path(tempfile.mkdtemp(prefix="reorder-pack-test-"))
        (self.root / "scripts").mkdir()
        shutil.copy(SCRIPT, self.root / "scripts")
        maps = self.root / "data" / "maps"
        for folder in ("feeds", "hints"):
            (maps / folder).mkdir(parents=True)
        for name, text in MAPS.items():
            (maps / (name + ".xml")).write_text(text)
            pack, level = int(name[0]) + 1, int(name[2:])
            (maps / "feeds" / (name + ".txt")).write_text("# %d:%d: won stars 3 time 1.0\n# effort %d nodes\n1 down 0 %s\n"
                                                          % (pack, level, 10 * level, name))
            (maps / "hints" / (name + ".txt")).write_text("# time finger kind x y\n0.1 0 0 1 %s\n" % name)
        (maps / "levels.txt").write_text(LEVELS)
        (maps / "levelstats.csv").write_text(STATS)
        (maps / "levelstats.txt").write_text("Level statistics of 5 levels: solver seed 1, budget 1500 levels\n")
        (maps / "layout-flagged.txt").write_text("# accepted\n0_02.xml:5: warning: a\n0_04.xml:6: warning: b\n")
        (self.root / "tests" / "golden").mkdir(parents=True)
        (self.root / "tests" / "golden" / "levels.digests").write_text(DIGESTS)
        (self.root / "tests" / "tools").mkdir()
        (self.root / "tests" / "tools" / "LevelTableTest.cpp").write_text(TABLE_TEST)

    def tearDown(self):
        shutil.rmtree(self.root)

    def run_script(self, *args):
        return subprocess.run([sys.executable, str(self.root / "scripts" / "reorder-pack.py")] + list(args),
                              cwd=self.root, capture_output=True, text=True)

    def files(self):
        return {str(p.relative_to(self.root)): p.read_text() for p in sorted(self.root.rglob("*"))
                if p.is_file() and "scripts" not in p.parts}

    def read(self, name):
        return (self.root / name).read_text()

    def test_a_cycle_of_renames_keeps_every_file_and_every_name_follows_its_level(self):
        r = self.run_script("1")
        self.assertEqual(0, r.returncode, r.stderr)
        self.assertIn("new order (old numbers): 1,4,2,3", r.stdout)
        maps = "data/maps/"
        # Old 4 is now 2, old 2 is 3, old 3 is 4, each with its feed and solution.
        for old, new in (("0_04", "0_02"), ("0_02", "0_03"), ("0_03", "0_04"), ("0_01", "0_01")):
            self.assertEqual(MAPS[old], self.read(maps + new + ".xml"), new)
            self.assertIn("1 down 0 %s\n" % old, self.read(maps + "feeds/" + new + ".txt"))
            self.assertIn("0.1 0 0 1 %s\n" % old, self.read(maps + "hints/" + new + ".txt"))
        self.assertTrue(self.read(maps + "feeds/0_03.txt").startswith("# 1:3: won stars 3"))
        self.assertEqual(set(MAPS), {p.stem for p in (self.root / maps).glob("*.xml")})
        self.assertEqual(["# header",
                          "1:1 teaches=rope,star blue=no snowflake=no tutorial=00 the lesson",
                          "1:2 teaches=- blue=no snowflake=no tutorial=00 easy",
                          "1:3 teaches=bubble blue=no snowflake=no tutorial=00 the bubble",
                          "1:4 teaches=- blue=no snowflake=no tutorial=00 the bubble again",
                          "2:1 teaches=- blue=no snowflake=no tutorial=00 next pack", ""],
                         self.read(maps + "levels.txt").split("\n"))
        stats = self.read(maps + "levelstats.csv").split("\n")
        self.assertEqual(["1:1,1,16,0,yes,rope:no,1:2,30.0,,,,no",
                          "1:2,2,50,0,no,rope:no,1:1,30.0,,,,no",
                          "1:3,2,over 1500,0,no,rope:no,1:4 mirrored,31.0,,,,no",
                          "1:4,2,100,0,no,rope:no,1:3 mirrored,31.0,,,,no",
                          "2:1,1,20,0,yes,rope:no,1:4,40.0,,,,no", ""], stats[1:])
        self.assertEqual("# accepted\n0_02.xml:6: warning: b\n0_03.xml:5: warning: a\n",
                         self.read(maps + "layout-flagged.txt"))
        self.assertEqual("1:1 60 a\n1:2 60 e\n1:3 60 b\n1:3 decided 70 c\n1:4 60 d\n2:1 60 f\n",
                         self.read("tests/golden/levels.digests"))
        table = self.read("tests/tools/LevelTableTest.cpp")
        self.assertIn("    {\"1:2\", \"stuck\", \"not yet reworked\"},\n"
                      "    {\"1:4\", \"near copy\", \"not yet reworked: 1:3 mirrored\"},\n"
                      "};\n"
                      "const std::vector<KnownFault> FEEDS_NOT_YET_REMADE = {\n"
                      "    {\"1:3\", \"feed\", \"not yet remade\"},\n", table)
        self.assertIn("\"1:2,1,16,0,yes,rope:no,1:1,40.0,,,,-\\n\"", table, "a fixture's names stay")
        self.assertIn("solver + \" --nodes 20 --only 1:3\");", table, "a fixture's names stay")
        self.assertTrue(table.endswith("    {\"1:3\", \"a fixture's fault\"}};\n"), table)
        self.assertIn("still to run", r.stdout)

    def test_an_order_is_refused_unless_it_keeps_the_lesson_first_and_teaches_before_use(self):
        before = self.files()
        for order, said in (("1,3,2,4", "1:2 teaches bubble, which 1:3 uses"),
                            ("2,1,3,4", "level 1, the pack's lesson, must stay first"),
                            ("1,2,2,4", "each of levels 1 to 4 once"), ("1,2,x", "level numbers")):
            r = self.run_script("1", "--order", order)
            self.assertEqual(2, r.returncode, order)
            self.assertIn(said, r.stderr, order)
        r = self.run_script("1", "--order", "1,2,4,3", "--dry-run")
        self.assertEqual(0, r.returncode, r.stderr)
        self.assertIn("1:3 -> 1:4, 1:4 -> 1:3", r.stdout)
        self.assertIn("correlation of effort with level number: ", r.stdout)
        self.assertEqual(before, self.files(), "a refusal or a dry run changes nothing")

    def test_a_pack_that_ends_with_its_ancestor_keeps_it_last(self):
        maps = self.root / "data" / "maps"
        (maps / "0_04.xml").write_text(MAPS["0_04"].replace("targetType=\"basic\"", "targetType=\"special\""))
        r = self.run_script("1", "--dry-run")
        self.assertIn("new order (old numbers): 1,2,3,4", r.stdout, "by effort alone 4 would come second")
        r = self.run_script("1", "--order", "1,4,2,3")
        self.assertEqual(2, r.returncode)
        self.assertIn("must stay last", r.stderr)


if __name__ == "__main__":
    unittest.main()
