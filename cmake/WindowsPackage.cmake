# The Windows programs as a zip with the README, and as an installer.
