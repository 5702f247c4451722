// Explorer's side of the thumbnail handler, for the tests: registers
// quarven-thumbnails.dll (for the machine: wine's COM does not look in the
// user's classes), creates it through COM, hands it each source as a
// stream and asks for a thumbnail.
//   thumbnail_probe DLL SIZE OUTDIR SOURCE...
// A source is file:PATH (SHCreateStreamOnFileEx), fail:N (N bytes, then a
// read that fails) or endless (text that never ends). OUTDIR\<i>.out gets
// "HRESULT WIDTH HEIGHT ALPHA\n" and the bitmap's pixels, top row first, as
// the DIB's blue, green, red, unused bytes.
#include <windows.h>
// windows.h first: the COM headers build on it.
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

// A stream made here: count bytes of lines, then a failing read, or lines
// without end.
class MadeStream : public IStream {
 public:
  MadeStream(long long count, bool endless) : left_(count), endless_(endless) {}
  virtual ~MadeStream() = default;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IStream) ||
        IsEqualIID(iid, IID_ISequentialStream)) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* got) override {
    if (got) *got = 0;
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
  ULONG references_ = 1;
  long long left_;
  bool endless_;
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
    stream = new MadeStream(std::atoll(source + 5), false);
  } else if (std::strcmp(source, "endless") == 0) {
    stream = new MadeStream(0, true);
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
  IThumbnailProvider* provider = nullptr;
  result = init->Initialize(stream, STGM_READ);
  if (SUCCEEDED(result)) {
    result = init->QueryInterface(ThumbnailProviderIid, (void**)&provider);
  }
  HBITMAP bitmap = nullptr;
  WTS_ALPHATYPE alpha = WTSAT_UNKNOWN;
  if (SUCCEEDED(result)) result = provider->GetThumbnail(size, &bitmap, &alpha);
  if (provider) provider->Release();
  init->Release();
  stream->Release();

  FILE* file = std::fopen(out.c_str(), "wb");
  if (!file) return false;
  DIBSECTION dib = {};
  if (SUCCEEDED(result) && bitmap && GetObjectW(bitmap, sizeof dib, &dib) == sizeof dib &&
      dib.dsBm.bmBitsPixel == 32 && dib.dsBm.bmBits) {
    int width = dib.dsBm.bmWidth, height = dib.dsBm.bmHeight;
    std::fprintf(file, "0x%08lx %d %d %d\n", (unsigned long)result, width, height, (int)alpha);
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
    std::fprintf(file, "0x%08lx 0 0 %d\n", (unsigned long)result, (int)alpha);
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
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  UINT size = (UINT)std::atoi(argv[2]);
  int status = 0;
  for (int i = 4; i < argc; i++) {
    if (!Probe(argv[i], size, std::string(argv[3]) + "\\" + std::to_string(i - 4) + ".out")) {
      status = 1;
    }
  }
  CoUninitialize();
  return status;
}
