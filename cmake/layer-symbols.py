#!/usr/bin/env python3
"""Fails when a library of a lower layer uses a symbol that only a library above it defines.

    cmake/layer-symbols.py [--nm NM] LAYER=ARCHIVE...

The archives are given lowest layer first. A symbol an archive leaves undefined counts as used from
above when no archive of its own or a lower layer defines it and one of a higher layer does: linked
in layer order, the lower library would then need the higher one. Each such use is named, with the
layer that defines it, and the exit status is 1.
"""
import subprocess
import sys


def symbols(nm, archive, *options):
    out = subprocess.run([nm, "-j", *options, archive], check=True, capture_output=True, text=True)
    # Member headers ("Name.cpp.o:") and the blank lines between members are no symbols.
    return {line for line in out.stdout.splitlines() if line and not line.endswith(":")}


def demangled(nm_names):
    out = subprocess.run(["c++filt"], input="\n".join(nm_names), check=True, capture_output=True, text=True)
    return out.stdout.splitlines()


def main(arguments):
    nm = "nm"
    if arguments[:1] == ["--nm"]:
        nm, arguments = arguments[1], arguments[2:]
    if not arguments or any("=" not in argument for argument in arguments):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    layers = [argument.split("=", 1) for argument in arguments]
    defined = [symbols(nm, archive, "--defined-only", "--extern-only") for _, archive in layers]
    problems = []
    for index, (layer, archive) in enumerate(layers):
        below = set().union(*defined[: index + 1])
        needed = sorted(symbols(nm, archive, "--undefined-only") - below)
        for symbol, name in zip(needed, demangled(needed)):
            above = [layers[higher][0] for higher in range(index + 1, len(layers)) if symbol in defined[higher]]
            if above:
                problems.append(f"{layer} uses {name}, defined in {above[0]}")
    if problems:
        print("A library uses a symbol of a layer above it:\n  " + "\n  ".join(problems), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
