// Hyperlinks in the terminal (OSC 8) around the cells of a link the page
// shows, where the terminal is known to show them rather than print or drop
// them: VTE 0.50 and later, kitty, WezTerm, foot, iTerm2 and Windows
// Terminal, told by their environment; never inside GNU screen, which
// passes them on garbled; inside tmux only where tmux says that it passes
// them to its terminal.
#pragma once
#include <functional>
#include <string>

enum class LinkChoice { Auto, On, Off };

// The environment's value of a name, or null.
using EnvironmentLookup = std::function<const char*(const char*)>;

// Whether hyperlinks go out: choice where it is On or Off, else what the
// environment tells; tmuxPassesLinks is asked only inside tmux.
bool TerminalShowsLinks(LinkChoice choice, const EnvironmentLookup& environment,
                        const std::function<bool()>& tmuxPassesLinks);
// The same from this process's environment and the tmux it runs in.
bool TerminalShowsLinks(LinkChoice choice);

// Appends the start of a hyperlink to url; false, with nothing appended,
// where url could not go out whole as one (empty, longer than 2,000
// characters, or holding anything but printable ASCII), so that no byte of
// it can end the sequence or begin another.
bool AppendLinkStart(const std::string& url, std::string& out);
// Appends the end of the hyperlink in force.
void AppendLinkEnd(std::string& out);
