#include "tv/MsgBox.h"

#include <algorithm>
#include <vector>

#include "tv/App.h"
#include "tv/Dialogs.h"
#include "vga/Cp866.h"

namespace tv {
namespace {

// A message's box: Left and Right move between its buttons, as in the
// question boxes users know (Tab and Shift-Tab still do).
class TMessageDialog : public TDialog {
 public:
  using TDialog::TDialog;
  void HandleEvent(TEvent& e) override {
    TDialog::HandleEvent(e);
    if (e.What == evKeyDown && (e.KeyCode == kbLeft || e.KeyCode == kbRight)) {
      FocusNext(e.KeyCode == kbRight);
      ClearEvent(e);
    }
  }
};

}  // namespace

uint16_t MessageBox(std::string_view title, std::string_view text, TMsgButtons buttons) {
  const TPoint d = Desktop->Size;
  // The text sits three columns in from each side; a line longer than the
  // widest box is word-wrapped by the static text, so it gets rows for that.
  int longest = 0;
  std::size_t start = 0;
  std::vector<int> lengths;
  while (start <= text.size()) {
    std::size_t end = text.find('\r', start);
    if (end == std::string_view::npos) end = text.size();
    lengths.push_back(static_cast<int>(end - start));
    longest = std::max(longest, lengths.back());
    start = end + 1;
  }
  const int width = std::clamp(longest + 6, 40, d.X);
  int rows = 0;
  for (int n : lengths) rows += std::max(1, (n + width - 7) / (width - 6));
  const int height = std::min(rows + 6, d.Y);
  TRect r{(d.X - width) / 2, (d.Y - height) / 2, (d.X - width) / 2 + width, (d.Y - height) / 2 + height};
  auto* dialog = new TMessageDialog(r, title);
  dialog->Insert(new TStaticText({3, 2, width - 2, height - 3}, text));
  const int y = height - 3;
  if (buttons == TMsgButtons::YesNo) {
    // "No" has the focus and answers Enter: a question asked before
    // something is lost keeps it unless the user says otherwise.
    dialog->Insert(new TButton({width / 2 - 12, y, width / 2 - 2, y + 2}, "~Д~а"_866, cmYes, bfNormal));
    dialog->Insert(new TButton({width / 2 + 2, y, width / 2 + 12, y + 2}, "~Н~ет"_866, cmNo, bfDefault));
  } else {
    dialog->Insert(new TButton({width / 2 - 5, y, width / 2 + 5, y + 2}, "O~K~", cmOK, bfDefault));
  }
  const uint16_t result = Desktop->ExecView(dialog);
  delete dialog;
  return result;
}

}  // namespace tv
