/*
 * Runs quarven-trace as a child process and checks the objects it prints, one to a line. RunTrace
 * starts the program, collects its output and exit status and parses the lines; the tests then
 * compare neighbouring objects, mostly by the time between them. RunTrace makes a std::string from
 * QUARVEN_BIN, which needs a non-null value, so both tests assert the variable first.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/test_machine.h"

namespace {

struct Traced {
  std::string at;
  uint64_t frame = 0, us = 0;
  std::string crtc9;
  // The pattern takes digits only, so -1 cannot be mistaken for a parsed code.
  int code = -1;  // "exit" objects only
  std::string standardOutput;
};

struct TraceRun {
  // Stays -1 when the program cannot be started or does not exit normally, as when a signal ends
  // it.
  int status = -1;
  std::vector<Traced> objects;
};

// Runs quarven-trace with these arguments in a scratch folder holding a
// small QUARVEN.NFO.
TraceRun RunTrace(const std::string& arguments) {
  const char* bin = std::getenv("QUARVEN_BIN");
  ScratchFolder folder;
  folder.Write("QUARVEN.NFO", "FIRST LINE\r\nSECOND LINE\r\n");
  std::string command = std::string(bin) + "/quarven-trace " + arguments;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot start " << command;
    return {};
  }
  std::string output;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  TraceRun run;
  // Called only once the output is read to its end: closing the pipe sooner could end the program
  // by SIGPIPE as it writes, and the status would hold no exit code.
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  static const std::regex Head(R"re(^\{"at":"(\w+)","frame":(\d+),"us":(\d+))re");
  static const std::regex Crtc9(R"re("crtc9":"([0-9a-f]{2})")re");
  static const std::regex Code(R"re("code":(\d+),"stdout":"([0-9a-f]*)")re");
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    // A last line without a newline still counts; start then lands past the end and the loop
    // stops.
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(start, end - start);
    start = end + 1;
    std::smatch m;
    Traced o;
    if (!std::regex_search(line, m, Head)) {
      ADD_FAILURE() << "not a trace object: " << line.substr(0, 80);
      continue;
    }
    // The matches point into line and the next search overwrites m, so the pieces are copied out
    // first.
    o.at = m[1];
    o.frame = std::stoull(m[2]);
    o.us = std::stoull(m[3]);
    if (std::regex_search(line, m, Crtc9)) o.crtc9 = m[1];
    if (std::regex_search(line, m, Code)) {
      o.code = std::stoi(m[1]);
      o.standardOutput = m[2];
    }
    run.objects.push_back(o);
  }
  return run;
}

constexpr char NoBin[] = "QUARVEN_BIN is not set: run through ctest, or set it to the build folder";

}  // namespace

TEST(TraceTransitions, HideAndShowAtTheFirstKeyRequest) {
  struct Case {
    const char* arguments;
    uint64_t hideFrames, hideUs;  // hideUs checked where hideFrames is 0
    uint64_t showFrames;
    const char* crtc9AfterHide;
    const char* crtc9AfterShow;  // nullptr: no show
  } cases[] = {
      {"--hide 6 --show 3", 15, 0, 15, "41", "4f"},
      {"--hide 1 --show 1", 64, 0, 64, "4f", "4f"},
      {"--hide 3", 0, 550000, 0, "4f", nullptr},
      {"--hide 4 --show 2", 0, 600000, 0, "4f", "4f"},
      {"--hide 5 --show 0", 0, 1150000, 0, "4f", "4f"},
      {"--hide 7", 0, 500000, 0, "4f", nullptr},
      {"--hide 200 --show 200", 0, 0, 0, "4f", "4f"},
  };
  ASSERT_NE(std::getenv("QUARVEN_BIN"), nullptr) << NoBin;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    TraceRun run = RunTrace(c.arguments);
    EXPECT_EQ(run.status, 255);
    std::vector<std::string> ats;
    for (const Traced& o : run.objects) ats.push_back(o.at);
    std::vector<std::string> expected = {"key", "hide"};
    if (c.crtc9AfterShow) expected.push_back("show");
    expected.push_back("exit");
    // Stops here on a mismatch, because the indexing below relies on at least key, hide and exit
    // being there.
    ASSERT_EQ(ats, expected);
    const Traced& key = run.objects[0];
    const Traced& hide = run.objects[1];
    // The object before "exit": the show if there is one, otherwise the hide itself, as with
    // "--hide 3".
    const Traced& last = run.objects[run.objects.size() - 2];
    const Traced& ended = run.objects.back();
    // The run's start as usual: two fades before the first key request.
    EXPECT_EQ(key.frame, 128u);
    // Zero frames here means the time is checked in microseconds, not that none passes: "--hide 3"
    // has 0 frames and 550000 us.
    if (c.hideFrames) {
      EXPECT_EQ(hide.frame - key.frame, c.hideFrames);
    } else {
      EXPECT_EQ(hide.us - key.us, c.hideUs);
    }
    EXPECT_EQ(hide.crtc9, c.crtc9AfterHide);
    if (c.crtc9AfterShow) {
      EXPECT_EQ(last.frame - hide.frame, c.showFrames);
      // Equal frame numbers would still allow time to pass within the frame, so the microseconds
      // must match too.
      if (!c.showFrames) {
        EXPECT_EQ(last.us, hide.us);
      }
      EXPECT_EQ(last.crtc9, c.crtc9AfterShow);
    }
    // Ended as a break ends it, without the caret: the code, no output, no time after.
    EXPECT_EQ(ended.code, 255);
    EXPECT_EQ(ended.standardOutput, "");
    EXPECT_EQ(ended.us, last.us);
    EXPECT_EQ(ended.crtc9, last.crtc9);
  }
}

TEST(TraceTransitions, RefusesBadArguments) {
  ASSERT_NE(std::getenv("QUARVEN_BIN"), nullptr) << NoBin;
  for (const char* arguments : {"--hide", "--hide 256", "--hide x", "--show 3", "--hide 3 Esc"}) {
    SCOPED_TRACE(arguments);
    // popen hands the command to a shell, so the redirection works; standard output is still read
    // and must hold no object.
    TraceRun run = RunTrace(std::string(arguments) + " 2>/dev/null");
    EXPECT_EQ(run.status, 64);
    EXPECT_TRUE(run.objects.empty());
  }
}
