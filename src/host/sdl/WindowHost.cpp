#include "host/sdl/WindowHost.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "host/OverlayText.h"
#include "host/sdl/WindowKeys.h"
#include "vga/Cp866.h"
#include "vga/Fonts.h"
#include "vga/Keyboard.h"

namespace host {
namespace {

// SDL turns SIGINT and SIGTERM into its quit event; the handlers below note
// which signal it was first, so that the program can end with 128 + its
// number as it does in the terminal, then hand the signal on to SDL.  A
// hang-up (the terminal that started the program went away) ends the window
// as SIGTERM does, so that a recording is closed and named.
volatile sig_atomic_t QuitSignal = 0;
struct sigaction SdlActions[NSIG];

void NoteQuitSignal(int sig, siginfo_t* info, void* context) {
  if (QuitSignal == 0) QuitSignal = sig;
  const struct sigaction& sdl = SdlActions[sig];
  if (sdl.sa_flags & SA_SIGINFO) {
    if (sdl.sa_sigaction) sdl.sa_sigaction(sig, info, context);
  } else if (sdl.sa_handler != SIG_DFL && sdl.sa_handler != SIG_IGN) {
    sdl.sa_handler(sig);
  }
}

// SDL leaves SIGHUP alone: it is noted, then sent on as the SIGTERM SDL
// knows (kill() may be called in a handler; SDL's quit may not).
void NoteHangUp(int sig, siginfo_t*, void*) {
  if (QuitSignal == 0) QuitSignal = sig;
  kill(getpid(), SIGTERM);
}

void NoteQuitSignals() {
  for (int sig : {SIGINT, SIGTERM}) {
    struct sigaction current {};
    sigaction(sig, nullptr, &current);
    if (!(current.sa_flags & SA_SIGINFO) && (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN))
      continue;  // SDL left it alone
    if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == NoteQuitSignal) continue;
    SdlActions[sig] = current;
    struct sigaction note {};
    note.sa_sigaction = NoteQuitSignal;
    note.sa_flags = SA_SIGINFO;
    sigemptyset(&note.sa_mask);
    sigaction(sig, &note, nullptr);
  }
  struct sigaction hup {};
  sigaction(SIGHUP, nullptr, &hup);
  const bool sdlQuits = SdlActions[SIGTERM].sa_handler != SIG_DFL || (SdlActions[SIGTERM].sa_flags & SA_SIGINFO);
  // Ignored (nohup) it stays ignored.
  if (sdlQuits && !(hup.sa_flags & SA_SIGINFO) && hup.sa_handler == SIG_DFL) {
    hup.sa_sigaction = NoteHangUp;
    hup.sa_flags = SA_SIGINFO;
    sigemptyset(&hup.sa_mask);
    sigaction(SIGHUP, &hup, nullptr);
  }
}

}  // namespace

WindowHost::WindowHost(const WindowOptions& options, PanelOptions panel)
    : RealTimeHost(options.Fps, std::move(panel)), options_(options) {}

std::unique_ptr<WindowHost> WindowHost::Open(const WindowOptions& options, std::string& error, PanelOptions panel) {
  std::unique_ptr<WindowHost> host(new WindowHost(options, std::move(panel)));
  if (!host->Create(error)) return nullptr;
  return host;
}

bool WindowHost::Create(std::string& error) {
  // Sharp pixels: every scaling of the picture is nearest-neighbour.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // Only a driver that puts a window on a screen: when the display cannot
  // be reached (a stale DISPLAY in a reattached tmux, sudo without the X
  // authority) SDL would go on to an off-screen driver, and the program
  // would run with nothing to see.  SDL_VIDEODRIVER still names any driver
  // on purpose.
  // on purpose.  Wayland is tried only where its variable points to it, so
  // a plain X desktop gets no complaint from the Wayland library.
  const auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  if (!set("SDL_VIDEODRIVER")) {
    std::string drivers = set("DISPLAY") ? "x11" : "";
    if (set("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.empty() ? "x11" : drivers.c_str(), SDL_HINT_OVERRIDE);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window: ");
    if (set("SDL_VIDEODRIVER")) {
      error += SDL_GetError();
    } else {
      std::string where;
      for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (set(name)) where += std::string(where.empty() ? "" : ", ") + name + "=" + std::getenv(name);
      error += "no display server answers at " + where;
    }
    return false;
  }
  NoteQuitSignals();
  SDL_Rect desk{0, 0, BaseW, BaseH};
  if (SDL_GetDisplayUsableBounds(0, &desk) != 0) SDL_GetDisplayBounds(0, &desk);
  const int fits = StartScale(desk.w, desk.h);
  int scale = options_.Scale > 0 ? options_.Scale : fits;
  if (scale > fits) {
    // A window larger than the desktop would open partly off the screen,
    // its title bar out of reach: the largest scale that fits is used.
    std::fprintf(stderr, "vzt: --scale %d (%d x %d) does not fit the desktop (%d x %d); using --scale %d\n", scale,
                 BaseW * scale, BaseH * scale, desk.w, desk.h, fits);
    scale = fits;
  }
  // Centred on the usable desktop, never beyond its top-left corner (a
  // desktop smaller than 640 x 480 gets a window as large as it).  Hidden
  // until it can draw: a renderer that needs another kind of window (one
  // for OpenGL) makes SDL replace this one, and a window shown before that
  // would vanish again, another in its place.
  const int w = std::min(BaseW * scale, std::max(desk.w, 1)), h = std::min(BaseH * scale, std::max(desk.h, 1));
  window_ = SDL_CreateWindow("VZT", desk.x + std::max(0, (desk.w - w) / 2), desk.y + std::max(0, (desk.h - h) / 2), w,
                             h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, VgaW, VgaH * 6 / 5);
  // One pointer over the window: the text mode's block pointer, drawn in
  // the picture while the framework shows it (none while an effect runs),
  // so the system's arrow is hidden.
  SDL_ShowCursor(SDL_DISABLE);
  // No vsync: a present that blocks for the display would hold a 70 Hz
  // effect to a 60 Hz screen.  Presents are gated by the refresh instead.
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }
  if (SoftwareRasterizer()) UseFramebuffer();
  if (!framebuffer_) {
    text_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, TextPixW, TextPixH);
    vga_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, VgaW, VgaH);
    message_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, MessageW, MessageH);
    if (!text_ || !vga_ || !message_) {
      error = std::string("cannot draw in the window: ") + SDL_GetError();
      return false;
    }
  }
  SDL_DisplayMode mode;
  const int hz = SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 ? mode.refresh_rate : 0;
  displayHz_ = hz > 0 && hz < 70 ? static_cast<uint32_t>(hz) : 70;
  pixels_.resize(TextPixW * TextPixH);
  SDL_ShowWindow(window_);
  SDL_StartTextInput();
  return true;
}

WindowHost::~WindowHost() {
  if (message_) SDL_DestroyTexture(message_);
  if (crosshair_) SDL_FreeCursor(crosshair_);
  if (canvasTexture_) SDL_DestroyTexture(canvasTexture_);
  if (vga_) SDL_DestroyTexture(vga_);
  if (text_) SDL_DestroyTexture(text_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_PumpEvents();  // lets the window go from the screen now
  // SDL itself stays up until the process ends: quitting it unloads the GL
  // driver, whose memory then shows up as leaked, and a later window (the
  // tests open several) would load it all again.
}

bool WindowHost::SoftwareRasterizer() const {
  if (const char* v = std::getenv("VZT_WINDOW_DRAW")) return std::string_view(v) == "framebuffer";
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) != 0) return false;
  const std::string_view name(info.name);
  if (name == "software") return true;
  if (name.substr(0, 6) != "opengl") return false;
  // The renderer's GL context is current: ask which rasteriser it is.
  using GetString = const unsigned char* (*)(unsigned);
  auto glGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* r = glGetString ? glGetString(0x1F01 /* GL_RENDERER */) : nullptr;
  if (!r) return false;
  const std::string_view gl(reinterpret_cast<const char*>(r));
  for (const char* soft : {"llvmpipe", "softpipe", "Software", "swrast"})
    if (gl.find(soft) != std::string_view::npos) return true;
  return false;
}

void WindowHost::UseFramebuffer() {
  SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  // The system's own frame buffer (shared memory on X11), not one that SDL
  // would build on a renderer again.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  framebuffer_ = SDL_GetWindowSurface(window_) != nullptr;
}

void WindowHost::DrawToFramebuffer(const uint32_t* picture, int w, int h) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);  // anew: a resize replaces it
  if (!surface) return;
  const SDL_PixelFormatEnum format = static_cast<SDL_PixelFormatEnum>(surface->format->format);
  if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) return;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  const Rect r = PictureRect(surface->w, surface->h, options_.IntegerScale);
  auto* dst = static_cast<uint32_t*>(surface->pixels);
  const int pitch = surface->pitch / 4;
  // Letterbox bars: black around the picture.
  for (int y = 0; y < surface->h; ++y) {
    uint32_t* row = dst + static_cast<std::ptrdiff_t>(y) * pitch;
    if (y < r.Y || y >= r.Y + r.H) {
      std::fill(row, row + surface->w, 0xFF000000u);
    } else {
      std::fill(row, row + r.X, 0xFF000000u);
      std::fill(row + r.X + r.W, row + surface->w, 0xFF000000u);
    }
  }
  ScaleNearest(picture, w, h, dst, pitch, r);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurface(window_);
}

bool WindowHost::ComposeMessage() {
  // The picture doubled, so that the message is drawn in the text font's
  // own dots: 80 columns, readable at any scale and in fullscreen.
  drawnMessage_ = Message();
  if (drawnMessage_.empty()) return false;
  composed_.resize(static_cast<std::size_t>(MessageW) * MessageH);
  for (int y = 0; y < MessageH; ++y)
    for (int x = 0; x < MessageW; ++x)
      composed_[static_cast<std::size_t>(y) * MessageW + x] = pixels_[(y / 2) * VgaW + x / 2];
  DrawMessage(composed_.data(), MessageW, drawnMessage_);
  return true;
}

bool WindowHost::Stale() {
  // A message changed over a picture that did not.
  return changed_ || (vga::InGraphicsMode() && Message() != drawnMessage_);
}

void WindowHost::Draw(const vga::Screen& s) {
  const bool graphics = DrawScreen(pixels_.data(), s);
  const bool message = graphics ? ComposeMessage() : (drawnMessage_.clear(), false);
  changed_ = false;
  const bool canvas = graphics && InspectorCanvas(canvas_, canvasW_, canvasH_, true);
  if (framebuffer_) {
    if (canvas) DrawToFramebuffer(canvas_.data(), canvasW_, canvasH_);
    else if (message) DrawToFramebuffer(composed_.data(), MessageW, MessageH);
    else DrawToFramebuffer(pixels_.data(), graphics ? VgaW : TextPixW, graphics ? VgaH : TextPixH);
    return;
  }
  if (canvas && (!canvasTexture_ || canvasTextureW_ != canvasW_ || canvasTextureH_ != canvasH_)) {
    if (canvasTexture_) SDL_DestroyTexture(canvasTexture_);
    canvasTexture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, canvasW_, canvasH_);
    canvasTextureW_ = canvasW_;
    canvasTextureH_ = canvasH_;
  }
  // The inspector's canvas when it shows; else a message over the picture.
  SDL_Texture* texture = canvas && canvasTexture_ ? canvasTexture_ : message ? message_ : graphics ? vga_ : text_;
  if (texture == canvasTexture_) SDL_UpdateTexture(canvasTexture_, nullptr, canvas_.data(), canvasW_ * 4);
  else if (texture == message_) SDL_UpdateTexture(message_, nullptr, composed_.data(), MessageW * 4);
  else if (graphics) SDL_UpdateTexture(vga_, nullptr, pixels_.data(), VgaW * 4);
  else SDL_UpdateTexture(text_, nullptr, pixels_.data(), TextPixW * 4);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const Rect r = PictureRect(w, h, options_.IntegerScale);
  const SDL_Rect dst{r.X, r.Y, r.W, r.H};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture, nullptr, &dst);
  SDL_RenderPresent(renderer_);
}

bool WindowHost::Gather() {
  bool got = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) got |= Handle(e);
  return got;
}

bool WindowHost::Block(int ms) {
  SDL_Event e;
  if (!(ms < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, ms))) return false;
  const bool handled = Handle(e);  // and then whatever else waits
  return Gather() || handled;
}

void WindowHost::ToggleFullscreen() {
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  changed_ = true;
}

bool WindowHost::Mouse(int x, int y, uint8_t b) {
  SetProbePoint(PicturePointAt(x, y));
  int16_t cx = 0, cy = 0;
  CellAt(x, y, cx, cy);
  return DeliverMouse(cx, cy, b);
}

void WindowHost::DrawableSize(int& dw, int& dh) {
  dw = dh = 1;
  if (renderer_) {
    SDL_GetRendererOutputSize(renderer_, &dw, &dh);
  } else if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
    dw = surface->w;
    dh = surface->h;
  }
}

std::optional<std::pair<double, double>> WindowHost::PicturePointAt(int x, int y) {
  if (!Inspecting()) return std::nullopt;
  int ww = 1, wh = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  DrawableSize(dw, dh);
  const Rect r = PictureRect(dw, dh, options_.IntegerScale);
  const int px = (ww > 0 ? x * dw / ww : x) - r.X, py = (wh > 0 ? y * dh / wh : y) - r.Y;
  if (px < 0 || py < 0 || px >= r.W || py >= r.H) return std::nullopt;
  return std::pair{static_cast<double>(px) / r.W, static_cast<double>(py) / r.H};
}

void WindowHost::InspectorChanged() {
  changed_ = true;
  // The probe needs a pointer to aim with; an effect otherwise shows none.
  if (Inspecting() == pointerShown_) return;
  pointerShown_ = Inspecting();
  if (pointerShown_ && !crosshair_) crosshair_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_CROSSHAIR);
  if (crosshair_) SDL_SetCursor(crosshair_);
  SDL_ShowCursor(pointerShown_ ? SDL_ENABLE : SDL_DISABLE);
}

void WindowHost::CellAt(int x, int y, int16_t& cx, int16_t& cy) {
  // Window coordinates to drawable pixels (they differ on HiDPI screens).
  int ww = 1, wh = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  DrawableSize(dw, dh);
  const Rect r = PictureRect(dw, dh, options_.IntegerScale);
  PointToCell(r, ww > 0 ? x * dw / ww : x, wh > 0 ? y * dh / wh : y, cx, cy);
}

bool WindowHost::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      vga::RequestQuit(QuitSignal);
      return true;
    case SDL_WINDOWEVENT:
      changed_ = true;  // exposed, resized, restored: draw again
      return false;
    case SDL_KEYDOWN: {
      const SDL_Keysym& k = e.key.keysym;
      lastScan_ = PcScanCode(k.scancode);
      const bool enter = k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER;
      if ((enter && (k.mod & KMOD_ALT)) || (k.sym == SDLK_F11 && !(k.mod & (KMOD_ALT | KMOD_CTRL | KMOD_SHIFT)))) {
        if (!e.key.repeat) ToggleFullscreen();
        return false;
      }
      if (PanelKeyDown(k, e.key.repeat)) return false;
      const auto code = WindowKeyCode(k.sym, k.mod);
      // Alt or Ctrl with a typing key may still bring text (X does); the
      // keystroke is already made.  The modifier state is no help here: by
      // the time the text is read, the keys may be up again.
      dropText_ = code && (k.mod & (KMOD_ALT | KMOD_CTRL)) && k.sym < 0x80;
      if (!code) return false;
      return DeliverKey(*code);
    }
    case SDL_TEXTINPUT: {
      if (dropText_) {
        dropText_ = false;
        return false;
      }
      const std::string_view text(e.text.text);
      bool got = false;
      for (std::size_t i = 0; i < text.size();) {
        const long c = vga::DecodeUtf8(text, i);
        if (c < 0) continue;
        if (const auto code = TextKeyCode(static_cast<char32_t>(c), lastScan_)) got |= DeliverKey(*code);
      }
      return got;
    }
    case SDL_MOUSEWHEEL: {
      // SDL counts a turn away from the user as positive, the PC's driver
      // as negative.
      int notches = e.wheel.y;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      int16_t cx = 0, cy = 0;
      CellAt(x, y, cx, cy);
      return DeliverWheel(cx, cy, -notches);
    }
    case SDL_MOUSEMOTION:
      return Mouse(e.motion.x, e.motion.y, MouseButtons());
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // The buttons as of this event: by the time it is read, the mouse's
      // present state may already be past it.
      const uint8_t bit = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
      const uint8_t b = e.type == SDL_MOUSEBUTTONDOWN ? static_cast<uint8_t>(MouseButtons() | bit)
                                                      : static_cast<uint8_t>(MouseButtons() & ~bit);
      return Mouse(e.button.x, e.button.y, b);
    }
    default:
      return false;
  }
}

// --- The front panel.

bool WindowHost::PanelKeyDown(const SDL_Keysym& k, bool repeat) {
  // X maps Ctrl-Alt with a function key to a console switch, no F key: the
  // physical key tells.
  const SDL_Keycode sym = k.scancode >= SDL_SCANCODE_F1 && k.scancode <= SDL_SCANCODE_F12
                              ? SDLK_F1 + (k.scancode - SDL_SCANCODE_F1)
                              : k.sym;
  const auto key = WindowPanelKey(sym, k.mod, Paused());
  if (!key) return false;
  // Alt with a typing key may still bring its text; it is no keystroke.
  dropText_ = (k.mod & KMOD_ALT) && k.sym > 0 && k.sym < 0x80;
  PanelPress(*key, repeat);
  return true;
}

void WindowHost::OverlayChanged() { UpdateTitle(true); }

void WindowHost::UpdateTitle(bool now) {
  // The overlay is the window's title: the status and the keys, or a note.
  if (const auto title = OverlayTitleDue(now)) SDL_SetWindowTitle(window_, title->c_str());
}

}  // namespace host
