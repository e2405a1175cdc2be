// formconv: converts a window layout from its text form into the binary form
// stream that the program embeds.   usage: formconv INPUT OUTPUT
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "FormText.h"

namespace {
TBytes ReadFile(const std::filesystem::path& path) {
  // Binary mode keeps bytes unchanged on every platform, which bitmaps need; the layout text comes
  // through here too.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  return TBytes(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: formconv INPUT OUTPUT\n");
    return 2;
  }
  const std::filesystem::path input = argv[1];
  try {
    const TBytes text = ReadFile(input);
    const TFormObject root = ParseFormText(std::string(text.begin(), text.end()), [&](const std::string& name) {
      // Bitmap names are relative to the layout's folder, not the working directory: with
      // layouts/main.txt, 'ok.bmp' is read from layouts/ok.bmp.
      return ReadFile(input.parent_path() / name);
    });
    // The whole stream is built before the output is opened, so a parsing error leaves an existing
    // output file as it was.
    const TBytes stream = WriteFormStream(root);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
    // A failed open leaves the stream in a failed state too, so this also reports a path that
    // can't be opened.
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "formconv: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
