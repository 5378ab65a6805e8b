#include "vga/Faults.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "vga/Heap.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#define VZT_FAULT_REPORTS 1
#include <fcntl.h>
#include <limits.h>
#include <link.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>
#include <unwind.h>

extern char** environ;
#else
#include <unistd.h>
#endif

#ifndef VZT_SOURCE_DIR
#define VZT_SOURCE_DIR ""
#endif

namespace vga {
namespace {

ReportSink Sink = nullptr;

void WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w <= 0) {
      if (w < 0 && errno == EINTR) continue;
      return;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

void Send(const char* text, std::size_t length) {
  if (Sink) Sink(text, length);
  else WriteAll(2, text, length);
}

// --- Text in a fixed buffer: a signal handler may not allocate.
class Text {
 public:
  Text(char* data, std::size_t capacity) : data_(data), capacity_(capacity) { data_[0] = 0; }
  Text& Add(const char* s) { return Add(s, std::strlen(s)); }
  Text& Add(const char* s, std::size_t n) {
    n = std::min(n, capacity_ - 1 - length_);
    std::memcpy(data_ + length_, s, n);
    length_ += n;
    data_[length_] = 0;
    return *this;
  }
  // With a comma between thousands, as the reports write sizes.
  Text& Number(int64_t v) {
    char digits[32];
    int n = 0;
    uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    do {
      if (n % 4 == 3) digits[n++] = ',';
      digits[n++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u != 0);
    if (v < 0) digits[n++] = '-';
    char out[32];
    for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    return Add(out, static_cast<std::size_t>(n));
  }
  Text& Hex(uint64_t v) {
    char out[19] = "0x";
    int n = 2;
    bool started = false;
    for (int shift = 60; shift >= 0; shift -= 4) {
      const int d = static_cast<int>((v >> shift) & 0xF);
      if (d == 0 && !started && shift > 0) continue;
      started = true;
      out[n++] = "0123456789abcdef"[d];
    }
    return Add(out, static_cast<std::size_t>(n));
  }
  const char* Data() const { return data_; }
  std::size_t Length() const { return length_; }

 private:
  char* data_;
  std::size_t capacity_;
  std::size_t length_ = 0;
};

// --- Places: an address of the program's code as its file, line and
// function, innermost inlined call first.
struct Frame {
  int Index = 0;  // of the address it answers
  char Function[160] = {};
  char File[400] = {};
  int Line = 0;
};

constexpr int MaxAddresses = 40;
constexpr int MaxFrames = 160;
Frame Frames[MaxFrames];
int FrameCount = 0;

bool StartsWith(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

// The learner's code: neither the machine (this tree's sources other than the
// effects, the installed headers) nor the system's headers.
bool Learner(const Frame& f) {
  if (f.Line <= 0 || f.File[0] == 0 || StartsWith(f.File, "??")) return false;
  if (StartsWith(f.File, "/usr/") || std::strstr(f.File, "/include/vzt/")) return false;
  const char* tree = VZT_SOURCE_DIR;
  if (*tree == 0) return true;
  const std::size_t n = std::strlen(tree);
  if (std::strncmp(f.File, tree, n) == 0 && f.File[n] == '/') return StartsWith(f.File + n, "/src/effects/");
  return true;
}

char Here[4096] = {};  // the working directory at start-up

// A file as the report names it: relative to the working directory where it
// lies in it ("FIRE", as vzt-cc was given it), this tree's own relative to
// the tree.
const char* Shown(const char* file) {
  for (const char* base : {static_cast<const char*>(Here), VZT_SOURCE_DIR}) {
    const std::size_t n = std::strlen(base);
    if (n > 1 && std::strncmp(file, base, n) == 0 && file[n] == '/') return file + n + 1;
  }
  return file;
}

#ifdef VZT_FAULT_REPORTS
char Tool[PATH_MAX] = {};  // addr2line
char Exe[PATH_MAX] = {};   // the program's own file
char Output[96 * 1024];

void FindTool() {
  const char* path = std::getenv("PATH");
  if (!path || !*path) path = "/usr/bin:/bin";
  while (*path) {
    const char* colon = std::strchr(path, ':');
    const std::size_t n = colon ? static_cast<std::size_t>(colon - path) : std::strlen(path);
    // Absolute folders only: a relative one (an empty entry, ".") would run
    // whatever addr2line lies in the folder the program was started in.
    if (n > 0 && path[0] == '/' && n + sizeof "/addr2line" < sizeof Tool) {
      std::memcpy(Tool, path, n);
      std::memcpy(Tool + n, "/addr2line", sizeof "/addr2line");
      if (::access(Tool, X_OK) == 0) return;
    }
    if (!colon) break;
    path = colon + 1;
  }
  Tool[0] = 0;
}

struct ModuleQuery {
  uintptr_t Pc = 0;
  const char* Name = nullptr;
  uintptr_t Bias = 0;
};

int FindModule(dl_phdr_info* info, std::size_t, void* data) {
  auto* q = static_cast<ModuleQuery*>(data);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD) continue;
    const uintptr_t from = info->dlpi_addr + ph.p_vaddr;
    if (q->Pc >= from && q->Pc < from + ph.p_memsz) {
      q->Name = info->dlpi_name && *info->dlpi_name ? info->dlpi_name : Exe;
      q->Bias = info->dlpi_addr;
      return 1;
    }
  }
  return 0;
}

// The system's own libraries carry no learner's line (and often no line).
bool WorthAsking(const char* module) {
  return module && module[0] == '/' && !StartsWith(module, "/lib") && !StartsWith(module, "/usr/lib");
}

struct ToolStart {
  int Out = -1;
  const char* const* Argv = nullptr;
};
alignas(16) char ToolStack[64 * 1024];

int StartTool(void* data) {
  const auto* start = static_cast<const ToolStart*>(data);
  const int null = ::open("/dev/null", O_RDWR);
  ::dup2(null, 0);
  ::dup2(start->Out, 1);
  ::dup2(null, 2);
  ::execve(Tool, const_cast<char* const*>(start->Argv), environ);
  ::_exit(127);
}

// Runs addr2line on one module's addresses; its output, or 0 bytes.
std::size_t AskTool(const char* module, const uintptr_t* addresses, int n) {
  if (!Tool[0]) return 0;
  static char hex[MaxAddresses][24];
  static const char* argv[MaxAddresses + 10];
  int k = 0;
  for (const char* a : {"addr2line", "-a", "-f", "-C", "-i", "-e"}) argv[k++] = a;
  argv[k++] = module;
  for (int i = 0; i < n; ++i) {
    Text t(hex[i], sizeof hex[i]);
    t.Hex(addresses[i]);
    argv[k++] = hex[i];
  }
  argv[k] = nullptr;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return 0;
  // As posix_spawn starts a program, without its allocations: a child that
  // shares the memory on a stack of its own until it is another program.
  // No fork handlers run (the C library's allocator takes its locks in one),
  // and the caller's stack is left alone (a sanitizer's frames on it).
  static ToolStart start;
  start.Out = fds[1];
  start.Argv = argv;
  const pid_t pid = ::clone(StartTool, ToolStack + sizeof ToolStack, CLONE_VM | CLONE_VFORK | SIGCHLD, &start);
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    return 0;
  }
  std::size_t length = 0;
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, 10000) <= 0) {
      if (errno == EINTR) continue;
      ::kill(pid, SIGKILL);
      break;
    }
    const ssize_t r = ::read(fds[0], Output + length, sizeof Output - 1 - length);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    length += static_cast<std::size_t>(r);
    if (length == sizeof Output - 1) break;
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  Output[length] = 0;
  return length;
}

// "(anonymous namespace)::RunFire()" as RunFire.
void CopyFunction(char* to, std::size_t capacity, const char* from, std::size_t n) {
  std::size_t k = 0;
  constexpr const char Anonymous[] = "(anonymous namespace)::";
  for (std::size_t i = 0; i < n && k + 1 < capacity;) {
    if (n - i >= sizeof Anonymous - 1 && std::strncmp(from + i, Anonymous, sizeof Anonymous - 1) == 0) {
      i += sizeof Anonymous - 1;
      continue;
    }
    if (from[i] == '(' || from[i] == ' ') break;
    to[k++] = from[i++];
  }
  to[k] = 0;
}

// addr2line -a: each address's line, then a function line and a file:line
// line for it and each call it was inlined into.
void ReadTool(std::size_t length, const int* indices) {
  int address = -1;
  bool wantFile = false;
  Frame* f = nullptr;
  for (std::size_t i = 0; i < length;) {
    const char* line = Output + i;
    const char* end = static_cast<const char*>(std::memchr(line, '\n', length - i));
    const std::size_t n = end ? static_cast<std::size_t>(end - line) : length - i;
    i += n + 1;
    if (!wantFile && n > 2 && line[0] == '0' && line[1] == 'x') {
      ++address;
      continue;
    }
    if (address < 0) continue;
    if (!wantFile) {
      if (FrameCount == MaxFrames) return;
      f = &Frames[FrameCount++];
      *f = Frame{};
      f->Index = indices[address];
      CopyFunction(f->Function, sizeof f->Function, line, n);
      wantFile = true;
      continue;
    }
    wantFile = false;
    // FILE:LINE, perhaps with " (discriminator N)".
    std::size_t m = n;
    if (const char* paren = static_cast<const char*>(std::memchr(line, ' ', n)))
      m = static_cast<std::size_t>(paren - line);
    std::size_t colon = m;
    while (colon > 0 && line[colon - 1] != ':') --colon;
    if (colon == 0) continue;
    const std::size_t fileLength = std::min(colon - 1, sizeof f->File - 1);
    std::memcpy(f->File, line, fileLength);
    f->File[fileLength] = 0;
    int value = 0;
    for (std::size_t k = colon; k < m && line[k] >= '0' && line[k] <= '9'; ++k) value = value * 10 + (line[k] - '0');
    f->Line = value;
  }
}

// Looks every address up, module by module; Frames then hold their places
// in the order of the addresses.
void Locate(const uintptr_t* addresses, int n) {
  FrameCount = 0;
  static const char* modules[MaxAddresses];
  static uintptr_t bias[MaxAddresses];
  for (int i = 0; i < n; ++i) {
    ModuleQuery q;
    q.Pc = addresses[i];
    ::dl_iterate_phdr(FindModule, &q);
    modules[i] = q.Name;
    bias[i] = q.Bias;
  }
  static bool asked[MaxAddresses];
  for (int i = 0; i < n; ++i) asked[i] = false;
  for (int i = 0; i < n; ++i) {
    if (asked[i] || !WorthAsking(modules[i])) continue;
    static uintptr_t relative[MaxAddresses];
    static int indices[MaxAddresses];
    int k = 0;
    for (int j = i; j < n; ++j) {
      if (asked[j] || modules[j] != modules[i]) continue;
      asked[j] = true;
      relative[k] = addresses[j] - bias[j];
      indices[k++] = j;
    }
    ReadTool(AskTool(modules[i], relative, k), indices);
  }
  // Stable, by address: the inlined calls keep their order.
  for (int i = 1; i < FrameCount; ++i)
    for (int j = i; j > 0 && Frames[j - 1].Index > Frames[j].Index; --j) std::swap(Frames[j - 1], Frames[j]);
}

// The first address's module and offset, for a program without lines.
void AddModuleOffset(Text& t, uintptr_t address) {
  ModuleQuery q;
  q.Pc = address;
  ::dl_iterate_phdr(FindModule, &q);
  if (!q.Name) return;
  const char* slash = std::strrchr(q.Name, '/');
  t.Add(" (at ").Add(slash ? slash + 1 : q.Name).Add("+").Hex(address - q.Bias).Add(")");
}

struct Unwound {
  uintptr_t Ip[64];
  bool Exact[64];
  int Count = 0;
};

_Unwind_Reason_Code Collect(_Unwind_Context* context, void* data) {
  auto* u = static_cast<Unwound*>(data);
  int before = 0;
  const uintptr_t ip = _Unwind_GetIPInfo(context, &before);
  if (ip == 0 || u->Count == 64) return _URC_END_OF_STACK;
  u->Ip[u->Count] = ip;
  u->Exact[u->Count] = before != 0;
  ++u->Count;
  return _URC_NO_REASON;
}
#else
void Locate(const uintptr_t*, int) { FrameCount = 0; }
void AddModuleOffset(Text&, uintptr_t) {}
#endif

// What a site ("{0}") says: the learner's line, else the function.
void AddSite(Text& t, int index) {
  const Frame* named = nullptr;
  for (int i = 0; i < FrameCount; ++i) {
    const Frame& f = Frames[i];
    if (f.Index != index) continue;
    if (Learner(f)) {
      t.Add(Shown(f.File)).Add(":").Number(f.Line);
      return;
    }
    if (!named && f.Function[0] && f.Function[0] != '?') named = &f;
  }
  t.Add(named ? named->Function : "an unknown line");
}

// The detail with its sites filled in.
void AddDetail(Text& t, const char* detail, int firstSite) {
  for (const char* p = detail; *p;) {
    if (p[0] == '{' && (p[1] == '0' || p[1] == '1') && p[2] == '}') {
      AddSite(t, firstSite + (p[1] - '0'));
      p += 3;
      continue;
    }
    const char* next = std::strchr(p + 1, '{');
    const std::size_t n = next ? static_cast<std::size_t>(next - p) : std::strlen(p);
    t.Add(p, n);
    p += n;
  }
}

// "FIRE:93: " + what + " (in RunFire)": the innermost of the learner's
// places among the first `stack` addresses, and the function it called
// into where the fault came from the machine's code.
void Compose(Text& t, int stack, const char* what, int firstSite, uintptr_t first, bool nameInner) {
  const Frame* learner = nullptr;
  const Frame* inner = nullptr;
  for (int i = 0; i < FrameCount && Frames[i].Index < stack; ++i) {
    if (Learner(Frames[i])) {
      learner = &Frames[i];
      break;
    }
    if (!inner && Frames[i].Function[0] && Frames[i].Function[0] != '?') inner = &Frames[i];
  }
  if (learner) t.Add(Shown(learner->File)).Add(":").Number(learner->Line).Add(": ");
  AddDetail(t, what, firstSite);
  if (learner && learner->Function[0] && learner->Function[0] != '?') {
    t.Add(" (in ").Add(learner->Function);
    if (inner && nameInner) t.Add(", calling ").Add(inner->Function);
    t.Add(")");
  } else if (!learner && inner) {
    t.Add(" (in ").Add(inner->Function).Add(")");
  } else if (!learner) {
    AddModuleOffset(t, first);
  }
  t.Add("\n");
}

#ifdef VZT_FAULT_REPORTS
alignas(16) char AltStack[256 * 1024];
char Report[8192];
char What[1024];
volatile sig_atomic_t Reporting = 0;

void Access(Text& t, bool known, bool write) { t.Add(!known ? "access" : write ? "write" : "read"); }

void ReportFault(int sig, siginfo_t* info, void* context) {
  auto* uc = static_cast<ucontext_t*>(context);
  uintptr_t pc = 0, sp = 0;
  bool known = false, write = false;
#if defined(__x86_64__)
  pc = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
  sp = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
  known = sig == SIGSEGV;
  write = (uc->uc_mcontext.gregs[REG_ERR] & 2) != 0;
#elif defined(__aarch64__)
  pc = static_cast<uintptr_t>(uc->uc_mcontext.pc);
  sp = static_cast<uintptr_t>(uc->uc_mcontext.sp);
#endif
  // The interrupted code's calls: from the frame the signal interrupted
  // (its address exact), the rest return addresses.
  static Unwound u;
  u.Count = 0;
  _Unwind_Backtrace(Collect, &u);
  static uintptr_t addresses[MaxAddresses];
  int n = 0;
  int from = -1;
  for (int i = 0; i < u.Count && from < 0; ++i)
    if (u.Exact[i] && u.Ip[i] == pc) from = i;
  if (from < 0) {
    addresses[n++] = pc;
  } else {
    for (int i = from; i < u.Count && n < MaxAddresses - 2; ++i) addresses[n++] = u.Exact[i] ? u.Ip[i] : u.Ip[i] - 1;
  }
  const int stack = n;
  const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
  // A signal sent, not a fault: it has no address, and a place only when
  // the program sent it itself, as abort does.  (A host that put the
  // terminal back sends the signal again, from the program itself.)
  const bool sent = info->si_code <= 0 && (sig != SIGABRT || info->si_pid != ::getpid());
  HeapPlace place;
  if ((sig == SIGSEGV || sig == SIGBUS) && !sent) place = FindHeapPlace(address);
  addresses[n++] = place.Allocated ? place.Allocated - 1 : 0;
  addresses[n++] = place.FreedAt ? place.FreedAt - 1 : 0;
  if (!sent) Locate(addresses, n);

  Text w(What, sizeof What);
  if (sent) {
    w.Add(sig == SIGSEGV  ? "segmentation fault"
          : sig == SIGBUS ? "bus error"
          : sig == SIGFPE ? "floating-point exception"
          : sig == SIGILL ? "illegal instruction"
                          : "abort")
        .Add(" (a signal sent to the program)");
  }
  switch (sent ? 0 : sig) {
    case 0:
      break;
    case SIGSEGV:
    case SIGBUS:
      if (place.What != HeapPlace::Kind::None) {
        Access(w, known, write);
        w.Add(" at byte ").Number(place.Offset).Add(" of ").Add(place.Name ? place.Name : "the block from {0}");
        if (place.What == HeapPlace::Kind::Freed) w.Add(" (").Number(place.Capacity).Add(" bytes), freed at {1}");
        else w.Add(", which has ").Number(place.Capacity).Add(place.Capacity == 1 ? " byte" : " bytes");
      } else if (sig == SIGSEGV && (address > sp ? address - sp : sp - address) < 65536) {
        w.Add("stack overflow: a function that calls itself without end?");
      } else if (address == 0) {
        w.Add("segmentation fault: ");
        Access(w, known, write);
        w.Add(" through a null pointer");
      } else if (address < 65536) {
        w.Add("segmentation fault: ");
        Access(w, known, write);
        w.Add(" at address ").Number(static_cast<int64_t>(address)).Add(", near a null pointer");
      } else {
        w.Add(sig == SIGSEGV ? "segmentation fault: " : "bus error: ");
        Access(w, known, write);
        w.Add(" at address ").Hex(address).Add(", no memory of the program's");
      }
      break;
    case SIGFPE:
      w.Add(info->si_code == FPE_INTDIV   ? "division by zero"
            : info->si_code == FPE_INTOVF ? "integer overflow in a division"
                                          : "floating-point exception");
      break;
    case SIGILL:
#if defined(__x86_64__)
      // ud2, which the compiler puts where it proved the code goes wrong.
      if (reinterpret_cast<const uint8_t*>(pc)[0] == 0x0F && reinterpret_cast<const uint8_t*>(pc)[1] == 0x0B) {
        w.Add("a line the compiler knows goes wrong: a null pointer used, or no value returned?");
        break;
      }
#endif
      w.Add("illegal instruction");
      break;
    case SIGABRT:
      w.Add("abort: a failed assertion, or an exception nobody caught?");
      break;
    default:
      w.Add("signal ").Number(sig);
  }
  Text t(Report, sizeof Report);
  // A signal sent from outside says nothing of the line the program was at.
  if (sent) t.Add(What).Add("\n");
  else Compose(t, stack, What, stack, addresses[0], true);
  Send(t.Data(), t.Length());
}

void OnFault(int sig, siginfo_t* info, void* context) {
  const int saved = errno;
  if (!Reporting) {
    Reporting = 1;
    ReportFault(sig, info, context);
  }
  // Ends as the signal does: a fault happens again as its instruction runs
  // again, a signal that was sent is sent again, each now to the default.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(sig, &fallback, nullptr);
  if (info->si_code <= 0) ::raise(sig);
  errno = saved;
}
#endif

}  // namespace

void InstallFaultReports(ReportSink sink) {
  Sink = sink;
#ifdef VZT_FAULT_REPORTS
  // The search leaves errno as its last miss; the program's start finds it
  // as it was.
  const int saved = errno;
  FindTool();
  if (!::getcwd(Here, sizeof Here)) Here[0] = 0;
  const ssize_t n = ::readlink("/proc/self/exe", Exe, sizeof Exe - 1);
  Exe[n > 0 ? n : 0] = 0;
  // The unwinder loads what it needs now, not in the handler.
  (void)CallStack();
  stack_t alt{};
  alt.ss_sp = AltStack;
  alt.ss_size = sizeof AltStack;
  ::sigaltstack(&alt, nullptr);
  struct sigaction a {};
  a.sa_sigaction = OnFault;
  a.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&a.sa_mask);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::sigaction(sig, &a, nullptr);
  errno = saved;
#endif
}

void SendReport(const std::string& text) { Send(text.data(), text.size()); }

std::vector<uintptr_t> CallStack() {
  std::vector<uintptr_t> stack;
#ifdef VZT_FAULT_REPORTS
  Unwound u;
  _Unwind_Backtrace(Collect, &u);
  // Leave this function out.
  for (int i = 1; i < u.Count && stack.size() < MaxAddresses - 2; ++i)
    stack.push_back(u.Exact[i] ? u.Ip[i] : u.Ip[i] - 1);
#endif
  return stack;
}

std::string RunTimeErrorReport(const RunTimeError& e) {
  std::string out;
  if (!e.Detail().empty()) {
    uintptr_t addresses[MaxAddresses];
    int n = 0;
    for (uintptr_t a : e.Stack())
      if (n < MaxAddresses - 2) addresses[n++] = a;
    const int stack = n;
    for (uintptr_t site : e.Sites()) addresses[n++] = site ? site - 1 : 0;
    Locate(addresses, n);
    static char buffer[8192];
    Text t(buffer, sizeof buffer);
    // The machine's own calls (FreeMem, RunErrorAt) go unnamed: the detail
    // says what was called.
    Compose(t, stack, e.Detail().c_str(), stack, stack > 0 ? addresses[0] : 0, false);
    out = t.Data();
  }
  return out + e.what() + "\n";
}

}  // namespace vga
