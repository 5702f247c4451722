#!/usr/bin/env python3
"""The README's two set-up lines, what building needs and what the tests
need besides, install together what .ci/run installs; a build configures
without the tests' packages; and the README's lines resolve in apt's own solver (apt-get -s, nothing installed)
on a machine without Node.js and on one whose Node.js came from elsewhere:
its package provides npm and conflicts with Debian's, so asking for nodejs
and npm there fails, as the plain line of old did. Both machines are this
one's package database without nodejs, npm and what needs them, the second
with another vendor's nodejs installed."""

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
STATUS = "/var/lib/dpkg/status"
NODE_RULE = r"\$\(command -v node >/dev/null \|\| echo ([^)]*)\)"

# The Node.js package of another vendor, as its installed entry reads.
FOREIGN_NODEJS = """Package: nodejs
Status: install ok installed
Priority: optional
Section: web
Installed-Size: 200000
Maintainer: Another vendor <packages@nodejs.example.org>
Architecture: {arch}
Multi-Arch: allowed
Version: 20.11.1-1vendor1
Replaces: nodejs-dev (<= 0.8.22), nodejs-legacy, npm (<= 1.2.14)
Provides: nodejs-dev, nodejs-doc, nodejs-legacy, npm
Conflicts: nodejs-dev, nodejs-doc, nodejs-legacy, npm
Description: JavaScript run-time, with npm, from another vendor
"""


def readme_lines():
    """The line of what building needs, and the line of what the tests need."""
    with open(os.path.join(SOURCE, "README.md")) as f:
        build, tests = re.findall(r"`(apt-get install [^`]+)`", f.read())
    return build, tests


def readme_line():
    """Both lines as one command."""
    build, tests = readme_lines()
    return build + " " + tests[len("apt-get install "):]


def ci_install():
    """.ci/run's packages, and those it adds where node is missing."""
    with open(os.path.join(SOURCE, ".ci", "run")) as f:
        script = f.read().replace("\\\n", " ")
    command = re.search(r"apt-get install ([^\n>]*)", script).group(1).split()
    variable = re.search(r'command -v node [^\n]*\|\| (\w+)="([^"]*)"', script)
    packages = [w for w in command if not w.startswith("-") and w != "$" + variable.group(1)]
    return packages, variable.group(2).split()


def stanzas(text):
    return [s for s in text.split("\n\n") if s.strip()]


def package_of(stanza):
    match = re.match(r"Package: (\S+)", stanza)
    return match.group(1) if match else None


def needs(stanza):
    """The stanza's dependencies: for each, the names that would satisfy it."""
    groups = []
    for field in re.findall(r"^(?:Pre-)?Depends: (.*)$", stanza, re.M):
        for group in field.split(","):
            groups.append({re.split(r"[\s:(]", a.strip())[0] for a in group.split("|")})
    return groups


def without_node(installed):
    """The installed entries without nodejs, npm and all that depends on them."""
    gone = {"nodejs", "npm"}
    while True:
        more = {package_of(s) for s in installed if package_of(s) not in gone and
                any(group <= gone for group in needs(s))}
        if not more:
            return [s for s in installed if package_of(s) not in gone]
        gone |= more


class SetupLineTest(unittest.TestCase):
    def test_readme_and_ci_install_the_same(self):
        build, tests = readme_lines()
        self.assertNotRegex(build, NODE_RULE)
        rule = re.search(NODE_RULE, tests)
        self.assertIsNotNone(rule, tests)
        building = build.split()[2:]
        testing = re.sub(NODE_RULE, "", tests).split()[2:]
        self.assertEqual(set(building) & set(testing), set())
        self.assertNotIn("libgtest-dev", building)
        ci_packages, ci_without_node = ci_install()
        self.assertEqual(sorted(building + testing), sorted(ci_packages))
        self.assertEqual(rule.group(1).split(), ci_without_node)
        self.assertEqual(sorted(ci_without_node), ["nodejs", "npm"])

    @unittest.skipUnless(shutil.which("cmake"), "cmake is not installed")
    def test_a_build_configures_without_the_tests_packages(self):
        # GoogleTest and Google Benchmark out of sight, as on a machine with
        # the building line alone.
        with tempfile.TemporaryDirectory(prefix="quarven-plain-build-") as build:
            done = subprocess.run(["cmake", "-S", SOURCE, "-B", build,
                                   "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON",
                                   "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON"],
                                  capture_output=True, text=True, timeout=300)
            self.assertEqual(done.returncode, 0, done.stdout[-2000:] + done.stderr[-2000:])
            self.assertIn("No tests", done.stdout)

    def simulate(self, line, status, with_node):
        """line run by sh as root would run it, with apt-get -s on the
        package database status, and node on PATH or not."""
        shims = os.path.join(self.folder, "with-node" if with_node else "without-node")
        os.makedirs(shims, exist_ok=True)
        scripts = {"apt-get": '#!/bin/sh\nPATH=%s exec %s -s -o Debug::NoLocking=1 '
                              '-o Dir::State::status=%s "$@"\n'
                              % (os.environ["PATH"], shutil.which("apt-get"), status)}
        if with_node:
            scripts["node"] = "#!/bin/sh\necho v20.11.1\n"
        for name, text in scripts.items():
            with open(os.path.join(shims, name), "w") as f:
                f.write(text)
            os.chmod(os.path.join(shims, name), 0o755)
        # Only the shims and the shell: any node of this machine stays out of sight.
        return subprocess.run(["/bin/sh", "-c", line], capture_output=True, text=True,
                              env={"PATH": shims, "LC_ALL": "C"}, timeout=600)

    def test_apt_resolves_the_readme_line_with_and_without_a_foreign_node(self):
        if not shutil.which("apt-get") or not os.path.exists(STATUS):
            self.skipTest("apt-get or dpkg's package database is missing")
        candidate = subprocess.run(["apt-cache", "policy", "npm"], capture_output=True,
                                   text=True).stdout
        if "Candidate: (none)" in candidate or "Candidate:" not in candidate:
            self.skipTest("apt's package lists are empty or lack npm (run apt-get update)")
        self.folder = tempfile.mkdtemp(prefix="quarven-setup-line-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True,
                              check=True).stdout.strip()
        with open(STATUS) as f:
            others = without_node(stanzas(f.read()))
        statuses = {}
        for name, extra in [("none", []),
                            ("foreign", [FOREIGN_NODEJS.format(arch=arch)])]:
            statuses[name] = os.path.join(self.folder, name + ".status")
            with open(statuses[name], "w") as f:
                f.write("\n\n".join(others + [e.rstrip("\n") for e in extra]) + "\n")

        line = readme_line()
        # machine, node on PATH, what the line installs from Debian's Node.js
        for machine, with_node, node_packages in [("none", False, ["nodejs", "npm"]),
                                                  ("foreign", True, [])]:
            with self.subTest(machine=machine):
                done = self.simulate(line, statuses[machine], with_node)
                self.assertEqual(done.returncode, 0, done.stdout[-2000:] + done.stderr)
                installed = re.findall(r"^Inst (\S+)", done.stdout, re.M)
                self.assertEqual([p for p in ("nodejs", "npm") if p in installed],
                                 node_packages)
        # The line that asked for them everywhere fails where Node.js came from elsewhere.
        plain = re.sub(NODE_RULE, "nodejs npm", line)
        done = self.simulate(plain, statuses["foreign"], True)
        self.assertEqual(done.returncode, 100, done.stdout[-2000:])
        self.assertIn("nodejs : Conflicts: npm", done.stdout + done.stderr)


if __name__ == "__main__":
    test_main.main()
