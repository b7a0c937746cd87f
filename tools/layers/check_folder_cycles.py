#!/usr/bin/env python3
"""Fails when the product's folders include each other in a cycle.

A folder's files may include files of folders below it, never the other way
round: a cycle means no folder can be read, built or changed alone. tests/,
bench/ and tools/ sit above everything and are left out; platform-named
subfolders (linux/, win32/) count as their parent.

Usage: check_folder_cycles.py [ROOT]   (exit 1 and the cycle's edges on failure)
"""
import os
import re
import sys
from collections import defaultdict

OUTSIDE = {"tests", "bench", "tools", "build", "docs", ".git", ".ci"}
PLATFORM_SUBFOLDERS = {"linux", "win32"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def folder_of(path):
    parts = path.split("/")[:-1]
    while parts and parts[-1] in PLATFORM_SUBFOLDERS:
        parts.pop()
    return "/".join(parts) or "."


def include_edges(root):
    edges = defaultdict(dict)  # folder -> {folder: an example include}
    for here, dirs, files in os.walk(root):
        rel = os.path.relpath(here, root)
        if rel.split("/")[0] in OUTSIDE or rel.startswith("build"):
            dirs[:] = []
            continue
        for name in files:
            if not name.endswith((".h", ".cpp", ".c")):
                continue
            source = os.path.normpath(os.path.join(rel, name))
            with open(os.path.join(here, name), errors="replace") as f:
                text = f.read()
            for included in INCLUDE.findall(text):
                beside = os.path.normpath(os.path.join(os.path.dirname(source), included))
                target = beside if os.path.exists(os.path.join(root, beside)) else included
                if not os.path.exists(os.path.join(root, target)):
                    continue  # a system or generated header
                a, b = folder_of(source), folder_of(target)
                if a != b:
                    edges[a].setdefault(b, f"{source} includes {target}")
    return edges


def cycles(edges):
    """Strongly connected components of more than one folder (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in edges.get(v, {}):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for v in list(edges):
        if v not in index:
            visit(v)
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    edges = include_edges(root)
    bad = cycles(edges)
    for component in bad:
        print("folder include cycle:", " ".join(component))
        for a in component:
            for b, example in sorted(edges[a].items()):
                if b in component:
                    print(f"  {a} -> {b}: {example}")
    if not bad:
        print(f"no folder include cycle among {len(edges)} folders")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
