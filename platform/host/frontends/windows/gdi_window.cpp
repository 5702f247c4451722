#include "platform/host/frontends/windows/gdi_window.h"

#include <shellapi.h>
#include <shobjidl.h>
#include <windowsx.h>

#include <cstdlib>
#include <cstring>

#include "platform/host/finding/links.h"
#include "platform/host/frontends/windows/windows_keys.h"
#include "platform/host/windows/windows_stop.h"
#include "platform/host/windows/windows_text.h"

namespace {

constexpr wchar_t ClassName[] = L"quarven";
constexpr LPARAM RepeatFlag = 1 << 30;  // the key was down already
constexpr LPARAM AltFlag = 1 << 29;     // WM_SYSKEYDOWN's context code: Alt is down
constexpr SHORT KeyDownBit = (SHORT)0x8000;
constexpr DWORD WindowStyle = WS_OVERLAPPEDWINDOW;
constexpr int StandardDpi = 96;

bool Down(int virtualKey) { return (GetKeyState(virtualKey) & KeyDownBit) != 0; }

}  // namespace

GdiWindowDisplay::~GdiWindowDisplay() {
  if (window_) DestroyWindow(window_);
  if (registered_) UnregisterClassW(ClassName, GetModuleHandleW(nullptr));
}

bool GdiWindowDisplay::Open(std::string& problem) {
  if (window_) {
    ShowWindow(window_, SW_SHOWNORMAL);
    return true;
  }
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));  // the program's own
  windowClass.lpszClassName = ClassName;
  if (!RegisterClassExW(&windowClass)) {
    problem = "cannot open a window (RegisterClassEx failed)";
    return false;
  }
  registered_ = true;
  // The window draws its own dots, which Windows would otherwise stretch
  // and blur on a screen of more than 96 dots an inch. It starts at the SDL
  // window's size, times the whole number of 96-dpi dots such a screen has.
  SetProcessDPIAware();
  HDC screen = GetDC(nullptr);
  int scale = screen ? GetDeviceCaps(screen, LOGPIXELSX) / StandardDpi : 1;
  if (screen) ReleaseDC(nullptr, screen);
  if (scale < 1) scale = 1;
  RECT frame = {0, 0, WindowStartWidth * scale, WindowStartHeight * scale};
  AdjustWindowRectEx(&frame, WindowStyle, FALSE, 0);
  window_ = CreateWindowExW(0, ClassName, title_.c_str(), WindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                            frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                            instance, this);
  if (!window_) {
    problem = "cannot open a window (CreateWindowEx failed)";
    return false;
  }
  stretched_.assign((size_t)PictureWidth * StretchedHeight, 0);
  BITMAPINFOHEADER& header = bitmap_.bmiHeader;
  header.biSize = sizeof header;
  header.biWidth = PictureWidth;
  header.biHeight = -StretchedHeight;  // top-down
  header.biPlanes = 1;
  header.biBitCount = 32;  // 0x00RRGGBB in memory as B, G, R, 0
  header.biCompression = BI_RGB;
  DragAcceptFiles(window_, TRUE);
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
  return true;
}

void GdiWindowDisplay::SetTitle(const std::wstring& title) {
  title_ = title;
  if (window_) SetWindowTextW(window_, title_.c_str());
}

LRESULT CALLBACK GdiWindowDisplay::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(l);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<GdiWindowDisplay*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self || self->window_ != window) return DefWindowProcW(window, message, w, l);
  return self->Handle(message, w, l);
}

LRESULT GdiWindowDisplay::Handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_CLOSE:
      // Closing the window is a break; the run ends, then the window goes.
      if (keys_) keys_->Break();
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      KeyDown(w, l);
      // Alt+Enter and the other Alt keys but Alt+F4 make no menu beep.
      if (message == WM_SYSKEYDOWN && w != VK_F4) return 0;
      break;
    case WM_SYSCHAR:
      if (w == '\r') return 0;
      break;
    case WM_CHAR:
      if (keys_) {
        WindowsKey key = KeyFromCharacter((unsigned)w);
        if (key.action == WindowsKeyAction::Key) Key(*keys_, key.code);
      }
      return 0;
    case WM_MOUSEWHEEL:
      // A notch of the wheel is a line, as Up or Down, as in the SDL window.
      if (keys_) Wheel(*keys_, (float)GET_WHEEL_DELTA_WPARAM(w) / WHEEL_DELTA);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
      Mouse(message, l);
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(l) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, onLink_ ? IDC_HAND : IDC_ARROW));
        return TRUE;
      }
      break;
    case WM_DROPFILES:
      Dropped(reinterpret_cast<HDROP>(w));
      return 0;
    case WM_SIZE:
      InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // Paint covers the whole client area
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window_, &paint);
      Paint(dc);
      EndPaint(window_, &paint);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, w, l);
}

// The window's own keys come first: Ctrl+Shift+C and Ctrl+Insert copy,
// Ctrl+O opens another file. Ctrl+C alone stays PgDn.
void GdiWindowDisplay::KeyDown(WPARAM virtualKey, LPARAM flags) {
  KeyModifiers modifiers;
  modifiers.ctrl = Down(VK_CONTROL);
  modifiers.alt = (flags & AltFlag) != 0;
  bool shift = Down(VK_SHIFT), repeat = (flags & RepeatFlag) != 0;
  if (modifiers.ctrl && !modifiers.alt) {
    if ((shift && virtualKey == 'C') || (!shift && virtualKey == VK_INSERT)) {
      Copy();
      return;
    }
    if (!shift && virtualKey == 'O') {
      if (!repeat && keys_) OpenFile(*keys_);
      return;
    }
  }
  WindowsKey key = KeyFromVirtualKey((unsigned)virtualKey, modifiers, repeat);
  switch (key.action) {
    case WindowsKeyAction::Key:
      if (keys_) Key(*keys_, key.code, shift);
      break;
    case WindowsKeyAction::Break:
      if (keys_) keys_->Break();
      break;
    case WindowsKeyAction::ToggleFullScreen:
      ToggleFullScreen();
      break;
    case WindowsKeyAction::None:
      break;
  }
}

// The pointer in the picture's cells; a press takes the mouse until it is
// let go, so that a drag may leave the window.
void GdiWindowDisplay::Mouse(UINT message, LPARAM l) {
  RECT client;
  GetClientRect(window_, &client);
  int x = GET_X_LPARAM(l), y = GET_Y_LPARAM(l), row = -1, column = -1;
  bool inside = CellAt(x, y, client.right, client.bottom, row, column);
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
    if (!inside) return;
    LONG now = GetMessageTime();
    bool nearby = std::abs(x - lastClick_.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                  std::abs(y - lastClick_.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
    clicks_ = nearby && (DWORD)(now - lastClickTime_) <= GetDoubleClickTime() ? clicks_ % 3 + 1 : 1;
    lastClickTime_ = now;
    lastClick_ = {x, y};
    SetCapture(window_);
    Press(row, column, clicks_);
  } else if (message == WM_LBUTTONUP) {
    ReleaseCapture();
    Release(row, column);
  } else if (inside) {
    Drag(row, column);
  }
}

// The first file dropped starts a new run on it.
void GdiWindowDisplay::Dropped(HDROP drop) {
  UINT length = DragQueryFileW(drop, 0, nullptr, 0);
  std::wstring path(length + 1, L'\0');
  if (length > 0 && DragQueryFileW(drop, 0, &path[0], length + 1) == length) {
    path.resize(length);
    if (keys_) Replace(*keys_, Utf8FromWide(path.c_str()));
  }
  DragFinish(drop);
}

void GdiWindowDisplay::CopyText(const std::string& utf8, bool primary) {
  std::wstring wide;
  if (primary || !WideFromUtf8(utf8, wide) || !OpenClipboard(window_)) return;
  EmptyClipboard();
  // CRLF line ends, as Windows' text takes them.
  std::wstring text;
  for (wchar_t c : wide) {
    if (c == L'\n') text += L'\r';
    text += c;
  }
  size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory) {
    void* target = GlobalLock(memory);
    if (target) {
      std::memcpy(target, text.c_str(), bytes);
      GlobalUnlock(memory);
      if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
    } else {
      GlobalFree(memory);
    }
  }
  CloseClipboard();
}

void GdiWindowDisplay::PointAtLink(bool onLink) {
  onLink_ = onLink;
  SetCursor(LoadCursorW(nullptr, onLink_ ? IDC_HAND : IDC_ARROW));
}

// The link, an openable one only, as the one thing ShellExecuteW opens.
void GdiWindowDisplay::OpenLink(const std::string& url) {
  std::wstring wide;
  if (!OpenableLink(url) || !WideFromUtf8(url, wide)) return;
  ShellExecuteW(window_, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// The common item dialog: a file of the file system, or empty.
std::string GdiWindowDisplay::AskForFile() {
  std::string chosen;
  HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  IFileOpenDialog* dialog = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_PPV_ARGS(&dialog)))) {
    dialog->SetTitle(L"Open a file - quarven");
    IShellItem* item = nullptr;
    if (SUCCEEDED(dialog->Show(window_)) && SUCCEEDED(dialog->GetResult(&item))) {
      PWSTR path = nullptr;
      if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
        chosen = Utf8FromWide(path);
        CoTaskMemFree(path);
      }
      item->Release();
    }
    dialog->Release();
  }
  if (SUCCEEDED(started)) CoUninitialize();
  return chosen;
}

// Full screen: the window without its frame over the whole monitor it is on.
void GdiWindowDisplay::ToggleFullScreen() {
  if (!fullScreen_) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    placement_.length = sizeof placement_;
    if (!GetWindowPlacement(window_, &placement_) ||
        !GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor)) {
      return;
    }
    windowedStyle_ = GetWindowLongPtrW(window_, GWL_STYLE);
    SetWindowLongPtrW(window_, GWL_STYLE, windowedStyle_ & ~(LONG_PTR)WS_OVERLAPPEDWINDOW);
    const RECT& r = monitor.rcMonitor;
    SetWindowPos(window_, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  } else {
    SetWindowLongPtrW(window_, GWL_STYLE, windowedStyle_);
    SetWindowPlacement(window_, &placement_);
    SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  }
  fullScreen_ = !fullScreen_;
  InvalidateRect(window_, nullptr, FALSE);
}

void GdiWindowDisplay::TakeEvents(KeyPath& keys, int waitMs) {
  keys_ = &keys;
  if (waitMs != 0) {
    HANDLE wake = WakeEvent();
    DWORD ms = waitMs == UntilAnEvent ? INFINITE : (DWORD)waitMs;
    if (MsgWaitForMultipleObjects(1, &wake, FALSE, ms, QS_ALLINPUT) == WAIT_OBJECT_0 &&
        !StopRequested()) {
      DrainWakes();
    }
  }
  MSG message;
  while (!keys.ending() && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  keys_ = nullptr;
}

// Black beyond the border, the border in the overscan colour, the picture.
void GdiWindowDisplay::Paint(HDC dc) {
  RECT client;
  GetClientRect(window_, &client);
  int width = client.right, height = client.bottom;
  WindowLayout layout = LayoutFor(width, height);
  HBRUSH black = (HBRUSH)GetStockObject(BLACK_BRUSH);
  if (!drawn()) {
    FillRect(dc, &client, black);
    return;
  }
  uint32_t border = raster().border();
  HBRUSH frame = CreateSolidBrush(RGB(border >> 16 & 0xFF, border >> 8 & 0xFF, border & 0xFF));
  Strips beyond = StripsAround({0, 0, width, height}, layout.border);
  Strips around = StripsAround(layout.border, layout.picture);
  for (int i = 0; i < 4; ++i) {
    const Area& b = beyond.strips[i];
    const Area& f = around.strips[i];
    RECT outer = {b.x, b.y, b.x + b.width, b.y + b.height};
    RECT inner = {f.x, f.y, f.x + f.width, f.y + f.height};
    if (b.width > 0 && b.height > 0) FillRect(dc, &outer, black);
    if (f.width > 0 && f.height > 0) FillRect(dc, &inner, frame);
  }
  DeleteObject(frame);
  // Whole scales replicate lines and dots; smaller windows take the one
  // under each pixel, as the SDL window does.
  const Area& p = layout.picture;
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, p.x, p.y, p.width, p.height, 0, 0, PictureWidth, StretchedHeight,
                stretched_.data(), &bitmap_, DIB_RGB_COLORS, SRCCOPY);
}

void GdiWindowDisplay::PutDots(bool fresh) {
  if (fresh) {
    DrawWindowPicture(raster(), raster().colours(), reinterpret_cast<uint8_t*>(stretched_.data()),
                      PictureWidth * (int)sizeof(uint32_t), PictureWidth, StretchedHeight);
  }
  HDC dc = GetDC(window_);
  Paint(dc);
  ReleaseDC(window_, dc);
  ValidateRect(window_, nullptr);
}

// The window is kept, hidden, where another run follows on a file dropped
// or chosen.
void GdiWindowDisplay::End(Machine& machine, const RunEnding& ending) {
  PixelDisplay::End(machine, ending);
  if (window_ && !nextFileWaits()) ShowWindow(window_, SW_HIDE);
}
