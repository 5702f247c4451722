"""Files the benchmarks view."""

import os

HERE = os.path.dirname(os.path.abspath(__file__))


def sample_repeated(lines):
    """The bundled sample's lines, repeated to at least that many lines."""
    with open(os.path.join(HERE, "..", "samples", "QUARVEN.NFO"), "rb") as f:
        found = f.read().split(b"\r\n")
    while found and not found[-1]:
        found.pop()
    return b"\r\n".join(found * (lines // len(found) + 1)) + b"\r\n"
