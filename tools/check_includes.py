#!/usr/bin/python3
"""Checks every project include in src/ and tests/ against the layering:

    base -> db -> data -> subsystems (bandgrid, grid, locations, lists, ...) -> app

- base, db and data include only their own folder and the layers below it.
- bandgrid (the generic banded grid) sits under every other subsystem: base, db, bandgrid.
- A subsystem's logic includes base, db, data, bandgrid and itself; never a ui/ folder.
- X/ui includes what X may, X itself, base/ui and bandgrid/ui; never another subsystem's ui/.
- app includes everything; app/ctl (the console tool) no ui/ folder.
- tests/X follows the rule of src/X, and may include tests/support and its own headers;
  tests/hostile takes its fixture through every subsystem (their windows in window tests).

Usage: check_includes.py <source root>. Prints each offending include; exit status 1 if any.
"""
import os
import re
import sys

LOWER = {"base": [], "db": ["base"], "data": ["base", "db"], "bandgrid": ["base", "db"]}
CORE = set(LOWER) | {"app"}
# Subsystems built on another subsystem's logic: the spreadsheet report writes through the
# workbook layer.
USES = {"reports": ["xls"]}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def allowed(folder, target):
    """folder: the including file's folder ("grid/ui", "app/ctl", "tools", ...);
    target: the included folder ("base", "grid/ui", ...). True when the rule allows it."""
    top, _, sub = folder.partition("/")
    ttop, _, tsub = target.partition("/")
    if top in ("app", "tools") and sub != "ctl":
        return True
    if top == "app":  # the console tool: every logic folder, no window
        return tsub != "ui"
    if top == "hostile":  # tests taking one fixture through every subsystem; windows in ui tests
        return sub == "ui" or tsub != "ui"
    if top in LOWER:
        logic = set(LOWER[top]) | {top}
    else:  # a subsystem
        logic = {"base", "db", "data", "bandgrid", top} | set(USES.get(top, []))
    if ttop in logic and tsub == "":
        return True
    if sub == "ui":
        return (ttop == top and tsub == "ui") or target in ("base/ui", "bandgrid/ui")
    return False


def folder_of(relative):
    """The rule folder of a file under src/ or tests/: "grid", "grid/ui", "app/ctl"."""
    parts = relative.split("/")[1:-1]
    if len(parts) >= 2 and parts[1] in ("ui", "ctl"):
        return parts[0] + "/" + parts[1]
    return parts[0] if parts else ""


def target_of(include):
    parts = include.split("/")[:-1]
    if not parts:
        return None  # beside the including file
    if len(parts) >= 2 and parts[1] in ("ui", "ctl"):
        return parts[0] + "/" + parts[1]
    return parts[0]


def self_check():
    bad = [("base", "db"), ("db", "data"), ("data", "locations"), ("grid", "grid/ui"),
           ("locations", "app"), ("locations/ui", "grid/ui"), ("bandgrid", "grid"),
           ("bandgrid", "data"), ("base/ui", "db"), ("app/ctl", "grid/ui"), ("lists/ui", "app/ui"),
           ("xls", "reports"), ("reports/ui", "xls/ui"), ("grid", "xls")]
    good = [("data", "db"), ("grid", "bandgrid"), ("grid/ui", "bandgrid/ui"), ("locations/ui", "base/ui"),
            ("locations/ui", "locations"), ("app/ui", "grid/ui"), ("app", "lists/ui"), ("app/ctl", "grid"),
            ("xls", "data"), ("xls/ui", "xls/ui"), ("reports", "xls"), ("reports/ui", "xls")]
    for f, t in bad:
        assert not allowed(f, t), f"{f} -> {t} should be refused"
    for f, t in good:
        assert allowed(f, t), f"{f} -> {t} should be allowed"


def main(root):
    self_check()
    failures = []
    for area in ("src", "tests"):
        for base, _, files in os.walk(os.path.join(root, area)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(base, name)
                relative = os.path.relpath(path, root).replace(os.sep, "/")
                folder = folder_of(relative)
                if area == "tests":
                    if folder in ("support", ""):
                        continue
                    if folder == "ctl":
                        folder = "app/ctl"
                    elif not name.endswith(("_test.cpp", "_dbtest.cpp")) and "/" not in folder:
                        folder += "/ui"  # window tests and the fixtures they share
                with open(path, encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = target_of(m.group(1))
                        if target is None or (area == "tests" and target == "support"):
                            continue
                        if area == "tests" and target == "jovdemo":
                            target = "tools"
                        if not allowed(folder, target):
                            failures.append(f"{relative}:{number}: {folder} may not include {m.group(1)}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
