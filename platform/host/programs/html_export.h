// quarven --html OUT.html: every line the viewer holds of the file as the
// page shows it on its row, in one web page that stands alone
// (text_lines_html.h): the text selectable in a <pre>, in the page's
// colours and the program's own font, carried in the page.
#pragma once
#include <memory>
#include <string>

#include "platform/host/run/replacing_file.h"

class OutputWriter;
struct ViewerCommandLine;

std::unique_ptr<OutputWriter> MakeHtmlWriter(const ViewerCommandLine& line);

// What an existing OUT.html may be: a page that begins as this writer's do
// (<!DOCTYPE), so that an NFO file named in its place by mistake is kept.
TargetUse HtmlTargetRule(const ExistingTarget& target, std::string& why);
