// One zlib stream made of blocks deflated side by side on several threads,
// as one thread could not keep up with a tall picture: each block ends in a
// full flush (byte-aligned, no history carried), the last one finishes the
// stream, and the checksum is the blocks' combined. What comes out goes,
// in order, to a sink.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <string>
#include <vector>

class ParallelDeflate {
 public:
  // sink takes each piece of the stream in order; false stops the stream.
  using Sink = std::function<bool(const uint8_t* bytes, size_t count)>;
  ParallelDeflate(int level, Sink sink);
  ~ParallelDeflate();

  // Appends bytes to the stream; false once the sink has failed.
  bool Add(const uint8_t* bytes, size_t count);
  // Ends the stream; false if the sink failed anywhere.
  bool Finish();

 private:
  struct Block {
    std::vector<uint8_t> out;
    uint32_t adler = 1;
    size_t length = 0;
  };
  void Submit(bool last);
  bool WriteOldest();

  int level_;
  Sink sink_;
  std::vector<uint8_t> pending_;
  std::deque<std::future<Block>> inFlight_;
  size_t threads_;
  uint32_t adler_ = 1;
  bool headerWritten_ = false, failed_ = false, finished_ = false;
};
