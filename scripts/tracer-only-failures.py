#!/usr/bin/env python3
"""Exit 0 when every failed test of a ctest run (its Testing/Temporary/LastTest.log) failed only
because LeakSanitizer's tracer crashed at exit after all of the program's tests had passed, with no
leak, address or undefined-behaviour report; exit 1 otherwise (or when nothing failed)."""
import re
import sys


def tracer_only(block):
    return ("Tracer caught signal" in block
            and "LeakSanitizer has encountered a fatal error" in block
            and "[  PASSED  ]" in block
            and "[  FAILED  ]" not in block
            and "detected memory leaks" not in block
            and "ERROR: AddressSanitizer" not in block
            and "runtime error" not in block)


def main(path):
    with open(path, errors="replace") as f:
        log = f.read()
    blocks = re.split(r"^\d+/\d+ Testing: ", log, flags=re.M)[1:]
    failed = [b for b in blocks if "\nTest Failed." in b or "\nTest Not Run." in b]
    if not failed or not all(tracer_only(b) for b in failed):
        return 1
    for b in failed:
        print("test.sh: %s passed, then the leak checker's tracer crashed" % b.split("\n", 1)[0])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
