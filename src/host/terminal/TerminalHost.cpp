#include "host/terminal/TerminalHost.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/OverlayText.h"
#include "host/terminal/TerminalKeys.h"
#include "host/terminal/TerminalPanelKeys.h"
#include "vga/Cp866.h"
#include "vga/Keyboard.h"
#include "vga/Keys.h"

namespace host {
namespace {

// What the signal handlers need.  A handler may only write() and
// tcsetattr(), so the way back is prepared as bytes while the host starts.
struct SignalState {
  bool Active = false;
  int Pipe[2] = {-1, -1};
  termios Saved{};
  char Restore[256] = {};
  std::size_t RestoreLength = 0;
  volatile sig_atomic_t Quits = 0;
  volatile sig_atomic_t QuitSignal = 0;  // the first of them
  SCREEN* Screen = nullptr;
};
SignalState Signals;

constexpr int QuitSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Every other signal whose default action ends the process: the terminal is
// put back first, then the signal ends the program as it would have.
constexpr int FatalSignals[] = {SIGSEGV, SIGBUS,    SIGFPE,  SIGILL,  SIGABRT,  SIGQUIT, SIGTRAP,
                                SIGSYS,  SIGXCPU,   SIGXFSZ, SIGUSR1, SIGUSR2,  SIGPIPE, SIGALRM,
                                SIGPROF, SIGVTALRM, SIGIO,   SIGPWR,  SIGSTKFLT};
constexpr int NoteSignals[] = {SIGWINCH, SIGCONT};
// A terminal without an alternate screen (vt100, linux, ansi) would keep the
// last picture after the program: it is cleared, so the prompt comes back
// on a clean screen.
constexpr char ClearScreen[] = "\x1b[H\x1b[2J";

struct sigaction OldActions[NSIG];

void WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd f{fd, POLLOUT, 0};
        poll(&f, 1, 100);
        continue;
      }
      return;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

void RestoreFromSignal() {
  if (!Signals.Active) return;
  WriteAll(STDOUT_FILENO, Signals.Restore, Signals.RestoreLength);
  tcsetattr(STDIN_FILENO, TCSANOW, &Signals.Saved);
}

void Die(int sig) {
  RestoreFromSignal();
  Signals.Active = false;
  signal(sig, SIG_DFL);
  raise(sig);
}

// A fatal signal that the program handled before the host started (the
// runtime's fault report) goes on to that handler once the terminal is
// back, with the fault's own address and context: a fault happens again as
// its instruction runs again, a signal that was sent is sent again.
void DieHandingOn(int sig, siginfo_t* info, void*) {
  const struct sigaction& before = OldActions[sig];
  const bool handled = (before.sa_flags & SA_SIGINFO) ? before.sa_sigaction != nullptr
                                                      : before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN;
  if (!handled) return Die(sig);
  RestoreFromSignal();
  Signals.Active = false;
  sigaction(sig, &before, nullptr);
  if (!info || info->si_code <= 0) raise(sig);
}

void OnQuitSignal(int sig) {
  // The first asks the program to end normally; a second one, when it has
  // not, ends it at once.
  const sig_atomic_t before = Signals.Quits;
  Signals.Quits = before + 1;
  if (before > 0) Die(sig);
  Signals.QuitSignal = sig;
  const int saved = errno;
  const char note = 'q';
  if (write(Signals.Pipe[1], &note, 1) < 0) {
  }
  errno = saved;
}

void Note(char note) {
  const int saved = errno;
  if (write(Signals.Pipe[1], &note, 1) < 0) {
  }
  errno = saved;
}

void OnNoteSignal(int) { Note('w'); }

// A stop asked from outside (kill -TSTP): the host gives the terminal back
// before it stops, as for Ctrl-Z.
void OnStopSignal(int) { Note('z'); }

void Install(int sig, void (*handler)(int)) {
  struct sigaction a {};
  a.sa_handler = handler;
  sigemptyset(&a.sa_mask);
  sigaction(sig, &a, &OldActions[sig]);
}

void InstallHandingOn(int sig) {
  struct sigaction a {};
  a.sa_sigaction = DieHandingOn;
  a.sa_flags = SA_SIGINFO;
  sigemptyset(&a.sa_mask);
  sigaction(sig, &a, &OldActions[sig]);
}

void Uninstall(int sig) { sigaction(sig, &OldActions[sig], nullptr); }

void AtExit() {
  // exit() from anywhere: the host's destructor did not run.
  RestoreFromSignal();
  Signals.Active = false;
}

}  // namespace

TerminalHost::TerminalHost(const TerminalOptions& options, PanelOptions panel)
    : RealTimeHost(options.Fps, std::move(panel)) {}

std::unique_ptr<TerminalHost> TerminalHost::Open(const TerminalOptions& options, std::string& error,
                                                 PanelOptions panel) {
  if (Signals.Active) {
    error = "the terminal is in use";
    return nullptr;
  }
  std::unique_ptr<TerminalHost> host(new TerminalHost(options, std::move(panel)));
  if (!host->Start(error)) return nullptr;
  return host;
}

bool TerminalHost::Start(std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "standard input and output are not a terminal";
    return false;
  }
  std::setlocale(LC_CTYPE, "");
  tcgetattr(STDIN_FILENO, &Signals.Saved);
  Signals.Screen = newterm(nullptr, stdout, stdin);
  if (!Signals.Screen) {
    const char* term = std::getenv("TERM");
    error = std::string("cannot drive a terminal of type '") + (term ? term : "") + "'";
    return false;
  }
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  // Esc must answer at once; Alt sends Esc and the key together, well
  // inside this.
  set_escdelay(25);
  mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
  mouseinterval(0);  // presses and releases as they come, no click guessing
  refresh();         // the alternate screen, cleared
  std::fflush(stdout);

  // COLORS is known only once start_color() has read terminfo's count;
  // truecolour is never in terminfo's count, only in COLORTERM (or the
  // RGB capability of the few entries that have it).
  int colours = 0;
  if (has_colors() && start_color() == OK) colours = COLORS;
  depth_ = DetectColourDepth(std::getenv("COLORTERM"), tigetflag(const_cast<char*>("RGB")) > 0, colours);

  // Reports of every mouse move, not only of presses (any-event tracking).
  out_ = "\x1b[?1003h\x1b[?25l";
  Flush();

  std::string restore = "\x1b[0m\x1b[?1003l\x1b[?1000l\x1b[?25h";
  const char* rmcup = tigetstr(const_cast<char*>("rmcup"));
  alternateScreen_ = rmcup && rmcup != reinterpret_cast<char*>(-1) && *rmcup;
  restore += alternateScreen_ ? rmcup : ClearScreen;
  restore.resize(std::min(restore.size(), sizeof Signals.Restore));
  std::memcpy(Signals.Restore, restore.data(), restore.size());
  Signals.RestoreLength = restore.size();

  if (pipe2(Signals.Pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    error = "cannot create a pipe";
    mousemask(0, nullptr);
    endwin();
    return false;
  }
  Signals.Quits = 0;
  Signals.QuitSignal = 0;
  Signals.Active = true;
  for (int sig : QuitSignals) Install(sig, OnQuitSignal);
  for (int sig : FatalSignals) InstallHandingOn(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) Install(sig, Die);
  for (int sig : NoteSignals) Install(sig, OnNoteSignal);
  Install(SIGTSTP, OnStopSignal);
  static bool registered = false;
  if (!registered) registered = std::atexit(AtExit) == 0;
  ReadSize();
  return true;
}

TerminalHost::~TerminalHost() {
  if (!Signals.Active) return;
  out_ = "\x1b[0m\x1b[?1003l\x1b[?25h";
  Flush();
  for (int sig : QuitSignals) Uninstall(sig);
  for (int sig : FatalSignals) Uninstall(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) Uninstall(sig);
  for (int sig : NoteSignals) Uninstall(sig);
  Uninstall(SIGTSTP);
  mousemask(0, nullptr);
  endwin();
  delscreen(Signals.Screen);
  Signals.Screen = nullptr;
  std::fflush(stdout);
  if (!alternateScreen_) WriteAll(STDOUT_FILENO, ClearScreen, sizeof ClearScreen - 1);
  Signals.Active = false;
  close(Signals.Pipe[0]);
  close(Signals.Pipe[1]);
  Signals.Pipe[0] = Signals.Pipe[1] = -1;
}

void TerminalHost::ReadSize() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return;
  if (ws.ws_col != cols_ || ws.ws_row != rows_ || shown_.empty()) {
    cols_ = ws.ws_col;
    rows_ = ws.ws_row;
    Invalidate();
  }
}

void TerminalHost::Suspend() {
  const Nanos from = HostTime();
  out_ = "\x1b[0m\x1b[?1003l\x1b[?1000l\x1b[?25h";
  Flush();
  endwin();  // the terminal's modes as they were, and its normal screen
  std::fflush(stdout);
  if (!alternateScreen_) WriteAll(STDOUT_FILENO, ClearScreen, sizeof ClearScreen - 1);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &Signals.Saved);
  // The whole job stops, as the terminal's own Ctrl-Z would stop it (a
  // script that started the program waits with it).
  struct sigaction stop {
  }, ours{};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &ours);
  kill(0, SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
  // fg: raw mode and the alternate screen again, everything drawn anew.
  reset_prog_mode();
  refresh();
  out_ = "\x1b[?1003h\x1b[?25l";
  Flush();
  cursorShown_ = 0;
  Invalidate();
  ReadSize();
  StoppedSince(from);
}

bool TerminalHost::TakeSignals() {
  bool quit = false, stop = false;
  char notes[64];
  ssize_t n;
  while ((n = read(Signals.Pipe[0], notes, sizeof notes)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      if (notes[i] == 'q') quit = true;
      else if (notes[i] == 'z') stop = true;
      else Invalidate();  // resized or continued: draw everything again
    }
    ReadSize();
  }
  if (stop && !quit) Suspend();
  if (quit) vga::RequestQuit(Signals.QuitSignal);
  return quit;
}

bool TerminalHost::TakeMouse() {
  bool got = false;
  MEVENT ev;
  // Every report that waits: a press and its release can come in one read.
  while (getmouse(&ev) == OK) {
    if (!Fits()) continue;  // nothing of the screen shows to point at
    if (Inspecting()) {
      // The probe reads the upper half of the cell under the mouse.
      const HalfBlockLayout l = FitHalfBlocks(cols_, rows_);
      const int x = ev.x - l.X, y = ev.y - l.Y;
      if (x >= 0 && y >= 0 && x < l.Cols && y < l.Rows)
        SetProbePoint(std::pair{(x + 0.5) / l.Cols, (y + 0.25) / l.Rows});
      else SetProbePoint(std::nullopt);
    }
    const int x0 = std::max(0, (cols_ - vga::TextCols) / 2), y0 = std::max(0, (rows_ - vga::TextRows) / 2);
    int row = ev.y - y0;
    if (hiddenRow_ >= 0 && row >= hiddenRow_) ++row;  // the rows below the hidden one moved up
    const auto cx = static_cast<int16_t>(std::clamp(ev.x - x0, 0, vga::TextCols - 1));
    const auto cy = static_cast<int16_t>(std::clamp(row, 0, vga::TextRows - 1));
    for (const MouseStep& step : MouseSteps(static_cast<uint32_t>(ev.bstate), MouseButtons())) {
      if (step.Wheel != 0) got |= DeliverWheel(cx, cy, step.Wheel);
      else got |= DeliverMouse(cx, cy, step.Buttons);
    }
  }
  return got;
}

bool TerminalHost::Fits() const {
  if (Shown().Graphics()) return FitHalfBlocks(cols_, rows_).Rows > 0;
  return cols_ >= vga::TextCols && rows_ >= MinTextRows;
}

namespace {

// The keypad's Enter in application mode is Esc O M, which ncurses decodes
// only where the terminal's description names it (tmux's does not): after
// Esc O, an M already there is that key.  Anything else is put back.
bool KeypadEnterFollows() {
  wint_t third = 0;
  const int r = wget_wch(stdscr, &third);
  if (r == OK && third == 'M') return true;
  if (r == KEY_CODE_YES) ungetch(static_cast<int>(third));
  else if (r == OK) unget_wch(third);
  return false;
}

}  // namespace

bool TerminalHost::Gather() {
  bool got = TakeSignals();
  wint_t ch = 0;
  int r;
  while ((r = wget_wch(stdscr, &ch)) != ERR) {
    std::optional<uint16_t> code;
    if (r == KEY_CODE_YES) {
      if (ch == KEY_MOUSE) {
        got |= TakeMouse();
        continue;
      }
      if (ch == KEY_RESIZE) {
        ReadSize();
        continue;
      }
      if (TakePanelKey(static_cast<int>(ch), true, false)) continue;
      code = TerminalKeyCode(static_cast<int>(ch), true, false);
    } else {
      bool alt = false;
      bool function = false;
      if (ch == 27) {
        // Esc with the next key already there is Alt + that key.
        wint_t next = 0;
        const int r2 = wget_wch(stdscr, &next);
        if (r2 == OK && next == 'O' && KeypadEnterFollows()) {
          got |= DeliverKey(vga::kbEnter);
          continue;
        }
        if (r2 != ERR) {
          alt = true;
          function = r2 == KEY_CODE_YES;
          ch = next;
        }
      }
      if (ch == 26 && !function && !alt) {
        // Ctrl-Z: in raw mode the terminal sends it as a key; it still means
        // what it means to every terminal program.
        Suspend();
        continue;
      }
      if (ch == 3 && !function) {
        // Ctrl-C: in raw mode the terminal sends it as a key; it still means
        // what SIGINT means.
        vga::RequestQuit(SIGINT);
        got = true;
        continue;
      }
      if (TakePanelKey(static_cast<int>(ch), function, alt)) continue;
      code = TerminalKeyCode(static_cast<int>(ch), function, alt);
    }
    if (code && !Fits()) {
      // The size message is up: typed blind, a key is dropped, not kept for
      // a screen that is not shown.  Alt-X still quits, as the message says.
      if (*code == vga::kbAltX) {
        vga::RequestQuit();
        got = true;
      }
    } else if (code) {
      got |= DeliverKey(*code);
    }
  }
  return got;
}

bool TerminalHost::Block(int ms) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {Signals.Pipe[0], POLLIN, 0}};
  poll(fds, 2, ms);
  return Gather();
}

bool TerminalHost::Compose(const vga::Screen& s) {
  want_.assign(static_cast<std::size_t>(cols_) * rows_, TermCell{U' ', 0, 0});
  wantCursorX_ = wantCursorY_ = -1;
  const vga::DacTable& dac = s.Dac;
  if (s.Graphics()) {
    const HalfBlockLayout l = FitHalfBlocks(cols_, rows_);
    if (l.Rows == 0) return false;
    int cw = 0, ch = 0;
    const bool canvas = InspectorCanvas(canvas_, cw, ch, false);
    for (int y = 0; y < l.Rows; ++y)
      for (int x = 0; x < l.Cols; ++x) {
        // A page of the inspector: each half cell the pixel at its middle.
        const auto at = [&](int half) {
          const int px = (2 * x + 1) * cw / (2 * l.Cols), py = (4 * y + 2 * half + 1) * ch / (4 * l.Rows);
          return canvas_[static_cast<std::size_t>(py) * static_cast<std::size_t>(cw) + static_cast<std::size_t>(px)] &
                 0xFFFFFFu;
        };
        TermCell c = canvas ? TermCell{U'▀', at(0), at(1)} : HalfBlockCell(s.Pixels.data(), dac, l, x, y);
        if (c.Fg == c.Bg) c.Glyph = U' ';  // one colour: a space is shorter to send
        if (c.Glyph == U' ') c.Fg = 0;
        want_[(l.Y + y) * cols_ + l.X + x] = c;
      }
    ComposeOverlay(0, 0, cols_);
    return true;
  }
  if (cols_ < vga::TextCols || rows_ < MinTextRows) return false;
  const vga::TextCell* cells = s.Text.data();
  hiddenRow_ = HiddenTextRow(cells, rows_);
  // The overlay's line takes the menu bar's row: where a 24-row terminal
  // would leave that row out (a window reaches the desktop's last row), it
  // leaves out the status line instead while the line shows, so the
  // window's title and text stay in view.
  if (hiddenRow_ == 0 && !overlayShown_.empty()) hiddenRow_ = vga::TextRows - 1;
  const int x0 = (cols_ - vga::TextCols) / 2, y0 = std::max(0, (rows_ - vga::TextRows) / 2);
  // The terminal row of text row y: those below the hidden row move up one.
  const auto rowOf = [&](int y) { return y0 + (hiddenRow_ >= 0 && y > hiddenRow_ ? y - 1 : y); };
  const vga::PointerCell& m = s.Pointer;
  for (int y = 0; y < vga::TextRows; ++y) {
    if (y == hiddenRow_) continue;
    for (int x = 0; x < vga::TextCols; ++x)
      want_[rowOf(y) * cols_ + x0 + x] =
          TextTermCell(cells[y * vga::TextCols + x], dac, m.Shown && m.X == x && m.Y == y);
  }
  const vga::CursorState& c = s.Cursor;
  if (c.Visible && c.X >= 0 && c.X < vga::TextCols && c.Y >= 0 && c.Y < vga::TextRows && c.Y != hiddenRow_) {
    wantCursorX_ = x0 + c.X;
    wantCursorY_ = rowOf(c.Y);
  }
  ComposeOverlay(x0, y0, vga::TextCols);
  return true;
}

void TerminalHost::Put(int x, int y, const TermCell& c) {
  if (x != cursorX_ || y != cursorY_) out_ += "\x1b[" + std::to_string(y + 1) + ';' + std::to_string(x + 1) + 'H';
  if (!colours_ || (c.Glyph != U' ' && c.Fg != fg_)) {
    out_ += ColourSequence(c.Fg, false, depth_);
    fg_ = c.Fg;
  }
  if (!colours_ || c.Bg != bg_) {
    out_ += ColourSequence(c.Bg, true, depth_);
    bg_ = c.Bg;
  }
  colours_ = true;
  vga::AppendUtf8(out_, c.Glyph);
  // At the last column the terminal holds the cursor until the next
  // character: its place is unknown.
  cursorX_ = x + 1 < cols_ ? x + 1 : -1;
  cursorY_ = y;
}

void TerminalHost::Send() {
  if (!valid_) {
    out_ += "\x1b[0m\x1b[H\x1b[2J";
    colours_ = false;
    cursorX_ = cursorY_ = -1;
    // Nothing matches, so every cell goes out.
    shown_.assign(want_.size(), TermCell{0, 0, 0});
    valid_ = true;
    tooSmall_ = false;
  }
  for (int y = 0; y < rows_; ++y)
    for (int x = 0; x < cols_; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * cols_ + x;
      if (want_[i] == shown_[i]) continue;
      Put(x, y, want_[i]);
      shown_[i] = want_[i];
    }
  const int visible = wantCursorX_ >= 0 ? 1 : 0;
  if (visible) {
    out_ += "\x1b[" + std::to_string(wantCursorY_ + 1) + ';' + std::to_string(wantCursorX_ + 1) + 'H';
    cursorX_ = wantCursorX_;
    cursorY_ = wantCursorY_;
  }
  if (visible != cursorShown_) out_ += visible ? "\x1b[?25h" : "\x1b[?25l";
  cursorShown_ = visible;
  Flush();
}

void TerminalHost::DrawTooSmall(bool graphics) {
  out_ += "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
  const std::vector<std::string> message = TooSmallLines(cols_, rows_, graphics);
  const int top = std::max(0, (rows_ - static_cast<int>(message.size())) / 2);
  for (std::size_t i = 0; i < message.size() && top + static_cast<int>(i) < rows_; ++i) {
    const int width = Utf8Width(message[i]);
    const int left = std::max(0, (cols_ - width) / 2);
    out_ += "\x1b[" + std::to_string(top + static_cast<int>(i) + 1) + ';' + std::to_string(left + 1) + 'H';
    out_ += message[i];
  }
  cursorShown_ = 0;
  colours_ = false;
  cursorX_ = cursorY_ = -1;
  valid_ = false;
  tooSmall_ = true;
  tooSmallCols_ = cols_;
  tooSmallRows_ = rows_;
  Flush();
}

void TerminalHost::Draw(const vga::Screen& s) {
  redraw_ = false;
  overlayShown_ = OverlayRows(s.Graphics());
  if (!Compose(s)) {
    // Drawn again when the size it tells changed.
    if (!tooSmall_ || tooSmallCols_ != cols_ || tooSmallRows_ != rows_) DrawTooSmall(s.Graphics());
    return;
  }
  Send();
}

void TerminalHost::Flush() {
  std::fflush(stdout);  // whatever ncurses still holds goes first
  WriteAll(STDOUT_FILENO, out_.data(), out_.size());
  out_.clear();
}

// --- The front panel.

bool TerminalHost::TakePanelKey(int key, bool isFunction, bool alt) {
  const auto k = TerminalPanelKey(key, isFunction, alt, Paused());
  return k && Panel(*k);
}

std::vector<std::u32string> TerminalHost::OverlayRows(bool graphics) const {
  // The status and the note, then the keys, all wrapped to the terminal's
  // width (a compiler's error is read whole); the note alone when the
  // overlay is hidden.  On the text screen one row, the status alone: it
  // takes the menu bar's row, and the panel's keys act on a running effect
  // only.
  std::vector<std::u32string> rows;
  const std::size_t width = cols_ > 2 ? static_cast<std::size_t>(cols_ - 2) : 1;
  const auto add = [&](const std::string& text, std::size_t most) {
    for (std::u32string& row : WrapMessage(text, width, most)) rows.push_back(std::move(row));
  };
  const std::size_t most = graphics ? MessageRows : 1;
  // The inspector's read-out first, a row of its own.
  if (Inspecting()) add(InspectorReadout(), 1);
  const std::string note = OverlayNote();
  if (!OverlayShown()) {
    if (!note.empty()) add(note, most);
  } else {
    add(OverlayStatus() + (note.empty() ? "" : "  " + note), most);
    if (!graphics) return rows;
    const std::string_view help = PanelHelp;
    std::string row;
    for (std::size_t at = 0; at < help.size();) {
      std::size_t end = help.find(", ", at);
      end = end == std::string_view::npos ? help.size() : end + 1;
      const std::string_view item = help.substr(at, end - at);
      if (!row.empty() && row.size() + 1 + item.size() > width) {
        add(row, 1);
        row.clear();
      }
      row += (row.empty() ? "" : " ") + std::string(item);
      at = end + (end < help.size() ? 1 : 0);
    }
    add(row, 1);
  }
  return rows;
}

void TerminalHost::ComposeOverlay(int x0, int y0, int cols) {
  // Over the top rows, white on blue.
  const std::vector<std::u32string>& rows = overlayShown_;
  for (std::size_t y = 0; y < rows.size() && y0 + static_cast<int>(y) < rows_; ++y) {
    const std::u32string line = U" " + rows[y] + U" ";
    for (std::size_t x = 0; x < line.size() && static_cast<int>(x) < cols; ++x)
      want_[(y0 + y) * static_cast<std::size_t>(cols_) + x0 + x] = TermCell{line[x], 0xFFFFFF, 0x0000AA};
  }
}

}  // namespace host
