// quarven-thumbnails.dll: Explorer's thumbnail handler for .nfo and .diz
// files (an IThumbnailProvider initialised with a stream), drawing what
// quarven --thumbnail draws on Linux, from the same picture code. It runs
// inside Explorer's process, so everything it takes is bounded: the bytes
// read from the stream, the time spent reading and drawing, and one
// drawing at a time (the run time is one per process). Whatever goes wrong
// gives E_FAIL, never an exception or a crash in the host.
#include <windows.h>
// windows.h first: the COM headers build on it.
#include <objbase.h>
#include <propsys.h>
#include <thumbcache.h>

#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "platform/host/programs/art_file.h"
#include "platform/host/programs/thumbnail_bytes.h"
#include "platform/host/programs/thumbnail_picture.h"
#include "platform/host/run/saved_text.h"
#include "platform/host/stop/stop_request.h"

namespace {

// The class Explorer creates; the installer registers it under this CLSID.
// {7BF53945-731C-454D-B7A5-6FAEB665136D}
constexpr CLSID ThumbnailClass = {
    0x7bf53945, 0x731c, 0x454d, {0xb7, 0xa5, 0x6f, 0xae, 0xb6, 0x65, 0x13, 0x6d}};
constexpr IID ThumbnailProviderIid = {
    0xe357fccd, 0xa995, 0x4576, {0xb0, 0x1f, 0x23, 0x46, 0x30, 0x15, 0x4e, 0x96}};
constexpr IID InitializeWithStreamIid = {
    0xb824b49d, 0x22ac, 0x4161, {0xac, 0x8a, 0x99, 0x16, 0xe8, 0xfa, 0x3f, 0x7f}};

// What is read of the stream's start at most (with the SAUCE record at its
// end): the first page of text or art that needs more is drawn from these
// bytes, as from a stream cut short (thumbnail_bytes.h says what each needs).
constexpr size_t MaxStreamBytes = 8u << 20;
constexpr ULONG ReadChunkBytes = 64u * 1024u;
// Reading and drawing together: a stream slower than this, or a run that
// has not reached its first page by then, gives no thumbnail.
constexpr DWORD MaxThumbnailMs = 5000;
constexpr UINT MaxThumbnailSize = 1024;
constexpr uint32_t OpaqueAlpha = 0xff000000u;

// Not in mingw-w64's libuuid.
constexpr IID AgileObjectIid = {
    0x94ea2b94, 0xe9cc, 0x49e0, {0xc0, 0xff, 0xee, 0x64, 0xca, 0x8f, 0x5b, 0x90}};
constexpr CLSID FreeThreadedMarshaler = {
    0x0000033a, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

LONG liveObjects = 0, serverLocks = 0;
// One run at a time in the process: the run time's state is global.
SRWLOCK drawing = SRWLOCK_INIT;
// An exception out of a run (memory ran out) leaves the run time's state
// unknown: no run follows in this process, and each call gives E_FAIL.
bool runTimeLost = false;

// The one drawing in the process, from a stop request cleared to the lock
// let go, however the drawing ends.
class DrawingLock {
 public:
  DrawingLock() {
    AcquireSRWLockExclusive(&drawing);
    ClearStopRequest();
  }
  ~DrawingLock() {
    if (std::uncaught_exceptions() > 0) runTimeLost = true;
    ClearStopRequest();
    ReleaseSRWLockExclusive(&drawing);
  }
  DrawingLock(const DrawingLock&) = delete;
  DrawingLock& operator=(const DrawingLock&) = delete;
};

bool TimeIsUp(DWORD startMs) { return GetTickCount() - startMs >= MaxThumbnailMs; }

// RequestStop()s the run if it is not done within the time left, from a
// thread of its own; the run takes the stop at its next call.
class Deadline {
 public:
  explicit Deadline(DWORD ms) : ms_(ms), done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    if (done_) thread_ = CreateThread(nullptr, 0, Watch, this, 0, nullptr);
  }
  ~Deadline() {
    if (done_) SetEvent(done_);
    if (thread_) {
      WaitForSingleObject(thread_, INFINITE);
      CloseHandle(thread_);
    }
    if (done_) CloseHandle(done_);
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;
  bool armed() const { return thread_ != nullptr; }

 private:
  static DWORD WINAPI Watch(void* self) {
    Deadline& deadline = *static_cast<Deadline*>(self);
    if (WaitForSingleObject(deadline.done_, deadline.ms_) == WAIT_TIMEOUT) RequestStop();
    return 0;
  }
  DWORD ms_;
  HANDLE done_;
  HANDLE thread_ = nullptr;
};

// count bytes from the stream's position into out; false at a failure, a
// premature end or the deadline.
bool ReadFully(IStream* stream, DWORD startMs, char* out, size_t count) {
  size_t got = 0;
  while (got < count) {
    if (TimeIsUp(startMs)) return false;
    ULONG want = count - got < ReadChunkBytes ? (ULONG)(count - got) : ReadChunkBytes;
    ULONG read = 0;
    HRESULT result = stream->Read(out + got, want, &read);
    if (FAILED(result) || read > want || read == 0) return false;
    got += read;
  }
  return true;
}

// A stream that cannot tell its size or seek: its first MaxStreamBytes
// bytes, whatever the SAUCE record past them says.
bool ReadStart(IStream* stream, DWORD startMs, ThumbnailBytes& result) {
  std::string& bytes = result.bytes;
  std::vector<char> chunk(ReadChunkBytes);
  for (;;) {
    if (TimeIsUp(startMs)) return false;
    ULONG want = ReadChunkBytes;
    if (bytes.size() >= MaxStreamBytes) {
      // One byte more tells a stream that holds more from one that ends here.
      ULONG got = 0;
      char more;
      HRESULT read = stream->Read(&more, 1, &got);
      if (FAILED(read)) return false;
      result.cut = got > 0;
      return true;
    }
    if (MaxStreamBytes - bytes.size() < want) want = (ULONG)(MaxStreamBytes - bytes.size());
    ULONG got = 0;
    HRESULT read = stream->Read(chunk.data(), want, &got);
    if (FAILED(read) || got > want) return false;
    bytes.append(chunk.data(), got);
    result.read += got;
    // S_FALSE, or nothing read: the stream's end.
    if (read != S_OK || got == 0) return true;
  }
}

// What the thumbnail needs of the stream: of a stream that seeks, its
// SAUCE record from its end and of its start what the first page needs.
bool ReadStream(IStream* stream, DWORD startMs, ThumbnailBytes& result) {
  result = {};
  STATSTG stat = {};
  LARGE_INTEGER start = {};
  // A size of 0 may be a stream's way of not knowing it: such a stream is
  // read as one that does not tell.
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.QuadPart == 0 ||
      FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr))) {
    return ReadStart(stream, startMs, result);
  }
  ThumbnailSource source;
  source.size = stat.cbSize.QuadPart;
  uint64_t at = 0;
  source.read = [&](uint64_t offset, size_t count, std::string& out) {
    if (offset != at) {
      LARGE_INTEGER to;
      to.QuadPart = (LONGLONG)offset;
      if (FAILED(stream->Seek(to, STREAM_SEEK_SET, nullptr))) return false;
      at = offset;
    }
    out.resize(count);
    if (!ReadFully(stream, startMs, &out[0], count)) return false;
    at += count;
    return true;
  };
  return ReadThumbnailBytes(source, MaxStreamBytes, result);
}

// A stream that any thread may call: one that says so, one that marshals
// itself as a plain pointer, or any where the caller is in the
// multithreaded apartment.
bool CallableFromAnyThread(IStream* stream) {
  APTTYPE type;
  APTTYPEQUALIFIER qualifier;
  if (SUCCEEDED(CoGetApartmentType(&type, &qualifier)) && type == APTTYPE_MTA) return true;
  IUnknown* agile = nullptr;
  if (SUCCEEDED(stream->QueryInterface(AgileObjectIid, (void**)&agile))) {
    agile->Release();
    return true;
  }
  IMarshal* marshal = nullptr;
  if (FAILED(stream->QueryInterface(IID_IMarshal, (void**)&marshal))) return false;
  CLSID unmarshaler = {};
  bool free = SUCCEEDED(marshal->GetUnmarshalClass(IID_IStream, stream, MSHCTX_INPROC, nullptr,
                                                   MSHLFLAGS_NORMAL, &unmarshaler)) &&
              IsEqualCLSID(unmarshaler, FreeThreadedMarshaler);
  marshal->Release();
  return free;
}

// One reading on a thread of its own, shared with the call that waits for
// it: a Read that blocks holds only that thread, and the call ends at the
// deadline. The thread keeps the DLL loaded until it has returned.
struct Reading {
  LONG references = 2;
  IStream* stream = nullptr;
  DWORD startMs = 0;
  HANDLE done = nullptr;
  HMODULE module = nullptr;
  bool read = false;
  ThumbnailBytes bytes;

  void Release() {
    if (InterlockedDecrement(&references) != 0) return;
    stream->Release();
    CloseHandle(done);
    delete this;
  }
};

DWORD WINAPI ReadOnItsOwn(void* data) {
  Reading* reading = static_cast<Reading*>(data);
  HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  try {
    reading->read = ReadStream(reading->stream, reading->startMs, reading->bytes);
  } catch (...) {  // out of memory
    reading->read = false;
  }
  SetEvent(reading->done);
  HMODULE module = reading->module;
  reading->Release();
  if (SUCCEEDED(com)) CoUninitialize();
  InterlockedDecrement(&liveObjects);
  FreeLibraryAndExitThread(module, 0);
}

// ReadStream within the deadline even where a Read blocks, if the stream
// may be called from another thread; else on this one.
bool ReadStreamInTime(IStream* stream, DWORD startMs, ThumbnailBytes& result) {
  if (!CallableFromAnyThread(stream)) return ReadStream(stream, startMs, result);
  Reading* reading = new Reading;
  reading->stream = stream;
  reading->startMs = startMs;
  reading->done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!reading->done ||
      !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                          reinterpret_cast<LPCWSTR>(&ReadOnItsOwn), &reading->module)) {
    if (reading->done) CloseHandle(reading->done);
    delete reading;
    return ReadStream(stream, startMs, result);
  }
  stream->AddRef();
  InterlockedIncrement(&liveObjects);
  HANDLE thread = CreateThread(nullptr, 0, ReadOnItsOwn, reading, 0, nullptr);
  if (!thread) {
    InterlockedDecrement(&liveObjects);
    FreeLibrary(reading->module);
    reading->references = 1;
    reading->Release();
    return ReadStream(stream, startMs, result);
  }
  CloseHandle(thread);
  DWORD usedMs = GetTickCount() - startMs;
  DWORD leftMs = usedMs < MaxThumbnailMs ? MaxThumbnailMs - usedMs : 0;
  bool read = WaitForSingleObject(reading->done, leftMs) == WAIT_OBJECT_0 && reading->read;
  if (read) result = std::move(reading->bytes);
  reading->Release();
  return read;
}

// The picture as a 32-bit top-down DIB section.
HBITMAP MakeBitmap(const std::vector<uint32_t>& pixels, ThumbnailSize fit) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = fit.width;
  info.bmiHeader.biHeight = -fit.height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    return nullptr;
  }
  // 0x00RRGGBB is the DIB's blue, green, red, unused byte order.
  uint32_t* out = static_cast<uint32_t*>(bits);
  for (size_t i = 0; i < pixels.size(); i++) out[i] = pixels[i] | OpaqueAlpha;
  return bitmap;
}

class Thumbnailer : public IThumbnailProvider, public IInitializeWithStream {
 public:
  Thumbnailer() { InterlockedIncrement(&liveObjects); }
  virtual ~Thumbnailer() {
    if (stream_) stream_->Release();
    InterlockedDecrement(&liveObjects);
  }
  Thumbnailer(const Thumbnailer&) = delete;
  Thumbnailer& operator=(const Thumbnailer&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, ThumbnailProviderIid)) {
      *out = static_cast<IThumbnailProvider*>(this);
    } else if (IsEqualIID(iid, InitializeWithStreamIid)) {
      *out = static_cast<IInitializeWithStream*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return (ULONG)InterlockedIncrement(&references_); }
  ULONG STDMETHODCALLTYPE Release() override {
    LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return (ULONG)left;
  }

  // The stream is read when the thumbnail is asked for.
  HRESULT STDMETHODCALLTYPE Initialize(IStream* stream, DWORD) override {
    if (!stream) return E_INVALIDARG;
    if (stream_) return HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED);
    stream_ = stream;
    stream_->AddRef();
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetThumbnail(UINT size, HBITMAP* bitmap,
                                         WTS_ALPHATYPE* alpha) override {
    if (!bitmap || !alpha) return E_POINTER;
    *bitmap = nullptr;
    *alpha = WTSAT_UNKNOWN;
    if (!stream_) return E_UNEXPECTED;
    if (size < 1 || size > MaxThumbnailSize) return E_INVALIDARG;
    std::vector<uint32_t> pixels;
    ThumbnailSize fit = {};
    try {
      if (!Draw(size, pixels, fit)) return E_FAIL;
    } catch (...) {  // out of memory: no thumbnail, and the host goes on
      return E_FAIL;
    }
    *bitmap = MakeBitmap(pixels, fit);
    if (!*bitmap) return E_FAIL;
    *alpha = WTSAT_RGB;
    return S_OK;
  }

 private:
  bool Draw(UINT size, std::vector<uint32_t>& pixels, ThumbnailSize& fit) {
    DWORD startMs = GetTickCount();
    HostRun run;
    run.fromMemory = true;
    ThumbnailBytes bytes;
    if (!ReadStreamInTime(stream_, startMs, bytes)) return false;
    run.memoryFile.swap(bytes.bytes);
    run.memoryCut = bytes.cut;
    // An XML document is not text art: Explorer shows its own icon.
    if (BeginsAsXml(run.memoryFile.substr(0, XmlLookBytes))) return false;
    DWORD usedMs = GetTickCount() - startMs;
    if (usedMs >= MaxThumbnailMs) return false;
    DrawingLock lock;
    if (runTimeLost) return false;
    int code = -1;
    bool stopped = true;
    {
      Deadline deadline(MaxThumbnailMs - usedMs);
      if (deadline.armed()) {
        ArtFile art;
        ArtForRun forRun(run, art);
        code = DrawThumbnail(run, (int)size, pixels, fit);
        stopped = StopRequested();
      }
    }
    return !stopped && code == 0 && !pixels.empty();
  }

  LONG references_ = 1;
  IStream* stream_ = nullptr;
};

class Factory : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
      *out = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // One factory for the process, never freed: the locks keep the DLL.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    Thumbnailer* thumbnailer = new (std::nothrow) Thumbnailer;
    if (!thumbnailer) return E_OUTOFMEMORY;
    HRESULT result = thumbnailer->QueryInterface(iid, out);
    thumbnailer->Release();
    return result;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock) {
      InterlockedIncrement(&serverLocks);
    } else {
      InterlockedDecrement(&serverLocks);
    }
    return S_OK;
  }
};

Factory factory;

}  // namespace

extern "C" HRESULT __stdcall DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!IsEqualCLSID(clsid, ThumbnailClass)) return CLASS_E_CLASSNOTAVAILABLE;
  return factory.QueryInterface(iid, out);
}

extern "C" HRESULT __stdcall DllCanUnloadNow() {
  return liveObjects == 0 && serverLocks == 0 ? S_OK : S_FALSE;
}
