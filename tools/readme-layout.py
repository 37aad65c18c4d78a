#!/usr/bin/env python3
"""Regenerates the layout table of README.md from the folders of the tree.

Every top-level folder, every folder that holds C++ sources (tests, fuzz and bench folders aside)
and every folder right under Application/ gets a row, with its layer: the application's folders
take theirs from Application/layers.txt, the others from the table below. The descriptions are the
README's own; a folder without one is named and the table is left as it is.

    tools/readme-layout.py [--check] [ROOT]

--check changes nothing and exits 1 when the README's table is not the generated one.
"""
import pathlib
import re
import subprocess
import sys

# The layers of the tree outside the application's folders.
TOP_LAYERS = {
    "Foundation": "library",
    "Configuration": "library",
    "ShellCommands": "library",
    "RequestManagers": "library",
    "Helper": "library",
    "HelperClient": "library",
    "Platform": "library",
    "Notifier": "library",
    "Application": "application",
    "programs": "program",
    "tools": "tool",
    "fuzz": "check",
    "bench": "check",
    "cmake": "build",
    "scripts": "build",
    "packaging": "build",
    "examples": "example",
    ".ci": "build",
}
SKIPPED_PARTS = {"tests", "fuzz", "bench"}
HEADER = "| folder | layer | what it holds |"
ROW = re.compile(r"^\| `([^`]+)` \|(?: ([^|]+) \|)? (.*) \|$")


def tracked_files(root):
    out = subprocess.run(["git", "-C", str(root), "ls-files"], check=True, capture_output=True, text=True)
    return [line for line in out.stdout.splitlines() if (root / line).exists()]


def application_layers(root):
    layers = {}
    for line in (root / "Application" / "layers.txt").read_text().splitlines():
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        name, folders = line.split(":", 1)
        for folder in folders.split():
            layers[folder] = name.strip()
    return layers


def required_folders(files):
    folders = set()
    for path in files:
        parts = path.split("/")
        if len(parts) > 1:
            folders.add(parts[0] + "/")
        if parts[0] == "Application" and len(parts) > 2:
            folders.add("Application/" + parts[1] + "/")
        if path.endswith((".h", ".cpp")) and len(parts) > 1 and not SKIPPED_PARTS & set(parts[:-1]):
            folders.add("/".join(parts[:-1]) + "/")
    return folders


def layer_of(path, app_layers):
    parts = path.rstrip("/").split("/")
    if parts[0] == "Application" and len(parts) > 1:
        return app_layers.get(parts[1], "test" if parts[1] == "tests" else "?")
    return TOP_LAYERS.get(parts[0], "?")


def main(argv):
    check = "--check" in argv
    rest = [a for a in argv if a != "--check"]
    root = pathlib.Path(rest[0] if rest else pathlib.Path(__file__).resolve().parent.parent)
    readme = root / "README.md"
    lines = readme.read_text().splitlines()
    start = lines.index("## Layout")
    first = next(i for i in range(start, len(lines)) if lines[i].startswith("| folder |"))
    last = first + 2
    while last < len(lines) and lines[last].startswith("|"):
        last += 1

    descriptions = {}
    for line in lines[first + 2 : last]:
        match = ROW.match(line)
        if not match:
            sys.exit(f"README.md: not a layout row: {line}")
        descriptions[match.group(1)] = match.group(3)

    files = tracked_files(root)
    app_layers = application_layers(root)
    present = set(files) | {f + "/" for f in files} | required_folders(files)
    wanted = required_folders(files) | {path for path in descriptions if path in present
                                        or any(f.startswith(path) for f in files)}
    missing = sorted(path for path in wanted if path not in descriptions)
    if missing:
        sys.exit("README.md: the layout table has no description for " + ", ".join(missing))

    rows = [HEADER, "|---|---|---|"]
    for path in sorted(wanted, key=lambda p: p.lower()):
        rows.append(f"| `{path}` | {layer_of(path, app_layers)} | {descriptions[path]} |")
    generated = lines[:first] + rows + lines[last:]
    if generated == lines:
        return 0
    if check:
        print("README.md: the layout table is not the one tools/readme-layout.py makes from the folders")
        return 1
    readme.write_text("\n".join(generated) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
