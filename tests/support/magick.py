"""Pictures as ImageMagick reads them: an outside reader of the PNG files
the programs write."""

import subprocess


def decode(path):
    """width, height and the RGB bytes of a picture, as ImageMagick reads it."""
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True,
                          text=True, check=True).stdout.split()
    rgb = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                         check=True).stdout
    return int(size[0]), int(size[1]), rgb
