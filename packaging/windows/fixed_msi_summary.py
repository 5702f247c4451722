#!/usr/bin/env python3
"""Makes a release's installer the same on every build: wixl writes a new
package code (the summary's revision number) and the time of the build into
the installer's summary information. This puts the given package code and
SOURCE_DATE_EPOCH's time there in their place, byte for byte of the same
length. Where the summary is not found exactly once as wixl writes it, it
says so and changes nothing.

Usage: fixed_msi_summary.py INSTALLER.msi PACKAGE-CODE"""

import os
import re
import struct
import sys

VT_LPSTR = 0x1E
VT_FILETIME = 0x40
# 100 ns ticks from 1601 to 1970.
EPOCH_TICKS = 116444736000000000


def main():
    if len(sys.argv) != 3 or "SOURCE_DATE_EPOCH" not in os.environ:
        sys.exit(__doc__.split("Usage: ")[1] + " (with SOURCE_DATE_EPOCH set)")
    path, code = sys.argv[1], sys.argv[2].upper()
    if not re.fullmatch(r"[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}", code):
        sys.exit("%s: not a GUID" % code)
    with open(path, "rb") as f:
        data = bytearray(f.read())
    # The revision number: a 39-byte string "{GUID}\0", then the creation and
    # last-save times.
    pattern = re.compile(rb"\x1e\x00\x00\x00\x27\x00\x00\x00\{[0-9A-F-]{36}\}\x00\x00"
                         rb"\x40\x00\x00\x00.{8}\x40\x00\x00\x00.{8}", re.DOTALL)
    found = list(pattern.finditer(data))
    if len(found) != 1:
        sys.exit("%s: the summary's revision number and times found %d times, not once"
                 % (path, len(found)))
    at = found[0].start()
    ticks = struct.pack("<Q", EPOCH_TICKS + int(os.environ["SOURCE_DATE_EPOCH"]) * 10000000)
    guid = ("{%s}" % code).encode()
    data[at + 8:at + 8 + len(guid)] = guid
    first = at + 8 + 40 + 4
    data[first:first + 8] = ticks
    data[first + 12:first + 20] = ticks
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
