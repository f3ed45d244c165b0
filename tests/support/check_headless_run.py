#!/usr/bin/env python3
"""Runs `wumpet --headless --frames 120 --fixed-dt --screenshot` and checks the PNG it writes."""
import os
import shutil
import struct
import subprocess
import sys

binary, workdir = sys.argv[1], sys.argv[2]
shutil.rmtree(workdir, ignore_errors=True)
os.makedirs(workdir)
shot = os.path.join(workdir, "out.png")
run = subprocess.run([binary, "--headless", "--frames", "120", "--fixed-dt", "--screenshot", shot,
                      "--profile", os.path.join(workdir, "profile")], timeout=120)
if run.returncode != 0:
    sys.exit(f"wumpet exited with {run.returncode}, expected 0")
with open(shot, "rb") as f:
    head = f.read(24)
if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
    sys.exit("the screenshot is not a PNG")
width, height = struct.unpack(">II", head[16:24])
if (width, height) != (640, 960):
    sys.exit(f"expected a 640x960 screenshot, got {width}x{height}")
print("headless run: 640x960 screenshot written")
