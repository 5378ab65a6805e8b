#include "vga/Host.h"

namespace vga {
namespace {

// Until a program sets its host, the PC runs on this one: nothing is shown,
// time stands still and every retrace wait ends at once.
class NullHost final : public Host {
 public:
  void FrameEnd() override {}
  void WaitInput(int) override {}
  void Sleep(uint32_t) override {}
  bool Retrace() override { return retrace_ = !retrace_; }
  TimeOfDay Now() override { return {}; }

 private:
  bool retrace_ = false;
};

NullHost TheNullHost;
Host* Current = &TheNullHost;

}  // namespace

Host& CurrentHost() { return *Current; }

Host* SetHost(Host* h) {
  Host* previous = Current;
  Current = h ? h : &TheNullHost;
  return previous == &TheNullHost ? nullptr : previous;
}

}  // namespace vga
