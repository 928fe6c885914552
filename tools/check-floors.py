#!/usr/bin/env python3
"""Fails when an include runs against the floors of the code base.

A folder may include only what sits on its own floor or below it. The battle's
floors run world, context, the topic floor (agents, actions, effects), level;
the base libraries (config, framework, physics, fixedmath, platform) never
reach the battle, the platform stand-ins reach nothing of ours outside
platform, and the battle reads no presentation header but its authored
records (presentation/config).

Usage: check-floors.py [ROOT]   (ROOT holds src/; default: the repository)
Prints each offending include as file:line and exits 1 when there is one.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

# (folder the file is in, include prefixes it may not use, unless a prefix in
# the allowed list matches first).
RULES = [
    ("battle/world/", ["battle/"], ["battle/world/"]),
    ("battle/context/", ["battle/agents/", "battle/actions/", "battle/effects/", "battle/level/"], []),
    ("battle/agents/", ["battle/level/"], []),
    ("battle/actions/", ["battle/level/"], []),
    ("battle/effects/", ["battle/level/"], []),
    ("config/", ["battle/"], []),
    ("framework/", ["battle/"], []),
    ("physics/", ["battle/"], []),
    ("fixedmath/", ["battle/"], []),
    ("platform/", ["battle/"], []),
    ("battle/", ["presentation/"], ["presentation/config/"]),
]

# Top folders of our own code: platform may include none of them.
OURS = ["app/", "battle/", "body/", "config/", "fixedmath/", "framework/", "main/", "net/",
        "physics/", "presentation/", "resources/", "ui/"]


def offences(rel, target):
    """The reasons why the file at `rel` (under src/) may not include `target`."""
    found = []
    for folder, denied, allowed in RULES:
        if not rel.startswith(folder):
            continue
        if any(target.startswith(a) for a in allowed):
            continue
        if any(target.startswith(d) for d in denied):
            found.append(f"{folder.rstrip('/')} may not include {target}")
    if rel.startswith("platform/") and any(target.startswith(o) for o in OURS):
        found.append(f"platform may not include {target}")
    return sorted(set(found))


def check(root):
    src = root / "src"
    if not src.is_dir():
        print(f"check-floors: no src folder under {root}", file=sys.stderr)
        return 2
    bad = 0
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".hpp", ".cpp", ".c", ".inl"):
            continue
        rel = path.relative_to(src).as_posix()
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            for why in offences(rel, match.group(1)):
                print(f"src/{rel}:{number}: {why}")
                bad += 1
    if bad:
        print(f"check-floors: {bad} include(s) against the floors", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    default = pathlib.Path(__file__).resolve().parent.parent
    sys.exit(check(pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else default))
