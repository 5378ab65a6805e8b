#include "host/web/WebHost.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "host/Headless.h"
#include "host/Picture.h"
#include "host/web/Png.h"
#include "vga/Cp866.h"
#include "vga/Fonts.h"
#include "vga/Keyboard.h"

// The page's side (web/Page.js keeps the queue of input and the canvas).
// An event is copied out as its kind, numbers and two strings.
EM_JS(int, vzt_next_event, (int* ints, char* key, int keyMax, char* code, int codeMax), {
  const e = Module.vztEvents.shift();
  if (!e) return 0;
  for (let i = 0; i < e.ints.length; ++i) HEAP32[(ints >> 2) + i] = e.ints[i];
  stringToUTF8(e.key || "", key, keyMax);
  stringToUTF8(e.code || "", code, codeMax);
  return e.kind;
});
// Resolves when input arrives or ms pass (ms < 0: input only; 0: one turn
// of the browser's event loop).
EM_ASYNC_JS(void, vzt_wait, (int ms), { await Module.vztWait(ms); });
// clang-format off
EM_JS(void, vzt_draw, (const uint8_t* rgba, int w, int h), { Module.vztDraw(rgba, w, h); });
EM_JS(void, vzt_overlay, (const char* text), { Module.vztOverlay(UTF8ToString(text)); });
EM_JS(void, vzt_download, (const char* name, const char* data, int size, const char* type), {
  Module.vztDownload(UTF8ToString(name), HEAPU8.slice(data, data + size), UTF8ToString(type));
});
// clang-format on
// The text screen as text, for screen readers and the page's tests.
EM_JS(void, vzt_text, (const char* text), { Module.vztText(UTF8ToString(text)); });

namespace host {
namespace {

enum EventKind { KeyEvent = 1, MouseEvent = 2, WheelEvent = 3, RedrawEvent = 4 };

struct BrowserName {
  std::string_view Key;
  NamedKey Named;
};

constexpr BrowserName Names[] = {
    {"Escape", NamedKey::Escape},  {"Enter", NamedKey::Enter},
    {"Tab", NamedKey::Tab},        {"Backspace", NamedKey::Backspace},
    {"ArrowUp", NamedKey::Up},     {"ArrowDown", NamedKey::Down},
    {"ArrowLeft", NamedKey::Left}, {"ArrowRight", NamedKey::Right},
    {"Home", NamedKey::Home},      {"End", NamedKey::End},
    {"PageUp", NamedKey::PageUp},  {"PageDown", NamedKey::PageDown},
    {"Insert", NamedKey::Insert},  {"Delete", NamedKey::Delete},
    {"Pause", NamedKey::Pause},    {"F1", NamedKey::F1},
    {"F2", NamedKey::F2},          {"F3", NamedKey::F3},
    {"F4", NamedKey::F4},          {"F5", NamedKey::F5},
    {"F6", NamedKey::F6},          {"F7", NamedKey::F7},
    {"F8", NamedKey::F8},          {"F9", NamedKey::F9},
    {"F10", NamedKey::F10},        {"F11", NamedKey::F11},
    {"F12", NamedKey::F12},
};

constexpr std::pair<std::string_view, char> TypingCodes[] = {
    {"Backquote", '`'},  {"Minus", '-'},         {"Equal", '='},     {"BracketLeft", '['},    {"BracketRight", ']'},
    {"Backslash", '\\'}, {"Semicolon", ';'},     {"Quote", '\''},    {"Comma", ','},          {"Period", '.'},
    {"Slash", '/'},      {"NumpadDecimal", '.'}, {"NumpadAdd", '+'}, {"NumpadSubtract", '-'},
};

// One code point of UTF-8 text, or -1 when the text is not exactly one.
long OneCharacter(std::string_view text) {
  std::size_t at = 0;
  const long c = vga::DecodeUtf8(text, at);
  return at == text.size() ? c : -1;
}

}  // namespace

std::optional<NamedKey> BrowserNamedKey(std::string_view key, std::string_view code) {
  if (key == "Enter" && code == "NumpadEnter") return NamedKey::KeypadEnter;
  for (const BrowserName& n : Names)
    if (n.Key == key) return n.Named;
  return std::nullopt;
}

char BrowserTypingKey(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<char>(code[3] - 'A' + 'a');
  if (code.size() == 6 && code.substr(0, 5) == "Digit") return code[5];
  for (const auto& [name, c] : TypingCodes)
    if (name == code) return c;
  return 0;
}

WebHost::WebHost(int fps, PanelOptions panel, std::function<void(const PageScreen&)> watch)
    : RealTimeHost(fps, std::move(panel)), watch_(std::move(watch)) {
  pixels_.resize(TextPixW * TextPixH);
  rgba_.resize(pixels_.size() * 4);
}

void WebHost::ModeChanged() {
  if (seeking_) SetMessage("");
  frames_ = 0;
  const bool effect = vga::InGraphicsMode();
  seeking_ = effect && pauseAt_ > 0;
  if (effect) {
    seekTo_ = pauseAt_;
    pauseAt_ = 0;
  }
  RealTimeHost::ModeChanged();
}

bool WebHost::Retrace() {
  if (seeking_) return seekBit_ = !seekBit_;
  return RealTimeHost::Retrace();
}

void WebHost::Sleep(uint32_t ms) {
  // A Delay draws nothing: on the way to a frame it is no wait.
  if (!seeking_) RealTimeHost::Sleep(ms);
}

void WebHost::FrameEnd() {
  ++frames_;
  if (seeking_) {
    if (frames_ < seekTo_) {
      // Not paced; shown and said once a refresh or so, when the browser
      // gets its turn (a key ends the effect on the way, as anywhere).
      const Nanos now = SteadyNanos();
      if (now >= nextTurn_) {
        SetMessage("on the way to frame " + std::to_string(seekTo_) + ": " + std::to_string(frames_));
        Present(Clock());
        Block(0);
        nextTurn_ = SteadyNanos() + 16 * Millisecond;
      }
      return;
    }
    // The frame asked for: the panel counts it, and holds it.
    seeking_ = false;
    SetMessage("");
    ContinueFrom(frames_ - 1);
    Panel(PanelKey::Pause);
  }
  const uint64_t before = waits_;
  RealTimeHost::FrameEnd();
  // As fast as possible (or a frame that took longer than its pacing) no
  // wait came: the browser still gets its turn, to draw and to take keys.
  if (waits_ == before) Block(0);
}

bool WebHost::Gather() {
  bool got = false;
  int ints[8] = {};
  char key[64], code[64];
  for (;;) {
    const int kind = vzt_next_event(ints, key, sizeof key, code, sizeof code);
    if (kind == 0) return got;
    switch (kind) {
      case KeyEvent:
        got |= KeyDown(key, code, {(ints[0] & 1) != 0, (ints[0] & 2) != 0, (ints[0] & 4) != 0}, ints[1] != 0);
        break;
      case MouseEvent:
      case WheelEvent: {
        // The point in the canvas's box, which shows the whole 4:3 picture.
        int16_t cx = 0, cy = 0;
        PointToCell(Rect{0, 0, ints[2], ints[3]}, ints[0], ints[1], cx, cy);
        if (kind == MouseEvent && Inspecting()) {
          const bool over = ints[0] >= 0 && ints[1] >= 0 && ints[0] < ints[2] && ints[1] < ints[3];
          if (over)
            SetProbePoint(std::pair{static_cast<double>(ints[0]) / ints[2], static_cast<double>(ints[1]) / ints[3]});
          else SetProbePoint(std::nullopt);
        }
        got |= kind == MouseEvent ? DeliverMouse(cx, cy, static_cast<uint8_t>(ints[4] & 3))
                                  : DeliverWheel(cx, cy, ints[4]);
        break;
      }
      case RedrawEvent:
        redraw_ = true;
        break;
    }
  }
}

bool WebHost::KeyDown(std::string_view key, std::string_view code, KeyMods mods, bool repeat) {
  const std::optional<NamedKey> named = BrowserNamedKey(key, code);
  const char typing = BrowserTypingKey(code);
  if (const auto panel = PanelKeyOf(named, typing, mods, Paused())) {
    PanelPress(*panel, repeat);
    return false;
  }
  std::optional<uint16_t> keystroke;
  if (named) {
    keystroke = NamedKeyCode(*named, mods);
  } else if (mods.Alt || mods.Ctrl) {
    keystroke = ModifiedTypingKeyCode(typing, mods);
  } else {
    // The character as the layout typed it (Shift, a Cyrillic keyboard),
    // on the physical key's scan code.
    const long c = OneCharacter(key);
    if (c >= 0) keystroke = TextKeyCode(static_cast<char32_t>(c), TypingScanCode(typing));
  }
  return keystroke && DeliverKey(*keystroke);
}

bool WebHost::Block(int ms) {
  ++waits_;
  vzt_wait(ms);
  return Gather();
}

void WebHost::Draw(const vga::Screen& s) {
  redraw_ = false;
  const bool graphics = DrawScreen(pixels_.data(), s);
  if (!graphics) vzt_text(TextScreenUtf8(s.Text.data()).c_str());
  int w = graphics ? VgaW : TextPixW, h = graphics ? VgaH : TextPixH;
  const bool inspector = graphics && InspectorCanvas(canvas_, w, h, true);
  const uint32_t* from = inspector ? canvas_.data() : pixels_.data();
  rgba_.resize(std::max(rgba_.size(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4));
  for (int i = 0; i < w * h; ++i) {
    const uint32_t p = from[static_cast<std::size_t>(i)];
    uint8_t* out = &rgba_[static_cast<std::size_t>(i) * 4];
    out[0] = static_cast<uint8_t>(p >> 16);
    out[1] = static_cast<uint8_t>(p >> 8);
    out[2] = static_cast<uint8_t>(p);
    out[3] = 0xFF;
  }
  vzt_draw(rgba_.data(), w, h);
  Tell();
}

void WebHost::OverlayChanged() {
  UpdateOverlay(true);
  Tell();
}

void WebHost::Tell() {
  if (!watch_) return;
  PageScreen s;
  s.Effect = vga::InGraphicsMode();
  s.Paused = s.Effect && Paused() && Held();
  s.Frame = frames_;
  watch_(s);
}

void WebHost::UpdateOverlay(bool now) {
  // The overlay is the line under the picture (and the tab's title).
  if (const auto text = OverlayTitleDue(now)) vzt_overlay(text->c_str());
}

bool DownloadCapture::Shot(const std::string& name, uint64_t frame, const vga::Screen& s, std::string& note) {
  std::string file;
  if (s.Graphics()) {
    file = (name.empty() ? std::string("vzt") : name) + "-" + std::to_string(frame) + ".png";
  } else {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    file = std::string("vzt-") + stamp + ".png";
  }
  std::string png;
  if (s.Graphics()) {
    png = IndexedPng(s.Pixels.data(), s.Dac);
  } else {
    std::vector<uint32_t> text(static_cast<std::size_t>(TextPixW) * TextPixH);
    DrawScreen(text.data(), s);
    png = RgbPng(text.data(), TextPixW, TextPixH);
  }
  vzt_download(file.c_str(), png.data(), static_cast<int>(png.size()), "image/png");
  note = "saved " + file;
  return true;
}

bool DownloadCapture::StartRecording(const std::string&, uint64_t, std::string& note) {
  note = "recordings are made by the desktop program (vzt --render NAME --gif)";
  return false;
}

}  // namespace host
