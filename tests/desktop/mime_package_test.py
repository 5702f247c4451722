#!/usr/bin/env python3
"""The MIME package against shared-mime-info's own, as installed: it
defines no type again (no comment, sub-class, icon or magic of a type that
freedesktop.org.xml has, which would replace that type's English comment and
leave its translations), and adds only globs that are missing there."""

import os
import sys
import unittest
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import test_main  # noqa: E402

SOURCE = os.path.abspath(os.environ.get("QUARVEN_SOURCE", "."))
PACKAGE = os.path.join(SOURCE, "desktop", "quarven-mime.xml")
FREEDESKTOP = "/usr/share/mime/packages/freedesktop.org.xml"
NS = "{http://www.freedesktop.org/standards/shared-mime-info}"


def types(path):
    """{type: (the child elements' tags, the glob patterns)}, aliases as types."""
    found = {}
    for element in ElementTree.parse(path).getroot().iter(NS + "mime-type"):
        tags = [child.tag[len(NS):] for child in element]
        globs = {child.get("pattern") for child in element if child.tag == NS + "glob"}
        found[element.get("type")] = (tags, globs)
        for alias in element.iter(NS + "alias"):
            found.setdefault(alias.get("type"), ([], set()))
    return found


@unittest.skipUnless(os.path.exists(FREEDESKTOP), "shared-mime-info is not installed")
class MimePackage(unittest.TestCase):
    def test_only_what_shared_mime_info_lacks(self):
        theirs, ours = types(FREEDESKTOP), types(PACKAGE)
        every_glob = {g for _, globs in theirs.values() for g in globs}
        self.assertIn("text/x-nfo", ours)
        for name, (tags, globs) in ours.items():
            with self.subTest(type=name):
                if name in theirs:
                    self.assertEqual(set(tags), {"glob"}, "only globs for a type they define")
                self.assertEqual(globs & every_glob, set(), "globs they have already")
        self.assertEqual(ours["text/x-nfo"][1], {"*.diz"})


if __name__ == "__main__":
    test_main.main()
