// The layer checks' main program.  It is only linked, never run: what
// matters is that a layer's objects find every symbol they use in the layers
// below them.
#ifdef VZT_LAYER_ONLY
int main() { return 0; }
#else
#include <cstdint>
#include <string_view>

#include "program/Units.inc"

// The catalogue's entry points, as a module and a Try item's variant see
// them.
void RegisterEffect(std::string_view, void (*)(), int16_t, std::string_view) {}
void RegisterTry(std::string_view, int, void (*)(), std::string_view) {}

int main() {
  VZT_START_UNITS();
  VZT_START_TRIES();
  return 0;
}
#endif
