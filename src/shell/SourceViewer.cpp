#include "shell/SourceViewer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "shell/Archive.h"
#include "shell/ArchiveFormat.h"
#include "shell/CatalogApp.h"
#include "shell/EffectCatalog.h"
#include "shell/TextLines.h"
#include "tv/App.h"
#include "tv/Menus.h"
#include "tv/MsgBox.h"
#include "util/Files.h"
#include "vga/Cp866.h"
#include "vga/Keys.h"

namespace shell {
namespace {

// The blue dialog palette as the window's own: entries 1..28 to application
// entries 64..91, 29 and 30 both to 92, 31 to 94, 32 to 95.
constexpr char SourceWindowPalette[32] = {64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79,
                                          80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 92, 94, 95};

// The system's reason for a failed save, in the program's language where the
// usual ones are concerned.
std::string Reason(int osError) {
  switch (osError) {
    case EACCES:
    case EPERM:
      return std::string("доступ запрещён"_866);
    case EROFS:
      return std::string("диск защищён от записи"_866);
    case ENOSPC:
      return std::string("на диске нет места"_866);
    case ENOENT:
    case ENOTDIR:
      return std::string("путь не найден"_866);
    case EISDIR:
      return std::string("это каталог, а не файл"_866);
    case ENAMETOOLONG:
      return std::string("слишком длинное имя"_866);
    case EFBIG:
    case EDQUOT:
      return std::string("на диске нет места"_866);
    case ENXIO:
      return std::string("файл никто не читает"_866);
    case EIO:
      return std::string("ошибка ввода-вывода"_866);
    default:
      return std::string("ошибка системы "_866) + std::to_string(osError);
  }
}

// The commands of the source window's keys; the status line turns the keys
// into them, and a click on its items posts them.
constexpr uint16_t cmSaveSource = 0x5101, cmFind = 0x5102, cmFindNext = 0x5103, cmLineNumbers = 0x5104,
                   cmEditLive = 0x5105;
constexpr uint16_t kbShiftF7 = 0x5A00;

// What F4 starts (SetLiveEditor); empty where the program has none.
std::function<std::string(const std::string&)>& LiveEditor() {
  static std::function<std::string(const std::string&)> editor;
  return editor;
}

// While a source window is open the status line names its keys.
class TSourceStatus {
 public:
  TSourceStatus() {
    if (!tv::StatusLine) return;
    def_ = tv::NewStatusDef(
        hcSourceWindow, hcSourceWindow,
        tv::NewStatusKey(
            vga::Utf8ToCp866("~F2~ Сохранить"), vga::kbF2, cmSaveSource,
            tv::NewStatusKey(
                vga::Utf8ToCp866("~F7~ Найти"), vga::kbF7, cmFind,
                tv::NewStatusKey(
                    vga::Utf8ToCp866("~Shift-F7~ Дальше"), kbShiftF7, cmFindNext,
                    // F4 only where the program can edit live (not in the web page).
                    tv::NewStatusKey(
                        LiveEditor() ? vga::Utf8ToCp866("~F4~ Изменить") : std::string(), LiveEditor() ? vga::kbF4 : 0,
                        cmEditLive,
                        tv::NewStatusKey(
                            vga::Utf8ToCp866("~F5~ Номера"), vga::kbF5, cmLineNumbers,
                            // Shown only: Esc reaches the window as a key (a search's prompt
                            // takes it first); a click closes the window.
                            tv::NewStatusKey(vga::Utf8ToCp866("~Esc~ Закрыть"), 0, tv::cmCancel,
                                             // Alt-X still ends the program; the row has no room to name it.
                                             tv::NewStatusKey(std::string(), vga::kbAltX, tv::cmQuit,
                                                              tv::StdStatusKeys(nullptr)))))))),
        tv::StatusLine->Defs);
    tv::StatusLine->Defs = def_;
    Show(hcSourceWindow);
  }
  ~TSourceStatus() {
    if (!tv::StatusLine || tv::StatusLine->Defs != def_) return;
    tv::StatusLine->Defs = def_->Next;
    for (tv::TStatusItem* i = def_->Items; i;) {
      tv::TStatusItem* next = i->Next;
      tv::DisposeStr(i->Text);
      delete i;
      i = next;
    }
    delete def_;
    Show(0);
  }
  TSourceStatus(const TSourceStatus&) = delete;
  TSourceStatus& operator=(const TSourceStatus&) = delete;

 private:
  static void Show(uint16_t context) {
    tv::StatusLine->HelpCtx = context;
    tv::StatusLine->Update();
    tv::StatusLine->DrawView();
  }
  tv::TStatusDef* def_ = nullptr;
};

// The text's colour with foreground and background swapped: what the
// search found, and its prompt.
uint8_t Reversed(uint8_t attr) { return static_cast<uint8_t>((attr & 0x0F) << 4 | attr >> 4); }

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

int FindInLine(std::string_view Line, std::string_view Pattern, int From) {
  if (Pattern.empty() || From < 0) return -1;
  for (std::size_t at = static_cast<std::size_t>(From); at + Pattern.size() <= Line.size(); ++at) {
    std::size_t k = 0;
    while (k < Pattern.size() &&
           FoldNameChar(static_cast<uint8_t>(Line[at + k])) == FoldNameChar(static_cast<uint8_t>(Pattern[k])))
      ++k;
    if (k == Pattern.size()) return static_cast<int>(at);
  }
  return -1;
}

tv::TPalette TSourceWindow::GetPalette() const { return {SourceWindowPalette, 32}; }

TSourceViewer::TSourceViewer(std::string_view AName, const tv::TRect& Bounds, TLineCollection* ALines,
                             tv::TScrollBar* AVScrollBar)
    : TScroller(Bounds, nullptr, AVScrollBar), Lines(ALines), FileName(AName) {
  SetLimit(0, Lines->Count());
  GrowMode = tv::gfGrowHiX | tv::gfGrowHiY;
}

TSourceViewer::~TSourceViewer() { delete Lines; }

int TSourceViewer::GutterWidth() const {
  if (!Numbers) return 0;
  int digits = 1;
  for (int n = Lines->Count(); n >= 10; n /= 10) ++digits;
  return digits + 1;  // and a space before the text
}

void TSourceViewer::Draw() {
  const uint8_t colour = static_cast<uint8_t>(GetColor(1));
  const uint8_t numbers = static_cast<uint8_t>(GetColor(2));
  const uint8_t marked = Reversed(colour);
  tv::TDrawBuffer b;
  b.MoveChar(0, ' ', colour, Size.X);
  WriteLine(0, 0, Size.X, Size.Y, b);
  const int gutter = GutterWidth();
  const auto width = static_cast<std::size_t>(std::max(0, Size.X - gutter));
  // The last line of the collection is never drawn (F2 still writes it).
  for (int y = 0; y < Size.Y; ++y) {
    const int i = Delta.Y + y;
    if (i >= Lines->Count() - 1) break;
    b.MoveChar(0, ' ', colour, Size.X);
    if (gutter > 0) {
      const std::string number = std::to_string(i + 1);
      b.MoveStr(gutter - 1 - static_cast<int>(number.size()), number, numbers);
    }
    const std::string_view line(*static_cast<const std::string*>(Lines->At(i)));
    b.MoveStr(gutter, line.substr(0, width), colour);
    if (i == FoundLine && static_cast<std::size_t>(FoundColumn) < width)
      b.MoveStr(gutter + FoundColumn,
                line.substr(static_cast<std::size_t>(FoundColumn),
                            std::min(pattern_.size(), width - static_cast<std::size_t>(FoundColumn))),
                marked);
    WriteLine(0, y, Size.X, 1, b);
  }
  DrawPrompt();
}

void TSourceViewer::DrawPrompt() {
  SetState(tv::sfCursorVis, prompt_ == TPrompt::Asking);
  if (prompt_ == TPrompt::None) return;
  const uint8_t marked = Reversed(static_cast<uint8_t>(GetColor(1)));
  const std::string text =
      prompt_ == TPrompt::Asking ? vga::Utf8ToCp866("Найти: ") + typed_ : vga::Utf8ToCp866("Не найдено: ") + pattern_;
  tv::TDrawBuffer b;
  b.MoveChar(0, ' ', marked, Size.X);
  b.MoveStr(1, std::string_view(text).substr(0, static_cast<std::size_t>(std::max(0, Size.X - 2))), marked);
  WriteLine(0, Size.Y - 1, Size.X, 1, b);
  Cursor = {std::min(1 + static_cast<int>(text.size()), Size.X - 1), Size.Y - 1};
  ResetCursor();
}

void TSourceViewer::FindFrom(int From, int Column) {
  // Every line the window shows (not the last one, which it never does);
  // round from the end to the start, back to the line it began in.
  const int count = std::max(0, Lines->Count() - 1);
  FoundLine = -1;
  for (int k = 0; k <= count && count > 0; ++k) {
    const int i = (From + k) % count;
    std::string_view line(*static_cast<const std::string*>(Lines->At(i)));
    line.remove_suffix(1);  // the space the reader appended
    const int at = FindInLine(line, pattern_, k == 0 ? Column : 0);
    if (at < 0 || (k == count && at >= Column)) continue;
    FoundLine = i;
    FoundColumn = at;
    break;
  }
  if (FoundLine < 0) {
    prompt_ = TPrompt::NotFound;
  } else if (VScrollBar && (FoundLine < Delta.Y || FoundLine >= Delta.Y + Size.Y)) {
    VScrollBar->SetValue(FoundLine);
  }
  DrawView();
}

bool TSourceViewer::TakeKey(tv::TEvent& Event) {
  if (Event.What == tv::evKeyDown && prompt_ == TPrompt::NotFound) {
    // The note goes with the next key, which then acts as it would.
    prompt_ = TPrompt::None;
    DrawView();
    return false;
  }
  if (Event.What == tv::evKeyDown && prompt_ == TPrompt::Asking) {
    // The prompt takes every key until Enter or Esc.
    const uint16_t key = Event.KeyCode;
    if (key == vga::kbEnter || key == vga::kbEsc) {
      prompt_ = TPrompt::None;
      if (key == vga::kbEnter && !typed_.empty()) {
        pattern_ = typed_;
        FindFrom(Delta.Y, 0);
      }
    } else if (key == vga::kbBack) {
      if (!typed_.empty()) typed_.pop_back();
    } else if (Event.CharCode() >= 0x20 && typed_.size() < 70) {
      typed_ += static_cast<char>(Event.CharCode());
    }
    ClearEvent(Event);
    DrawView();
    return true;
  }
  // 1 to 9 run the variant of that Try item, as the group dialog runs the
  // entry: the learner reads the item and sees it one key away.
  if (const TTryVariant* variant = TryOfKey(Event, FileName.View())) {
    ClearEvent(Event);
    RunTryOverTheDesktop(*variant);
    return true;
  }
  uint16_t command = 0;
  if (Event.What == tv::evCommand) command = Event.Command;
  // The keys themselves, where no status line turned them into commands.
  if (Event.What == tv::evKeyDown)
    command = Event.KeyCode == vga::kbF2   ? cmSaveSource
              : Event.KeyCode == vga::kbF7 ? cmFind
              : Event.KeyCode == kbShiftF7 ? cmFindNext
              : Event.KeyCode == vga::kbF4 ? cmEditLive
              : Event.KeyCode == vga::kbF5 ? cmLineNumbers
                                           : 0;
  switch (command) {
    case cmSaveSource:
      // F2 may be pressed again, and rewrites the file.
      SaveText();
      break;
    case cmFind:
      typed_ = pattern_;  // the last text, to change or to take again
      prompt_ = TPrompt::Asking;
      DrawView();
      break;
    case cmFindNext:
      if (pattern_.empty()) {
        prompt_ = TPrompt::Asking;
        DrawView();
      } else if (FoundLine >= 0 && FoundLine >= Delta.Y && FoundLine < Delta.Y + Size.Y) {
        FindFrom(FoundLine, FoundColumn + 1);
      } else {
        FindFrom(Delta.Y, 0);  // the last place is out of view: from the top line
      }
      break;
    case cmEditLive:
      EditLive();
      break;
    case cmLineNumbers:
      Numbers = !Numbers;
      DrawView();
      break;
    default:
      return false;
  }
  ClearEvent(Event);
  return true;
}

void TSourceViewer::HandleEvent(tv::TEvent& Event) {
  // The search's prompt comes before the scroll keys.
  if (prompt_ == TPrompt::Asking && Event.What == tv::evKeyDown && TakeKey(Event)) return;
  TScroller::HandleEvent(Event);
  TakeKey(Event);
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

// What stands under the name F2 writes, against the text it would write.
enum class TOnDisk {
  Nothing,    // no such name, or no regular file: the write path decides
  SameText,   // a regular file that holds this text already
  OtherText,  // a regular file that holds another, or cannot be read
};

// Only a regular file (or one a link leads to) is read, opened so that
// nothing can block, and only as far as needed: a file of another size
// differs unread, and of one of the text's size at most its size and one
// byte more are read (the file may grow meanwhile).  A FIFO, a device or a
// directory goes the write path's way, which says what it is.
TOnDisk OnDisk(const std::string& name, std::string_view text) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return TOnDisk::Nothing;
  if (static_cast<uint64_t>(st.st_size) != text.size()) return TOnDisk::OtherText;
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return TOnDisk::OtherText;
  std::string data(text.size() + 1, '\0');
  std::size_t got = 0;
  struct stat opened {};
  bool readable = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
  while (readable && got < data.size()) {
    const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      readable = n == 0;
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return readable && std::string_view(data).substr(0, got) == text ? TOnDisk::SameText : TOnDisk::OtherText;
}

}  // namespace

TSaveResult SaveSourceText(const std::string& Path, const std::string& Text, bool Replace, std::string& error,
                           int& osError) {
  const TOnDisk there = OnDisk(Path, Text);
  if (there == TOnDisk::SameText) return TSaveResult::Unchanged;
  if (there == TOnDisk::OtherText && !Replace) return TSaveResult::Differs;
  // Written whole to a temporary file and renamed over the target, so a
  // failed save never leaves a truncated file where a good one stood.
  osError = 0;
  return util::WriteFileAtomically(Path, Text, error, &osError) ? TSaveResult::Written : TSaveResult::Failed;
}

TSourceText ReadSource(TArchiveEntry& Entry) {
  TSourceText text;
  text.Lines = std::make_unique<TLineCollection>(1, 1);
  // Both are asked anew for every line; a read error ends the text there.
  while (Entry.GetPos() < Entry.GetSize() && Entry.Status == tv::stOk) {
    // A text longer than a collection holds is kept up to the limit.
    if (text.Lines->Count() == tv::MaxCollectionSize) {
      text.Cut = true;
      break;
    }
    tv::TString<255> line = ReadTextLine(Entry);
    // Every stored line ends with a space, so none is empty (an empty text
    // would give no string at all).
    line = std::string(line.View()) + ' ';
    text.Lines->Insert(tv::NewStr(line));
  }
  text.Whole = !text.Cut && Entry.Status == tv::stOk && text.Lines->Count() > 0;
  return text;
}

bool TSourceViewer::SaveText(bool keepTheirs) {
  const std::string name(FileName.View());
  // A text that could not be read whole (a damaged entry, or one cut at the
  // collection's limit) is never written: it would replace a good file with
  // less than it held.
  if (!Whole) {
    tv::MessageBox("Ошибка"_866,
                   std::string("Текст прочитан не полностью, файл "_866) + name + std::string(" не записан."_866));
    return false;
  }
  const std::string text = SavedText(*Lines);
  // A file of that name may be the learner's edited copy: it is replaced
  // only when the user says so.  A save that works stays silent; when one
  // fails the user is told and the window stays open.
  std::string error;
  int osError = 0;
  TSaveResult result = SaveSourceText(name, text, false, error, osError);
  if (result == TSaveResult::Differs) {
    // Converted when it runs: clang 14 crashes evaluating these literals
    // at compile time in this file (gcc and clang agree elsewhere).
    const std::string question = vga::Utf8ToCp866("Файл " + vga::Cp866ToUtf8(name) +
                                                  " уже есть, и в нём другой текст.\r"
                                                  "Заменить его текстом эффекта?");
    const uint16_t answer = tv::MessageBox("Замена файла"_866, question, tv::TMsgButtons::YesNo);
    // No keeps the learner's copy, which is then the one to edit.
    if (answer == tv::cmNo) return keepTheirs;
    if (answer != tv::cmYes) return false;
    result = SaveSourceText(name, text, true, error, osError);
  }
  if (result != TSaveResult::Failed) return true;
  tv::MessageBox("Ошибка"_866, std::string("Не удалось записать файл "_866) + name + ":\r" + Reason(osError));
  return false;
}

void SetLiveEditor(std::function<std::string(const std::string&)> Editor) { LiveEditor() = std::move(Editor); }

void TSourceViewer::EditLive() {
  if (!LiveEditor() || !SaveText(true)) return;
  // Live mode owns the screen and the keyboard as a running effect does.
  tv::DoneEvents();
  tv::DoneVideo();
  const std::string error = LiveEditor()(std::string(FileName.View()));
  tv::InitVideo();
  tv::InitEvents();
  tv::Application->Redraw();
  if (!error.empty()) tv::MessageBox("Ошибка"_866, vga::Utf8ToCp866(error));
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

  TSourceText text = ReadSource(*entry);
  if (text.Cut) tv::MessageBox("Внимание"_866, "Текст слишком длинный: показаны его первые 16380 строк."_866);

  const tv::TPoint d = tv::Desktop->Size;
  auto window = std::make_unique<TSourceWindow>(tv::TRect{0, 0, d.X, d.Y}, DescriptionOf(Index, List));
  tv::TRect r = window->GetExtent();
  r.Grow(-1, -1);
  tv::TScrollBar* bar = window->StandardScrollBar(tv::sbVertical | tv::sbHandleKeyboard);
  auto* viewer = new TSourceViewer(FileNameOf(Index, List), r, text.Lines.release(), bar);
  viewer->Whole = text.Whole;
  window->Insert(viewer);
  // The status line has no room for the digits of the Try items: the
  // window's bottom edge names them, where the entry has any.
  if (const int tries = std::min(TryCount(FileNameOf(Index, List)), 9); tries > 0) {
    const std::string hint = (tries == 1 ? std::string(" 1") : " 1-" + std::to_string(tries)) +
                             std::string(": запустить вариант из Try "_866);
    const int width = static_cast<int>(hint.size());
    window->Insert(new tv::TStaticText(tv::TRect{d.X - 2 - width, d.Y - 1, d.X - 2, d.Y}, hint));
  }
  const TSourceStatus status;
  tv::Desktop->ExecView(window.get());
}

}  // namespace shell
