#!/usr/bin/python3
"""Waits until a window on the accessibility bus shows the given text; exits 1 after the
time given (in seconds) without it, listing the names it saw."""
import sys
import time

import pyatspi

heading, seconds = sys.argv[1], float(sys.argv[2])
deadline = time.monotonic() + seconds
seen = set()
while time.monotonic() < deadline:
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is None:
            continue
        found = pyatspi.findAllDescendants(app, lambda o: bool(o.name))
        seen.update(o.name for o in found)
        if any(o.name == heading for o in found):
            sys.exit(0)
    time.sleep(0.5)
print(f"No heading {heading!r}; names seen: {sorted(seen)}", file=sys.stderr)
sys.exit(1)
