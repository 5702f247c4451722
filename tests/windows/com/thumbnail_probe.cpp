// Explorer's side of the thumbnail handler, for the tests: registers
// quarven-thumbnails.dll (for the machine: wine's COM does not look in the
// user's classes), creates it through COM, hands it each source as a
// stream and asks for a thumbnail.
//   thumbnail_probe DLL SIZE OUTDIR SOURCE...
// A source is file:PATH (SHCreateStreamOnFileEx), fail:N (N bytes, then a
// read that fails), endless (text that never ends), slow (text that never
// ends, each read taking half a second), stall (a read that blocks until
// the probe's end, from a stream that any thread may call) or late (art
// whose end is read just before the DLL's time limit). OUTDIR\<i>.out
// gets "HRESULT WIDTH HEIGHT ALPHA MS PERIODS\n" (MS: how long the call
// took; PERIODS: the timer periods the DLL raised and has not lowered) and
// the bitmap's pixels, top row first, as the DIB's blue, green, red,
// unused bytes.
#include <windows.h>
// windows.h first: the COM headers build on it.
#include <mmsystem.h>
#include <objbase.h>
#include <propsys.h>
#include <shlwapi.h>
#include <thumbcache.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const CLSID ThumbnailClass = {
    0x7bf53945, 0x731c, 0x454d, {0xb7, 0xa5, 0x6f, 0xae, 0xb6, 0x65, 0x13, 0x6d}};
// Not in mingw-w64's libuuid.
const IID ThumbnailProviderIid = {
    0xe357fccd, 0xa995, 0x4576, {0xb0, 0x1f, 0x23, 0x46, 0x30, 0x15, 0x4e, 0x96}};
const wchar_t ClassKey[] =
    L"Software\\Classes\\CLSID\\{7BF53945-731C-454D-B7A5-6FAEB665136D}\\InprocServer32";

// Not in mingw-w64's libuuid.
const IID AgileObjectIid = {
    0x94ea2b94, 0xe9cc, 0x49e0, {0xc0, 0xff, 0xee, 0x64, 0xca, 0x8f, 0x5b, 0x90}};
constexpr DWORD SlowReadMs = 500;
// Late: ANSI art just under what the DLL reads of a stream that does not
// seek, read at once but for the read that finds its end, which comes
// this long after the first: the drawing has less time left than it takes.
constexpr DWORD LateEndMs = 4990;
constexpr size_t LateArtBytes = (8u << 20) - (64u << 10);

std::string MakeLateArt() {
  std::string art;
  char row[64];
  for (int n = 0; art.size() < LateArtBytes; ++n) {
    std::snprintf(row, sizeof row, "\x1b[1;%dm\xdb ROW %05d \x1b[0;44m blue \x1b[0m\r\n",
                  31 + n % 7, n % 100000);
    art += row;
  }
  art.resize(LateArtBytes);
  return art;
}

// Made before the stream is handed over, so that its first read is quick.
const std::string& TheLateArt() {
  static const std::string art = MakeLateArt();
  return art;
}

// Set at the probe's end: a stalled read returns then.
HANDLE unstall = nullptr;

// The timer periods the DLL has raised and not yet lowered: its imports of
// winmm's timeBeginPeriod and timeEndPeriod lead here.
LONG periods = 0;
MMRESULT WINAPI CountedBegin(UINT) {
  InterlockedIncrement(&periods);
  return TIMERR_NOERROR;
}
MMRESULT WINAPI CountedEnd(UINT) {
  InterlockedDecrement(&periods);
  return TIMERR_NOERROR;
}

void WatchTimerPeriods(HMODULE module) {
  BYTE* base = reinterpret_cast<BYTE*>(module);
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return;
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name;
       ++d) {
    if (lstrcmpiA(reinterpret_cast<char*>(base + d->Name), "winmm.dll") != 0) continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(
        base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const char* name =
          reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name;
      ULONG_PTR to =
          std::strcmp(name, "timeBeginPeriod") == 0 ? reinterpret_cast<ULONG_PTR>(&CountedBegin)
          : std::strcmp(name, "timeEndPeriod") == 0 ? reinterpret_cast<ULONG_PTR>(&CountedEnd)
                                                    : 0;
      if (!to) continue;
      DWORD was;
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &was);
      slots->u1.Function = to;
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, was, &was);
    }
  }
}

// A stream made here: count bytes of lines, then a failing read; lines
// without end, at once or slowly; a read that stalls; or art whose end
// comes late.
enum class Made { Failing, Endless, Slow, Stall, Late };

class MadeStream : public IStream {
 public:
  MadeStream(long long count, Made kind)
      : left_(count), endless_(kind != Made::Failing), kind_(kind) {}
  virtual ~MadeStream() = default;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IStream) ||
        IsEqualIID(iid, IID_ISequentialStream) ||
        (kind_ == Made::Stall && IsEqualIID(iid, AgileObjectIid))) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* got) override {
    if (got) *got = 0;
    if (kind_ == Made::Late) return ReadLate(buffer, count, got);
    if (kind_ == Made::Slow) Sleep(SlowReadMs);
    if (kind_ == Made::Stall) {
      WaitForSingleObject(unstall, INFINITE);
      return E_FAIL;
    }
    if (!endless_ && left_ <= 0) return E_FAIL;
    ULONG give = count;
    if (!endless_ && (long long)give > left_) give = (ULONG)left_;
    static const char line[] = "LINE OF TEXT\r\n";
    for (ULONG i = 0; i < give; i++) {
      static_cast<char*>(buffer)[i] = line[at_++ % (sizeof line - 1)];
    }
    left_ -= give;
    if (got) *got = give;
    return S_OK;
  }
  HRESULT ReadLate(void* buffer, ULONG count, ULONG* got) {
    const std::string& art = TheLateArt();
    if (!started_) {
      started_ = true;
      firstReadMs_ = GetTickCount();
    }
    size_t left = art.size() - (size_t)at_;
    if (left == 0) {
      DWORD usedMs = GetTickCount() - firstReadMs_;
      if (usedMs < LateEndMs) Sleep(LateEndMs - usedMs);
      return S_FALSE;
    }
    ULONG give = count < left ? count : (ULONG)left;
    std::memcpy(buffer, art.data() + at_, give);
    at_ += give;
    if (got) *got = give;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*,
                                   ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

 private:
  LONG references_ = 1;
  long long left_;
  bool endless_;
  Made kind_;
  bool started_ = false;
  DWORD firstReadMs_ = 0;
  unsigned long long at_ = 0;
};

std::wstring Wide(const char* text) {
  int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, &wide[0], length);
  wide.resize(length - 1);
  return wide;
}

IStream* OpenSource(const char* source) {
  IStream* stream = nullptr;
  if (std::strncmp(source, "file:", 5) == 0) {
    if (FAILED(SHCreateStreamOnFileEx(Wide(source + 5).c_str(), STGM_READ | STGM_SHARE_DENY_NONE,
                                      FILE_ATTRIBUTE_NORMAL, FALSE, nullptr, &stream))) {
      return nullptr;
    }
  } else if (std::strncmp(source, "fail:", 5) == 0) {
    stream = new MadeStream(std::atoll(source + 5), Made::Failing);
  } else if (std::strcmp(source, "endless") == 0) {
    stream = new MadeStream(0, Made::Endless);
  } else if (std::strcmp(source, "slow") == 0) {
    stream = new MadeStream(0, Made::Slow);
  } else if (std::strcmp(source, "stall") == 0) {
    stream = new MadeStream(0, Made::Stall);
  } else if (std::strcmp(source, "late") == 0) {
    TheLateArt();
    stream = new MadeStream(0, Made::Late);
  }
  return stream;
}

// The thumbnail of one source, written to out.
bool Probe(const char* source, UINT size, const std::string& out) {
  IStream* stream = OpenSource(source);
  if (!stream) {
    std::fprintf(stderr, "cannot open %s\n", source);
    return false;
  }
  IInitializeWithStream* init = nullptr;
  HRESULT result = CoCreateInstance(ThumbnailClass, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IInitializeWithStream, (void**)&init);
  if (FAILED(result)) {
    std::fprintf(stderr, "CoCreateInstance: 0x%08lx\n", (unsigned long)result);
    return false;
  }
  static bool watching = false;
  if (!watching) {
    if (HMODULE dll = GetModuleHandleW(L"quarven-thumbnails.dll")) WatchTimerPeriods(dll);
    watching = true;
  }
  IThumbnailProvider* provider = nullptr;
  DWORD startMs = GetTickCount();
  result = init->Initialize(stream, STGM_READ);
  if (SUCCEEDED(result)) {
    result = init->QueryInterface(ThumbnailProviderIid, (void**)&provider);
  }
  HBITMAP bitmap = nullptr;
  WTS_ALPHATYPE alpha = WTSAT_UNKNOWN;
  if (SUCCEEDED(result)) result = provider->GetThumbnail(size, &bitmap, &alpha);
  DWORD ms = GetTickCount() - startMs;
  if (provider) provider->Release();
  init->Release();
  stream->Release();

  FILE* file = std::fopen(out.c_str(), "wb");
  if (!file) return false;
  DIBSECTION dib = {};
  if (SUCCEEDED(result) && bitmap && GetObjectW(bitmap, sizeof dib, &dib) == sizeof dib &&
      dib.dsBm.bmBitsPixel == 32 && dib.dsBm.bmBits) {
    int width = dib.dsBm.bmWidth, height = dib.dsBm.bmHeight;
    std::fprintf(file, "0x%08lx %d %d %d %lu %ld\n", (unsigned long)result, width, height,
                 (int)alpha, (unsigned long)ms, (long)periods);
    // GetDIBits gives the rows top first whichever way the DIB holds them.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<char> pixels((size_t)width * height * 4);
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    std::fwrite(pixels.data(), 1, pixels.size(), file);
  } else {
    std::fprintf(file, "0x%08lx 0 0 %d %lu %ld\n", (unsigned long)result, (int)alpha,
                 (unsigned long)ms, (long)periods);
  }
  if (bitmap) DeleteObject(bitmap);
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: thumbnail_probe DLL SIZE OUTDIR SOURCE...\n");
    return 2;
  }
  std::wstring dll = Wide(argv[1]);
  HKEY key;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, ClassKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    std::fprintf(stderr, "cannot register the DLL\n");
    return 1;
  }
  static const wchar_t apartment[] = L"Apartment";
  RegSetValueExW(key, nullptr, 0, REG_SZ, (const BYTE*)dll.c_str(),
                 (DWORD)((dll.size() + 1) * sizeof(wchar_t)));
  RegSetValueExW(key, L"ThreadingModel", 0, REG_SZ, (const BYTE*)apartment, sizeof apartment);
  RegCloseKey(key);
  unstall = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  UINT size = (UINT)std::atoi(argv[2]);
  int status = 0;
  for (int i = 4; i < argc; i++) {
    if (!Probe(argv[i], size, std::string(argv[3]) + "\\" + std::to_string(i - 4) + ".out")) {
      status = 1;
    }
  }
  SetEvent(unstall);
  CoUninitialize();
  return status;
}
