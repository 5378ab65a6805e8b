#include "host/Headless.h"

#include "vga/Adapter.h"
#include "vga/Cp866.h"
#include "vga/Keyboard.h"
#include "vga/Keys.h"

namespace host {

void HeadlessHost::SetScript(std::vector<ScriptItem> items) {
  script_.assign(items.begin(), items.end());
  scripted_ = true;
  done_ = false;
}

bool HeadlessHost::Feed() {
  if (script_.empty()) return false;
  const ScriptItem item = script_.front();
  script_.pop_front();
  if (item.IsClick) {
    // Clicks are stamped a second apart: only a DoubleClick is quick enough
    // to be one.
    clickTime_ += 1000;
    for (int n = item.Double ? 2 : 1; n > 0; --n) {
      vga::PushMouse({item.X, item.Y, 1, 0, clickTime_});
      vga::PushMouse({item.X, item.Y, 0, 0, clickTime_});
    }
  } else {
    vga::PushKey(item.Key);
  }
  return true;
}

void HeadlessHost::ScriptDone() {
  if (done_) return;
  done_ = true;
  if (OnScriptDone) OnScriptDone();
  vga::RequestQuit();
}

void HeadlessHost::FrameEnd() {
  ++frames_;
  if (OnFrame) OnFrame(frames_);
  // A scripted run ends each effect at its first frame with the next key
  // (clicks mean nothing to an effect); past the script's end, with Esc.
  // One key a run: an effect that reads every waiting key before it ends
  // asks again and again, and would otherwise eat the whole script (or,
  // past its end, an Esc each time, for ever).
  if (scripted_ && !keyGiven_ && vga::KeysWaiting() == 0) {
    keyGiven_ = true;
    while (!script_.empty() && script_.front().IsClick) script_.pop_front();
    if (!Feed()) vga::PushKey(vga::kbEsc);
  }
}

void HeadlessHost::WaitInput(int) {
  if (!scripted_ || !Feed()) ScriptDone();
}

vga::TimeOfDay HeadlessHost::Now() {
  uint64_t hundredths =
      (((start_.Hour * 60ull + start_.Minute) * 60 + start_.Second) * 100) + start_.Hundredths + clock_ / 10;
  hundredths %= 24ull * 60 * 60 * 100;
  vga::TimeOfDay t;
  t.Hundredths = static_cast<uint8_t>(hundredths % 100);
  t.Second = static_cast<uint8_t>(hundredths / 100 % 60);
  t.Minute = static_cast<uint8_t>(hundredths / 6000 % 60);
  t.Hour = static_cast<uint8_t>(hundredths / 360000);
  return t;
}

std::string TextScreenUtf8(const vga::TextCell* cells) {
  std::string out;
  for (int y = 0; y < vga::TextRows; ++y) {
    for (int x = 0; x < vga::TextCols; ++x)
      vga::AppendUtf8(out, vga::Cp866GlyphToUnicode(cells[y * vga::TextCols + x].Char));
    out += '\n';
  }
  return out;
}

}  // namespace host
