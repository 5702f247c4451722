/* Preloaded by the signal tests: a file system without unnamed files, so
   that the replacing file's named temporary file (and its removal by the
   handlers) is what runs. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>

typedef int (*OpenAt)(int, const char*, int, ...);

static int Refused(int flags) { return (flags & O_TMPFILE) == O_TMPFILE; }

static int Forward(const char* name, int fd, const char* path, int flags, va_list rest) {
  OpenAt real = (OpenAt)dlsym(RTLD_NEXT, name);
  mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(rest, mode_t) : 0;
  return real(fd, path, flags, mode);
}

int openat(int fd, const char* path, int flags, ...) {
  if (Refused(flags)) {
    errno = EOPNOTSUPP;
    return -1;
  }
  va_list rest;
  va_start(rest, flags);
  int result = Forward("openat", fd, path, flags, rest);
  va_end(rest);
  return result;
}

int openat64(int fd, const char* path, int flags, ...) {
  if (Refused(flags)) {
    errno = EOPNOTSUPP;
    return -1;
  }
  va_list rest;
  va_start(rest, flags);
  int result = Forward("openat64", fd, path, flags, rest);
  va_end(rest);
  return result;
}
