#!/usr/bin/env python3
"""The build graph has no cycle: no library links, through others, back to
itself, on the host or in the Windows cross-build (where mingw-w64 is). Read
from CMake's own graph (--graphviz) of a fresh configuration."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_main  # noqa: E402

SOURCE = os.path.abspath(os.environ.get("QUARVEN_SOURCE", "."))
MINGW = "x86_64-w64-mingw32-g++-posix"


def links(dot):
    """{library: the libraries it links} from CMake's graphviz file. Programs
    (drawn as eggs) are left out: nothing links one, so none is on a cycle
    (CMake draws an edge from a program to itself where a folder adds link
    options of its own)."""
    nodes = re.findall(r'^\s*"(node\d+)" \[ label = "([^"]+)", shape = (\w+)', dot, re.M)
    names = {node: name for node, name, shape in nodes if shape != "egg"}
    graph = {name: set() for name in names.values()}
    for source, target in re.findall(r'^\s*"(node\d+)" -> "(node\d+)"', dot, re.M):
        if source in names and target in names:
            graph[names[source]].add(names[target])
    return graph


def cycle(graph):
    """One cycle of the graph as a list of targets, or None."""
    state = {}

    def visit(node, path):
        state[node] = "open"
        for after in sorted(graph.get(node, ())):
            if state.get(after) == "open":
                return path[path.index(after):] + [after]
            if after not in state:
                found = visit(after, path + [after])
                if found:
                    return found
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node, [node])
            if found:
                return found
    return None


def graph_of(*options):
    with tempfile.TemporaryDirectory(prefix="quarven-graph-") as build:
        with open(os.path.join(build, "CMakeGraphVizOptions.cmake"), "w") as f:
            f.write("set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\n"
                    "set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n")
        dot = os.path.join(build, "graph.dot")
        done = subprocess.run(["cmake", "-S", SOURCE, "-B", build, "--graphviz=" + dot, *options],
                              capture_output=True, text=True, timeout=300)
        if done.returncode != 0:
            raise AssertionError(done.stdout[-2000:] + done.stderr[-2000:])
        with open(dot) as f:
            return links(f.read())


class BuildGraphTest(unittest.TestCase):
    def test_the_cycle_finder_finds_one(self):
        self.assertEqual(cycle({"a": {"b"}, "b": {"c"}, "c": {"a"}, "d": {"a"}}),
                         ["a", "b", "c", "a"])
        self.assertIsNone(cycle({"a": {"b", "c"}, "b": {"c"}, "c": set()}))

    @unittest.skipUnless(shutil.which("cmake"), "cmake is not installed")
    def test_no_cycle_on_the_host(self):
        graph = graph_of()
        self.assertIn("quarven_core", graph)
        self.assertIsNone(cycle(graph))

    @unittest.skipUnless(shutil.which("cmake") and shutil.which(MINGW),
                         "cmake or mingw-w64 is not installed")
    def test_no_cycle_on_windows(self):
        graph = graph_of("-DCMAKE_TOOLCHAIN_FILE=" + os.path.join(SOURCE, "cmake", "MingwW64.cmake"))
        self.assertIn("quarven_stop", graph)
        self.assertIsNone(cycle(graph))


if __name__ == "__main__":
    test_main.main()
