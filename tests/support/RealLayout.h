// The real layout: the window's binary form stream as the build wrote it
// (ZORVANTA_LAYOUT_FILE), which is the TZORVANTAWINDOW resource the build
// embeds (StartupTest checks that they are the same bytes); and the ways the
// tests change a copy of it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "components/FormStream.h"

inline TBytes RealLayoutBytes() {
  std::ifstream in(ZORVANTA_LAYOUT_FILE, std::ios::binary);
  TBytes bytes{std::istreambuf_iterator<char>(in), {}};
  if (bytes.empty()) throw std::runtime_error(std::string("the layout file ") + ZORVANTA_LAYOUT_FILE + " is missing");
  return bytes;
}

inline TFormObject RealLayout() { return ReadFormStream(RealLayoutBytes()); }

// A component of a layout, by name.
inline TFormObject& Child(TFormObject& form, const std::string& name) {
  const auto it =
      std::find_if(form.Children.begin(), form.Children.end(), [&](const TFormObject& c) { return c.Name == name; });
  if (it == form.Children.end()) throw std::logic_error("the layout has no " + name);
  return *it;
}

// Sets a property, replacing the layout's own value when it has one.
inline void Set(TFormObject& object, const std::string& name, TValue value) {
  for (TPropertyValue& p : object.Properties)
    if (p.Name == name) {
      p.Value = std::move(value);
      return;
    }
  object.Properties.push_back({name, std::move(value)});
}

// An image's picture block: the class name's length byte and "TBitmap", the
// block's 32-bit length, then the BMP file from kPictureFileStart on.
constexpr std::size_t kPictureFileStart = 1 + 7 + 4;

inline TBytes& PictureBlock(TFormObject& image) {
  for (TPropertyValue& p : image.Properties)
    if (p.Name == "Picture.Data") return std::get<TBytes>(p.Value);
  throw std::logic_error(image.Name + " has no picture");
}

// The BMP file of a component's picture in the real layout.
inline TBytes RealPictureFile(const std::string& component) {
  TFormObject layout = RealLayout();
  const TBytes& block = PictureBlock(Child(layout, component));
  return {block.begin() + kPictureFileStart, block.end()};
}
