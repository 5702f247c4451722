#include "platform/host/frontends/windows/gdi_window.h"

#include "platform/host/frontends/windows/windows_keys.h"
#include "platform/host/keys/pc_keys.h"
#include "platform/host/windows/windows_stop.h"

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
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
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
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
  return true;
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
        if (key.action == WindowsKeyAction::Key) keys_->Type(key.code);
      }
      return 0;
    case WM_MOUSEWHEEL:
      Wheel(GET_WHEEL_DELTA_WPARAM(w));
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

void GdiWindowDisplay::KeyDown(WPARAM virtualKey, LPARAM flags) {
  KeyModifiers modifiers;
  modifiers.ctrl = Down(VK_CONTROL);
  modifiers.alt = (flags & AltFlag) != 0;
  WindowsKey key = KeyFromVirtualKey((unsigned)virtualKey, modifiers, (flags & RepeatFlag) != 0);
  switch (key.action) {
    case WindowsKeyAction::Key:
      if (keys_) keys_->Type(key.code);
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

// A notch of the wheel is a line, as Up or Down, as in the SDL window.
void GdiWindowDisplay::Wheel(int delta) {
  int notches = wheel_.Take((float)delta / WHEEL_DELTA);
  for (; keys_ && notches > 0; --notches) keys_->Type(PcKey::Up);
  for (; keys_ && notches < 0; ++notches) keys_->Type(PcKey::Down);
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

void GdiWindowDisplay::TakeMessages(KeyPath& keys, DWORD waitMs) {
  keys_ = &keys;
  if (waitMs > 0) {
    HANDLE wake = WakeEvent();
    if (MsgWaitForMultipleObjects(1, &wake, FALSE, waitMs, QS_ALLINPUT) == WAIT_OBJECT_0 &&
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
  if (!drawn_) {
    FillRect(dc, &client, black);
    return;
  }
  uint32_t border = raster_.border();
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

void GdiWindowDisplay::Draw(Machine& machine) {
  if (!raster_.Draw(machine, BlinkPhaseAt(machine.frame()))) return;
  drawn_ = true;
  DrawWindowPicture(raster_, raster_.colours(), reinterpret_cast<uint8_t*>(stretched_.data()),
                    PictureWidth * (int)sizeof(uint32_t), PictureWidth, StretchedHeight);
  HDC dc = GetDC(window_);
  Paint(dc);
  ReleaseDC(window_, dc);
  ValidateRect(window_, nullptr);
}

void GdiWindowDisplay::Present(Machine& machine, KeyPath& keys) {
  TakeMessages(keys, 0);
  if (presented_.Due(machine)) Draw(machine);
}

void GdiWindowDisplay::WaitForKeys(Machine& machine, KeyPath& keys) {
  Draw(machine);
  // Wait until a message, a wake or the next change of the cursor's blink phase.
  Clock& clock = machine.clock();
  TakeMessages(keys, (DWORD)MsToNextCursorPhase(clock));
  clock.NowNs();
  Draw(machine);
}

void GdiWindowDisplay::End(Machine&, const RunEnding&) {
  if (window_) ShowWindow(window_, SW_HIDE);
}
