#include "tv/MsgBox.h"

#include "tv/App.h"
#include "tv/Dialogs.h"
#include "vga/Cp866.h"

namespace tv {

void MessageBox(std::string_view title, std::string_view text) {
  constexpr int Width = 50, Height = 9;
  const TPoint d = Desktop->Size;
  TRect r{(d.X - Width) / 2, (d.Y - Height) / 2, (d.X + Width) / 2, (d.Y + Height) / 2};
  auto* dialog = new TDialog(r, title);
  dialog->Insert(new TStaticText({3, 2, Width - 2, Height - 3}, text));
  dialog->Insert(new TButton({Width / 2 - 5, Height - 3, Width / 2 + 5, Height - 1}, "O~K~", cmOK,
                             bfDefault));
  Desktop->ExecView(dialog);
  delete dialog;
}

}  // namespace tv
