// The layer checks' main program.  It is only linked, never run: what
// matters is that a layer's objects find every symbol they use in the layers
// below them.
#ifdef VZT_LAYER_ONLY
int main() { return 0; }
#else
#include <cstdint>
#include <string_view>

#include "program/Units.inc"

// The catalogue's one entry point, as a module sees it.
void RegisterEffect(std::string_view, void (*)(), int16_t, std::string_view) {}

int main() {
  VZT_START_UNITS();
  return 0;
}
#endif
