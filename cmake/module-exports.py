#!/usr/bin/env python3
"""Writes the dynamic list a program that loads the application's modules links with.

    cmake/module-exports.py [--nm NM] OUTPUT MODULE...

The list names every symbol the modules' dynamic tables name without a version: what they take from
the program, and the shared definitions (typeinfo, vtables, templates) both hold, which must stay one.
Exported whole, the program's 11,000 symbols made every symbol lookup of the process's libraries
search its large table first, at every start. The file is rewritten only when the list changes, so
that the programs are not linked again for nothing.
"""
import pathlib
import subprocess
import sys


def named_symbols(nm, module):
    out = subprocess.run([nm, "-D", "--format=posix", module], check=True, capture_output=True, text=True)
    names = set()
    for line in out.stdout.splitlines():
        name = line.split(" ", 1)[0]
        # A versioned name (QString::...@Qt_6) comes from a system library, never from the program.
        if name and "@" not in name:
            names.add(name)
    return names


def main(arguments):
    nm = "nm"
    if arguments[:1] == ["--nm"]:
        nm, arguments = arguments[1], arguments[2:]
    if len(arguments) < 2:
        sys.exit(__doc__)
    output, modules = pathlib.Path(arguments[0]), arguments[1:]
    names = set()
    for module in modules:
        names |= named_symbols(nm, module)
    text = "{\n" + "".join(f'  "{name}";\n' for name in sorted(names)) + "};\n"
    if not output.exists() or output.read_text() != text:
        output.write_text(text)


if __name__ == "__main__":
    main(sys.argv[1:])
