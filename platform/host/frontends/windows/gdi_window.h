// The emulated adapter's picture in a Win32 window: the raster stretched to
// 540 lines in a 32-bit DIB and drawn with StretchDIBits, placed as the SDL
// window places it (picture/window_layout.h), so that at the same size the
// dots are the same. Keys come from WM_KEYDOWN and WM_CHAR through the run's
// input queue; Ctrl+Pause and closing the window are a break, Alt+Enter
// toggles full screen, a notch of the wheel is a line. The window's own:
// the mouse's selection copied as CF_UNICODETEXT, links opened with
// ShellExecuteW, files dropped on it (WM_DROPFILES) and Ctrl+O's common
// item dialog.
#pragma once
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/frontends/pixel/pixel_display.h"
#include "platform/host/picture/window_layout.h"

class GdiWindowDisplay : public PixelDisplay {
 public:
  explicit GdiWindowDisplay(std::wstring title) : title_(std::move(title)) {}
  ~GdiWindowDisplay() override;
  GdiWindowDisplay(const GdiWindowDisplay&) = delete;
  GdiWindowDisplay& operator=(const GdiWindowDisplay&) = delete;

  // Opens the window, or keeps it open from the run before.
  bool Open(std::string& problem) override;
  const char* name() const override { return "window"; }
  void End(Machine& machine, const RunEnding& ending) override;
  void SetTitle(const std::wstring& title);
  // The common item dialog before any run: the path chosen, or empty.
  std::string ChooseFirstFile() { return AskForFile(); }

 protected:
  void PutDots(bool fresh) override;
  // Takes the window's messages, waiting up to waitMs for the first (or a
  // wake of the stop module).
  void TakeEvents(KeyPath& keys, int waitMs) override;
  void CopyText(const std::string& utf8, bool primary) override;
  void PointAtLink(bool onLink) override;
  void OpenLink(const std::string& url) override;
  std::string AskForFile() override;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT Handle(UINT message, WPARAM w, LPARAM l);
  void KeyDown(WPARAM virtualKey, LPARAM flags);
  void Mouse(UINT message, LPARAM l);
  void Dropped(HDROP drop);
  void Paint(HDC dc);
  void ToggleFullScreen();

  std::wstring title_;
  HWND window_ = nullptr;
  bool registered_ = false;
  KeyPath* keys_ = nullptr;          // while messages are taken
  std::vector<uint32_t> stretched_;  // PictureWidth x StretchedHeight
  BITMAPINFO bitmap_ = {};
  bool fullScreen_ = false;
  WINDOWPLACEMENT placement_ = {};
  LONG_PTR windowedStyle_ = 0;
  bool onLink_ = false;
  // For double and triple clicks: when and where the last click was.
  LONG lastClickTime_ = 0;
  POINT lastClick_ = {};
  int clicks_ = 0;
};
