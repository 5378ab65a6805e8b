// The window host: the PC's screen in an SDL2 window.
//
// One window shows whichever mode the adapter is in, both as the same 4:3
// picture a CRT showed (320 x 200 pixels 1.2 times taller than wide).  It
// presents at frame ends and when the program waits, at most once per
// display refresh and only when the picture changed; it paces effects to
// --fps frames per second, and every wait (input, Delay, the retrace)
// sleeps in SDL's event wait, so an idle catalogue uses no CPU.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/Picture.h"
#include "host/RealTimeHost.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;
union SDL_Event;
struct SDL_Keysym;

namespace host {

struct WindowOptions {
  int Fps = 70;   // 0: unpaced
  int Scale = 0;  // 0: the largest whole multiple that fits
  bool IntegerScale = false;
};

class WindowHost final : public RealTimeHost {
 public:
  // Opens the window; on failure returns nothing and says why.
  static std::unique_ptr<WindowHost> Open(const WindowOptions& options, std::string& error, PanelOptions panel = {});
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  void ModeChanged() override {
    RealTimeHost::ModeChanged();
    InspectorChanged();
  }

 private:
  WindowHost(const WindowOptions& options, PanelOptions panel);
  bool Create(std::string& error);

  bool Gather() override;
  bool Block(int ms) override;
  void Draw(const vga::Screen& s) override;
  uint32_t RefreshHz(const vga::Screen&) const override { return displayHz_; }
  bool Stale() override;
  void Presenting() override { UpdateTitle(false); }

  // The picture with the program's message over it, in composed_; false
  // when there is no message.
  bool ComposeMessage();
  // Without a graphics card the renderer's scaling is done by a software
  // rasteriser, far slower than a plain nearest-neighbour copy: then the
  // window's own frame buffer is drawn into directly.
  bool SoftwareRasterizer() const;
  void UseFramebuffer();
  void DrawToFramebuffer(const uint32_t* picture, int w, int h);
  // Handles one event; true when it put input into the PC's queues.
  bool Handle(const SDL_Event& e);
  // A mouse event at window point (x, y) with buttons b (bit 0 left, bit 1 right).
  bool Mouse(int x, int y, uint8_t b);
  // The text cell under window point (x, y).
  void CellAt(int x, int y, int16_t& cx, int16_t& cy);
  void ToggleFullscreen();
  // The front panel: its keys, and its overlay in the window's title.
  bool PanelKeyDown(const SDL_Keysym& k, bool repeat);
  void OverlayChanged() override;
  void UpdateTitle(bool now);
  // The inspector: a pointer to aim the probe with, its canvas drawn.
  void InspectorChanged() override;
  // Where window point (x, y) lies in the picture's place, as fractions.
  std::optional<std::pair<double, double>> PicturePointAt(int x, int y);
  // The drawable's size (it differs from the window's on HiDPI screens).
  void DrawableSize(int& w, int& h);

  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* text_ = nullptr;
  SDL_Texture* vga_ = nullptr;
  SDL_Texture* message_ = nullptr;  // the picture doubled, a message over it
  static constexpr int MessageW = 2 * VgaW, MessageH = 2 * VgaH;
  std::vector<uint32_t> composed_;
  std::string drawnMessage_;
  SDL_Texture* canvasTexture_ = nullptr;  // the inspector's canvas, at its size
  int canvasTextureW_ = 0, canvasTextureH_ = 0;
  std::vector<uint32_t> canvas_;
  int canvasW_ = 0, canvasH_ = 0;
  SDL_Cursor* crosshair_ = nullptr;
  bool pointerShown_ = false;
  bool framebuffer_ = false;  // drawing into the window surface, no renderer
  // Presents follow the display's refresh (70 Hz when it is faster or unknown).
  uint32_t displayHz_ = 70;
  bool changed_ = true;  // the window needs a present regardless
  std::vector<uint32_t> pixels_;
  uint8_t lastScan_ = 0;
  bool dropText_ = false;  // the key-down already gave this key's keystroke
};

}  // namespace host
