// The emulated adapter's picture in a window, presented at the display's
// frame rate, and the window's keys as the PC keyboard, through the key
// path: a display for any run on the real clock.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/frontends/display.h"
#include "platform/host/keys/wheel_notches.h"
#include "platform/host/picture/raster.h"
#include "platform/host/picture/window_layout.h"

class WindowDisplay : public Display {
 public:
  explicit WindowDisplay(std::string title) : title_(std::move(title)) {}
  ~WindowDisplay() override;
  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;

  // Opens the window; on failure returns false with what went wrong.
  bool Open(std::string& problem) override;
  const char* name() const override { return "window"; }

  // Presents once for each frame begun, at the retrace waits.
  void Present(Machine& machine, KeyPath& keys) override;
  // Sleeps in the window's events until a key comes, presenting as the
  // blink phases change.
  void WaitForKeys(Machine& machine, KeyPath& keys) override;
  void PollKeys(Machine&, KeyPath& keys) override { TakeEvents(keys, 0); }

 private:
  // Shows the machine's screen as it is now, when it changed or the window
  // needs drawing again.
  void Draw(Machine& machine);
  // Takes the window's events, waiting up to waitMs for the first: keys go
  // to the key path, Ctrl+Break and the close button give a break.
  void TakeEvents(KeyPath& keys, int waitMs);
  bool OpenWindow(std::string& error);
  bool MakeWindow(std::string& error);
  bool ChooseRenderer(std::string& error);
  void Take(KeyPath& keys, const SDL_Event& event);
  void Upload();
  void Show();
  void ShowWithRenderer();
  void ShowOnSurface();
  void Fill(const Area& outer, const Area& inner, uint32_t colour);

  std::string title_;
  SDL_Window* window_ = nullptr;
  // With a graphics card, the picture goes up as a texture; without one,
  // straight into the window's own memory (renderer_ null).
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool videoStarted_ = false;
  Raster raster_;
  bool drawn_ = false;  // the raster holds a picture
  bool stale_ = true;   // the window must be drawn again, the picture unchanged
  bool fullScreen_ = false;
  uint64_t presentedFrame_ = UINT64_MAX;
  uint64_t presentedChanges_ = UINT64_MAX;
  std::vector<uint16_t> typed_;
  WheelNotches wheel_;
};
