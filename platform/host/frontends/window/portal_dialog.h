// The desktop portal's file chooser (org.freedesktop.portal.FileChooser)
// over the session bus, where a portal runs: the dialog of the desktop the
// user is in, sandboxed or not.
#pragma once
#include <string>

// Asks the portal for a file to open. False when no portal answers (no
// session bus, no portal on it, the call refused); else true, with the
// path chosen in path, empty when the user chose none.
bool ChooseFileWithPortal(const char* title, std::string& path);
