// The BMP reader on arbitrary bytes: it either decodes a picture that keeps
// every promise of TDib or throws EInvalidGraphic; nothing else.
#include <cstddef>
#include <cstdint>
#include <span>

#include "Invariants.h"
#include "components/Bmp.h"
#include "components/SysUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    CheckDib(ReadBmp(std::span<const std::uint8_t>(data, size)));
  } catch (const EInvalidGraphic&) {
  }
  return 0;
}
