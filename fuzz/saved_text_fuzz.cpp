// The reading as saved on any bytes, in every reading and in pieces of any
// size: no fault, the same text whole or in pieces, DOS's reading byte for
// byte, and each line end found giving the loader exactly one CR.
// libFuzzer's target; built without it (QUARVEN_FUZZ_STANDALONE), a program
// that runs the target on each file it is given.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/host/run/saved_text.h"

namespace {

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "saved_text_fuzz: %s\n", what);
  std::abort();
}

std::string InPieces(const std::string& bytes, FileReading reading, size_t piece) {
  SavedTextSurveyor surveyor;
  for (size_t at = 0; at < bytes.size() && !surveyor.Done(); at += piece) {
    surveyor.Take((const uint8_t*)bytes.data() + at, std::min(piece, bytes.size() - at));
  }
  SavedTextReader reader;
  reader.Start(reading, reading == FileReading::AsSaved ? surveyor.Result() : SavedTextSurvey());
  std::string out;
  for (size_t at = 0; at < bytes.size(); at += piece) {
    reader.Take((const uint8_t*)bytes.data() + at, std::min(piece, bytes.size() - at), out);
  }
  reader.Finish(out);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes((const char*)data, size);
  for (FileReading reading : {FileReading::AsSaved, FileReading::LineEnds, FileReading::Dos}) {
    SavedTextReport report;
    std::string text = ReadAsSaved(bytes, reading, report);
    Check(InPieces(bytes, reading, 1 + size % 7) == text, "pieces differ from the whole");
    if (reading == FileReading::Dos) {
      Check(text == bytes, "DOS's reading changed the bytes");
      continue;
    }
    size_t end = text.find('\x1A');
    size_t carriageReturns = 0;
    for (size_t i = 0; i < (end == std::string::npos ? text.size() : end); ++i) {
      carriageReturns += text[i] == '\r';
    }
    Check(carriageReturns == (size_t)report.crLfEnds + report.loneCarriageReturns +
                                 report.loneLineFeeds + report.crCrLfEnds,
          "line ends found and CRs given differ");
    (void)ReadingNote(report);
    (void)WideLinesNote(report);
  }
  return 0;
}

#ifdef QUARVEN_FUZZ_STANDALONE
int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::ifstream file(argv[i], std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput((const uint8_t*)bytes.data(), bytes.size());
  }
  return 0;
}
#endif
