#!/usr/bin/env python3
"""Refuses a call from a folder's library to a folder above it.

Arguments: the libraries in layer order, lowest first, each as FOLDER:SIDE=ARCHIVE, SIDE
being "engine" or "forms". A symbol a library uses and does not define itself must be
defined by a library of a folder at or below its own; an engine part must not use a forms
part (the engine runs without widgets). Symbols of no library here (Qt, the C++ library,
the system) are not judged. Each refused use is printed with the symbol and both folders,
and the exit status is 1.
"""
import subprocess
import sys


def read_symbols(archive):
    """The symbols an archive defines and the ones its members use undefined, each use with
    the member that makes it."""
    out = subprocess.run(["nm", "-P", "-A", archive], capture_output=True, text=True, check=True).stdout
    defined, used = set(), {}
    for line in out.splitlines():
        head, _, rest = line.rpartition(": ")
        fields = rest.split()
        if len(fields) < 2:
            continue
        name, kind = fields[0], fields[1]
        if kind == "U":
            member = head[head.find("[") + 1:head.rfind("]")] if "[" in head else head
            used.setdefault(name, member)
        elif kind not in "wv":  # weak undefined ones are not uses
            defined.add(name)
    return defined, used


def demangle(names):
    if not names:
        return {}
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True).stdout
    return dict(zip(names, out.splitlines()))


def main(argv):
    units = []  # (rank, folder, side, defined, used)
    rank = {}
    for arg in argv:
        label, _, archive = arg.partition("=")
        folder, _, side = label.partition(":")
        rank.setdefault(folder, len(rank))
        defined, used = read_symbols(archive)
        units.append((rank[folder], folder, side, defined, used))
    definers = {}
    for unit in units:
        for name in unit[3]:
            definers.setdefault(name, []).append(unit)
    refused = []
    for r, folder, side, defined, used in units:
        for name, member in used.items():
            if name in defined or name not in definers:
                continue
            owners = definers[name]
            if any(o[0] <= r and (o[2] == "engine" or side == "forms") for o in owners):
                continue
            owner = min(owners, key=lambda o: (o[0], o[2]))
            refused.append((folder, side, member, name, owner[1], owner[2]))
    names = demangle(sorted({x[3] for x in refused}))
    for folder, side, member, name, ofolder, oside in sorted(refused):
        what = "calls a folder above it" if rank[ofolder] > rank[folder] else "(engine) calls a widgets part"
        print(f"src/{folder} ({side}, {member}) {what}: {names.get(name, name)} "
              f"is defined in src/{ofolder} ({oside})")
    if refused:
        print(f"{len(refused)} uses run against the layer order")
        return 1
    print(f"layer order kept by {len(units)} libraries")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
