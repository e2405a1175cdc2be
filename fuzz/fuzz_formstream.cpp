// The form-stream reader on arbitrary bytes: it either reads a tree or throws
// EReadError. A tree it reads is written back and read again, and must come
// out the same.
#include <cstddef>
#include <cstdint>
#include <span>

#include "Invariants.h"
#include "components/FormStream.h"
#include "components/SysUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TFormObject root;
  try {
    root = ReadFormStream(std::span<const std::uint8_t>(data, size));
  } catch (const EReadError&) {
    return 0;
  }
  const TBytes written = WriteFormStream(root);
  TFormObject again;
  try {
    again = ReadFormStream(written);
  } catch (const EReadError& e) {
    FuzzCheck(false, "a written stream reads back");
  }
  FuzzCheck(WriteFormStream(again) == written, "a written stream reads back into an equal tree");
  return 0;
}
