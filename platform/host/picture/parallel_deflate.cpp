/*
 * Compresses a stream of bytes into one zlib stream on several threads. Add gathers blocks of 1
 * MiB and Submit gives each to a task that owns its input; WriteOldest takes results from the
 * front of the queue, so the sink sees them in order, on the caller's thread. Finish must close
 * the stream.
 */
#include "platform/host/picture/parallel_deflate.h"

#include <zlib.h>

#include <thread>

namespace {

constexpr size_t BlockBytes = 1u << 20;
constexpr size_t MostThreads = 4;

}  // namespace

ParallelDeflate::ParallelDeflate(int level, Sink sink) : level_(level), sink_(std::move(sink)) {
  size_t cores = std::thread::hardware_concurrency();
  threads_ = cores < 1 ? 1 : cores > MostThreads ? MostThreads : cores;
  pending_.reserve(BlockBytes);
}

ParallelDeflate::~ParallelDeflate() {
  // Waits without writing: without Finish, blocks in flight never reach the sink.
  for (auto& block : inFlight_) block.wait();
}

void ParallelDeflate::Submit(bool last) {
  std::vector<uint8_t> input;
  input.swap(pending_);
  pending_.reserve(BlockBytes);
  const int level = level_;
  inFlight_.push_back(std::async(std::launch::async, [input = std::move(input), last, level] {
    Block block;
    block.length = input.size();
    block.adler = (uint32_t)adler32(1, input.data(), (uInt)input.size());
    z_stream z = {};
    // Raw deflate: the stream's header and checksum are written around the blocks.
    deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    block.out.resize(deflateBound(&z, (uLong)input.size()) + 16);
    z.next_in = const_cast<Bytef*>(input.data());
    z.avail_in = (uInt)input.size();
    z.next_out = block.out.data();
    z.avail_out = (uInt)block.out.size();
    // A full flush ends on a byte boundary without the final mark, so blocks can be joined end to
    // end.
    deflate(&z, last ? Z_FINISH : Z_FULL_FLUSH);
    block.out.resize(block.out.size() - z.avail_out);
    deflateEnd(&z);
    return block;
  }));
}

bool ParallelDeflate::WriteOldest() {
  // Taken off the queue even after a failure, so that Finish's loop ends.
  Block block = inFlight_.front().get();
  inFlight_.pop_front();
  if (failed_) return false;
  if (!headerWritten_) {
    const uint8_t header[2] = {0x78, 0x01};
    headerWritten_ = true;
    if (!sink_(header, 2)) return !(failed_ = true);
  }
  adler_ = (uint32_t)adler32_combine(adler_, block.adler, (z_off_t)block.length);
  if (!block.out.empty() && !sink_(block.out.data(), block.out.size())) return !(failed_ = true);
  return true;
}

bool ParallelDeflate::Add(const uint8_t* bytes, size_t count) {
  while (count > 0 && !failed_) {
    size_t room = BlockBytes - pending_.size();
    size_t take = count < room ? count : room;
    pending_.insert(pending_.end(), bytes, bytes + take);
    bytes += take;
    count -= take;
    if (pending_.size() == BlockBytes) {
      Submit(false);
      // Bounds the blocks held in memory; a failure here ends the loop through failed_.
      if (inFlight_.size() >= threads_) WriteOldest();
    }
  }
  return !failed_;
}

bool ParallelDeflate::Finish() {
  if (finished_) return !failed_;
  finished_ = true;
  // Submitted even when empty, as after exactly 1 MiB, because it carries the final mark.
  Submit(true);
  while (!inFlight_.empty()) WriteOldest();
  if (failed_) return false;
  const uint8_t checksum[4] = {(uint8_t)(adler_ >> 24), (uint8_t)(adler_ >> 16),
                               (uint8_t)(adler_ >> 8), (uint8_t)adler_};
  if (!sink_(checksum, 4)) failed_ = true;
  return !failed_;
}
