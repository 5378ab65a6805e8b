#include "shell/SourceViewer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "shell/Archive.h"
#include "shell/EffectCatalog.h"
#include "shell/TextLines.h"
#include "tv/App.h"
#include "tv/MsgBox.h"
#include "util/Files.h"
#include "vga/Cp866.h"
#include "vga/Keys.h"

namespace shell {
namespace {

// The blue dialog palette as the window's own: entries 1..28 to application
// entries 64..91, 29 and 30 both to 92, 31 to 94, 32 to 95.
constexpr char SourceWindowPalette[32] = {
    64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79,
    80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 92, 94, 95};

// The system's reason for a failed save, in the program's language where the
// usual ones are concerned.
std::string Reason(int osError) {
  switch (osError) {
    case EACCES:
    case EPERM: return std::string("доступ запрещён"_866);
    case EROFS: return std::string("диск защищён от записи"_866);
    case ENOSPC: return std::string("на диске нет места"_866);
    case ENOENT:
    case ENOTDIR: return std::string("путь не найден"_866);
    case EISDIR: return std::string("это каталог, а не файл"_866);
    case ENAMETOOLONG: return std::string("слишком длинное имя"_866);
    case EFBIG:
    case EDQUOT: return std::string("на диске нет места"_866);
    case ENXIO: return std::string("файл никто не читает"_866);
    case EIO: return std::string("ошибка ввода-вывода"_866);
    default: return std::string("ошибка системы "_866) + std::to_string(osError);
  }
}

// A line of a message box: the box is at most the screen's 80 columns wide,
// with 74 of them for text.
constexpr std::size_t MessageLine = 74;

// A place too long for one line of the message is broken at a '/', so that
// a folder's or the file's name is not cut in two where the line ends (only
// a name longer than a line is).
std::string MessageLinesOfPath(const std::string& path) {
  std::string lines;
  std::size_t from = 0;
  while (path.size() - from > MessageLine) {
    std::size_t end = from + MessageLine;
    if (path[end] != '/') {
      const std::size_t slash = path.rfind('/', end - 1);
      if (slash != std::string::npos && slash >= from) end = slash + 1;
    }
    lines += path.substr(from, end - from) + "\r";
    from = end;
  }
  return lines + path.substr(from);
}

}  // namespace

tv::TPalette TSourceWindow::GetPalette() const { return {SourceWindowPalette, 32}; }

TSourceViewer::TSourceViewer(std::string_view AName, const tv::TRect& Bounds,
                             TLineCollection* ALines, tv::TScrollBar* AVScrollBar)
    : TScroller(Bounds, nullptr, AVScrollBar), Lines(ALines), FileName(AName) {
  SetLimit(0, Lines->Count());
  GrowMode = tv::gfGrowHiX | tv::gfGrowHiY;
}

TSourceViewer::~TSourceViewer() { delete Lines; }

void TSourceViewer::Draw() {
  const uint8_t colour = static_cast<uint8_t>(GetColor(1));
  tv::TDrawBuffer b;
  b.MoveChar(0, ' ', colour, Size.X);
  WriteLine(0, 0, Size.X, Size.Y, b);
  // The last line of the collection is never drawn (F2 still writes it).
  for (int y = 0; y < Size.Y; ++y) {
    const int i = Delta.Y + y;
    if (i >= Lines->Count() - 1) break;
    b.MoveChar(0, ' ', colour, Size.X);
    const auto* line = static_cast<const std::string*>(Lines->At(i));
    b.MoveStr(0, std::string_view(*line).substr(0, static_cast<std::size_t>(Size.X)), colour);
    WriteLine(0, y, Size.X, 1, b);
  }
}

void TSourceViewer::HandleEvent(tv::TEvent& Event) {
  TScroller::HandleEvent(Event);
  // The event stays uncleared: F2 may be pressed again, and rewrites the file.
  if (Event.What == tv::evKeyDown && Event.KeyCode == vga::kbF2) SaveText();
}

std::string SavedText(const TLineCollection& Lines) {
  std::string text;
  for (int i = 0; i < Lines.Count(); ++i) {
    text += *static_cast<const std::string*>(Lines.At(i));
    text += "\r\n";
  }
  return text;
}

namespace {

// What the file of that name holds now; nothing when there is no such file.
// A file that is there but cannot be read counts as one that differs.
std::optional<std::string> Existing(const std::string& name, bool& unreadable) {
  unreadable = false;
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0) return std::nullopt;
  std::ifstream in(name, std::ios::binary);
  std::string data;
  if (S_ISREG(st.st_mode) && in) data.assign(std::istreambuf_iterator<char>(in), {});
  unreadable = !S_ISREG(st.st_mode) || !in;
  return data;
}


}  // namespace

void TSourceViewer::SaveText() {
  const std::string name(FileName.View());
  // A text that could not be read whole (a damaged entry, or one cut at the
  // collection's limit) is never written: it would replace a good file with
  // less than it held.
  if (!Whole) {
    tv::MessageBox("Ошибка"_866, std::string("Текст прочитан не полностью, файл "_866) + name +
                                     std::string(" не записан."_866));
    return;
  }
  const std::string text = SavedText(*Lines);
  // A file of that name may be the learner's edited copy: it is replaced
  // only when the user says so, and one that already holds this text is
  // left as it is.
  bool unreadable = false;
  const std::optional<std::string> existing = Existing(name, unreadable);
  if (existing && !unreadable && *existing == text) return;
  if (existing) {
    // Converted when it runs: clang 14 crashes evaluating these literals
    // at compile time in this file (gcc and clang agree elsewhere).
    const std::string question = vga::Utf8ToCp866("Файл " + vga::Cp866ToUtf8(name) +
                                                  " уже есть, и в нём другой текст.\r"
                                                  "Заменить его текстом эффекта?");
    if (tv::MessageBox("Замена файла"_866, question, tv::TMsgButtons::YesNo) != tv::cmYes) return;
  }
  // Written whole to a temporary file and renamed over the target, so a failed
  // save never leaves a truncated file where a good one stood; the user is
  // told and the window stays open.  A save that works stays silent.
  std::string error;
  int osError = 0;
  if (util::WriteFileAtomically(name, text, error, &osError)) return;
  tv::MessageBox("Ошибка"_866, std::string("Не удалось записать файл "_866) + name + ":\r" + Reason(osError));
}

void ShowSource(int Index, const tv::TCollection& List) {
  const std::unique_ptr<TArchiveEntry> entry = TArchiveEntry::Init(FileNameOf(Index, List));
  if (!entry) {
    // Nothing to show: the user is told why, and where the program looked.
    std::string text;
    if (!ArchiveDir) {
      text = std::string("Исходный текст недоступен: архив "_866) + ArchiveFileName +
             std::string(" не найден.\rИскали:"_866);
      for (const std::string& place : ArchivePlaces()) text += "\r" + MessageLinesOfPath(vga::Utf8ToCp866(place));
    } else {
      text = std::string("Исходного текста "_866) + std::string(FileNameOf(Index, List)) +
             std::string(" нет в архиве\r"_866) + vga::Utf8ToCp866(ArchiveDir->FileName());
    }
    tv::MessageBox("Нет исходного текста"_866, text);
    return;
  }

  auto lines = std::make_unique<TLineCollection>(1, 1);
  bool cut = false;
  // Both are asked anew for every line; a read error ends the text there.
  while (entry->GetPos() < entry->GetSize() && entry->Status == tv::stOk) {
    // A text longer than a collection holds is shown up to the limit.
    if (lines->Count() == tv::MaxCollectionSize) {
      cut = true;
      break;
    }
    tv::TString<255> line = ReadTextLine(*entry);
    // Every stored line ends with a space, so none is empty (an empty text
    // would give no string at all).
    line = std::string(line.View()) + ' ';
    lines->Insert(tv::NewStr(line));
  }
  const bool whole = !cut && entry->Status == tv::stOk && lines->Count() > 0;
  if (cut)
    tv::MessageBox("Внимание"_866, "Текст слишком длинный: показаны его первые 16380 строк."_866);

  const tv::TPoint d = tv::Desktop->Size;
  auto window = std::make_unique<TSourceWindow>(tv::TRect{0, 0, d.X, d.Y}, DescriptionOf(Index, List));
  tv::TRect r = window->GetExtent();
  r.Grow(-1, -1);
  tv::TScrollBar* bar = window->StandardScrollBar(tv::sbVertical | tv::sbHandleKeyboard);
  auto* viewer = new TSourceViewer(FileNameOf(Index, List), r, lines.release(), bar);
  viewer->Whole = whole;
  window->Insert(viewer);
  tv::Desktop->ExecView(window.get());
}

}  // namespace shell
