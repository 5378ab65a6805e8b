#include "host/PresentGate.h"

#include <utility>

namespace host {

bool PresentGate::Due(bool stale, uint32_t hz, Nanos now, Nanos& due) const {
  due = NoDeadline;
  if (!stale && drawn_ && vga::SamePicture(*next_, *shown_)) return false;
  const RefreshClock display(hz);
  const uint64_t refresh = display.Index(now);
  // A new rate (the terminal's text and pictures refresh apart) counts its
  // refreshes anew: its first present is due at once.
  if (hz == lastHz_ && refresh == lastRefresh_) {
    due = display.Start(refresh + 1);
    return false;
  }
  return true;
}

void PresentGate::Drawn(uint32_t hz, Nanos now) {
  std::swap(next_, shown_);
  drawn_ = true;
  lastHz_ = hz;
  lastRefresh_ = RefreshClock(hz).Index(now);
}

}  // namespace host
