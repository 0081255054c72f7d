#!/usr/bin/python3
# compare.py A.png B.png: how two frames of the same scene differ, as JSON on stdout: the
# pixels whose colour differs by more than 8 in any channel (two desktop runs differ in a few
# hundred: edges that fall either way), their share, and how many colours A has (a blank or
# one-colour frame would match another blank one, and must not pass for a drawn scene).
# Needs Debian's Pillow: run with /usr/bin/python3.
import json
import sys

from PIL import Image, ImageChops

a = Image.open(sys.argv[1]).convert("RGB")
b = Image.open(sys.argv[2]).convert("RGB")
if a.size != b.size:
    print(json.dumps({"error": f"sizes differ: {a.size} and {b.size}"}))
    sys.exit(1)
diff = ImageChops.difference(a, b)
r, g, bl = diff.split()
mask = ImageChops.lighter(ImageChops.lighter(r, g), bl).point(lambda v: 255 if v > 8 else 0)
differing = mask.histogram()[255]
total = a.size[0] * a.size[1]
colours = a.getcolors(maxcolors=1 << 20)
print(json.dumps({"differing": differing, "total": total, "share": differing / total,
                  "colours": len(colours) if colours else 1 << 20}))
