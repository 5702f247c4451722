// The emulated adapter's picture in a Win32 window: the raster stretched to
// 540 lines in a 32-bit DIB and drawn with StretchDIBits, placed as the SDL
// window places it (picture/window_layout.h), so that at the same size the
// dots are the same. Keys come from WM_KEYDOWN and WM_CHAR through the key
// path; Ctrl+Pause and closing the window are a break, Alt+Enter toggles
// full screen, a notch of the wheel is a line.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/frontends/display.h"
#include "platform/host/keys/wheel_notches.h"
#include "platform/host/picture/raster.h"
#include "platform/host/picture/window_layout.h"

class GdiWindowDisplay : public Display {
 public:
  explicit GdiWindowDisplay(std::wstring title) : title_(std::move(title)) {}
  ~GdiWindowDisplay() override;
  GdiWindowDisplay(const GdiWindowDisplay&) = delete;
  GdiWindowDisplay& operator=(const GdiWindowDisplay&) = delete;

  bool Open(std::string& problem) override;
  const char* name() const override { return "window"; }

  // Presents once for each frame begun, at the retrace waits.
  void Present(Machine& machine, KeyPath& keys) override;
  // Waits in the window's messages until a key comes, presenting as the
  // blink phases change.
  void WaitForKeys(Machine& machine, KeyPath& keys) override;
  void PollKeys(Machine&, KeyPath& keys) override { TakeMessages(keys, 0); }
  void End(Machine&, const RunEnding&) override;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT Handle(UINT message, WPARAM w, LPARAM l);
  void KeyDown(WPARAM virtualKey, LPARAM flags);
  void Wheel(int delta);
  // Takes the window's messages, waiting up to waitMs for the first (or a
  // wake of the stop module).
  void TakeMessages(KeyPath& keys, DWORD waitMs);
  void Draw(Machine& machine);
  void Paint(HDC dc);
  void ToggleFullScreen();

  std::wstring title_;
  HWND window_ = nullptr;
  bool registered_ = false;
  KeyPath* keys_ = nullptr;  // while messages are taken
  Raster raster_;
  std::vector<uint32_t> stretched_;  // PictureWidth x StretchedHeight
  BITMAPINFO bitmap_ = {};
  bool drawn_ = false;
  bool fullScreen_ = false;
  WINDOWPLACEMENT placement_ = {};
  LONG_PTR windowedStyle_ = 0;
  WheelNotches wheel_;
  uint64_t presentedFrame_ = UINT64_MAX;
  uint64_t presentedChanges_ = UINT64_MAX;
};
