#!/usr/bin/python3
# look_test.py ZELKORA DATA_DIR: the first level's frame 400 (the car at the start of the main
# street, the first gate ahead, the game waiting on the "Hold Gas" hint, so the same frame
# however fast the machine draws) at each quality, looked at as a player would:
#   - low keeps the plain look: the sky the scene's colour from top to bottom, the road one
#     flat colour;
#   - medium and high: the car's shadow darkens the road behind it on the left (the sun comes
#     from the right, ahead) where the same patch on its right stays lit; the road has a grain; the sky
#     pales towards the horizon, into the fog's colour.
# Needs Debian's Pillow (/usr/bin/python3) and a display (run under xvfb-run).
import os
import shutil
import subprocess
import sys

from PIL import Image

zk, data = sys.argv[1], sys.argv[2]
failures = []


def shot(quality):
    folder = os.path.join(data, quality)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(data, exist_ok=True)
    path = os.path.join(data, f"{quality}.png")
    run = subprocess.run([zk, "--offline", "--data-dir", folder, "--scene", "Controller",
                          "--quality", quality, "--frames", "400", "--screenshot", path],
                         capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        print(run.stdout, run.stderr)
        sys.exit(f"the game ended with {run.returncode} at {quality}")
    return Image.open(path).convert("RGB")


def patch(im, x0, y0, x1, y1):
    """Mean brightness of a patch, and how far its pixels stray from it on average."""
    values = [sum(im.getpixel((x, y))) / 3 for x in range(x0, x1) for y in range(y0, y1)]
    mean = sum(values) / len(values)
    return mean, sum(abs(v - mean) for v in values) / len(values)


def check(ok, what):
    if not ok:
        failures.append(what)
    print(("ok   " if ok else "FAIL ") + what)


SHADE = (450, 480, 520, 530)  # the road left of the car, behind it
LIT = (770, 480, 840, 530)    # the same patch on the car's right
# Environment.json's sky colour, as bytes.
SKY = (143, 189, 235)

low = shot("low")
top, near = low.getpixel((640, 10)), low.getpixel((640, 180))
check(all(abs(a - b) <= 2 for a, b in zip(top, SKY)) and top == near,
      f"low: the sky is the scene's one colour {SKY} (top {top}, near the horizon {near})")
shade, lit = patch(low, *SHADE), patch(low, *LIT)
check(lit[1] < 1.0 and abs(shade[0] - lit[0]) < 3,
      f"low: the road is one flat colour, no shadow (left {shade[0]:.1f}, right {lit[0]:.1f}, grain {lit[1]:.2f})")

for quality in ("medium", "high"):
    im = shot(quality)
    shade, lit = patch(im, *SHADE), patch(im, *LIT)
    check(shade[0] < 0.8 * lit[0],
          f"{quality}: the car's shadow darkens the road beside it ({shade[0]:.1f} against {lit[0]:.1f} lit)")
    check(lit[1] > 1.0, f"{quality}: the asphalt has a grain (strays by {lit[1]:.2f} on average)")
    top, near = im.getpixel((640, 10)), im.getpixel((640, 180))
    check(near[0] > top[0] + 6, f"{quality}: the sky pales towards the horizon (top {top}, lower {near})")

sys.exit(1 if failures else 0)
