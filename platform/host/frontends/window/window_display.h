// The emulated adapter's picture in an SDL window, scaled as
// picture/window_layout.h places it, and the window's keys as the PC
// keyboard: a display for any run on the real clock. The window's own:
// its mouse selection copied to the clipboard and the primary selection,
// links opened with the desktop's opener, files dropped on it, Ctrl+O's
// file dialog, Alt+Enter's full screen.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/frontends/pixel/pixel_display.h"
#include "platform/host/picture/window_layout.h"

class WindowDisplay : public PixelDisplay {
 public:
  explicit WindowDisplay(std::string title) : title_(std::move(title)) {}
  ~WindowDisplay() override;
  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;

  // Opens the window, or keeps it open from the run before; on failure
  // returns false with what went wrong.
  bool Open(std::string& problem) override;
  const char* name() const override { return "window"; }
  void SetTitle(const std::string& title);

 protected:
  void PutDots(bool fresh) override;
  void TakeEvents(KeyPath& keys, int waitMs) override;
  // SDL's wait does not see a stop request: it is taken within this.
  int LongestWaitMs() const override;
  void CopyText(const std::string& utf8, bool primary) override;
  void PointAtLink(bool onLink) override;
  void OpenLink(const std::string& url) override;
  std::string AskForFile() override;

 private:
  bool OpenWindow(std::string& error);
  bool MakeWindow(std::string& error);
  bool ChooseRenderer(std::string& error);
  void Take(KeyPath& keys, const SDL_Event& event);
  bool TakeHostKey(KeyPath& keys, const SDL_KeyboardEvent& key);
  bool PointerCell(int x, int y, int& row, int& column) const;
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
  SDL_Cursor* hand_ = nullptr;
  bool videoStarted_ = false;
  bool fullScreen_ = false;
  std::vector<uint16_t> typed_;
};
