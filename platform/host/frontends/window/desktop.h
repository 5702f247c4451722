// What the window asks of the Linux desktop: a file chosen in its file
// dialog, a link opened with its opener. Programs are started with their
// arguments as they are, never through a shell.
#pragma once
#include <SDL.h>

#include <string>

// The desktop's file dialog (the desktop portal's where one runs on the
// session bus, else zenity or kdialog found on PATH), over
// parent where it is open: the path chosen, or empty when the user chose
// none; asked tells whether a dialog was shown. Where there is none, a
// message box says how to open a file.
std::string ChooseFile(SDL_Window* parent, bool& asked);

// Opens an openable link (OpenableLink) with xdg-open, the link its one
// argument; the window does not wait for it.
void OpenWithDesktop(const std::string& url);
