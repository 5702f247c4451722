// The viewer's input when it is a stream (standard input, a pipe, a FIFO):
// read whole before the run, so that the program then reads it from memory
// as it reads a file, and may read it more than once.
#pragma once
#include <cstddef>
#include <string>

#include "platform/host/run/host_system.h"

// The most of a stream that is read; the rest is left unread.
constexpr size_t MaxStreamBytes = 64u << 20;

enum class StreamRead {
  Whole,    // to its end
  Cut,      // MaxStreamBytes read, more left
  Stopped,  // a stop was requested (stop_request.h) while waiting
};

// Reads fd to its end into run's memory file. A read that fails is no
// error here: the program meets it as a read error once it has read the
// bytes that came before. Waits for a FIFO's writer to come, and for data,
// until a stop is requested.
StreamRead ReadStream(int fd, HostRun& run);

// Opens the FIFO at path for ReadStream without waiting for a writer;
// -1 with errno set when it cannot.
int OpenFifo(const char* path);
