// quarven on a web page: each run is the whole program in the emulated
// machine on the real clock, in the page's file folder, with the adapter's
// picture on the page's canvas. The page (page.js) starts runs one at a time.
#include <emscripten.h>

#include "platform/host/frontends/web/web_display.h"
#include "platform/host/programs/frontend_start.h"
#include "viewer/program_run.h"

namespace {

class WebStart : public FrontendStart {
 public:
  bool Open(std::string&) override { return true; }
  Frontend& frontend() override { return web_; }
  void End(Machine& machine, HostRun&) override { web_.PresentFinal(machine); }

 private:
  WebFrontend web_;
};

}  // namespace

// The run ended, writing this on standard output (its exit code is
// WebRun's result).
EM_JS(void, PageEnded, (const char* output, int size),
      { Module.page.ended(UTF8ToString(output, size)); });

// A run on the file of that name in the current folder ("" for the
// program's own QUARVEN.NFO); returns its exit code.
extern "C" EMSCRIPTEN_KEEPALIVE int WebRun(const char* file) {
  WebStart start;
  HostRun run;
  run.fileArgument = file;
  int code = RunOnFrontend("quarven", start, run, RunProgram);
  PageEnded(run.standardOutput.data(), (int)run.standardOutput.size());
  return code;
}
