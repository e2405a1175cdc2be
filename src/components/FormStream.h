// The binary form stream: a window's layout as a tree of objects, each with a
// class name, a component name, typed property values and child objects.
//
// Layout: the signature "TPF0", then one object:
//   object   := class:sstr name:sstr property* 0x00 object* 0x00
//   property := name:sstr value
//   value    := type:u8 payload (see TValueType)
// A short string (sstr) is a length byte and that many bytes; numbers are little-endian.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

enum class TValueType : std::uint8_t {
  Null = 0,
  List = 1,
  Int8 = 2,
  Int16 = 3,
  Int32 = 4,
  String = 6,   // length byte, bytes
  Ident = 7,    // length byte, bytes
  False = 8,
  True = 9,
  Binary = 10,  // u32 length, bytes
  Set = 11,     // sstr* terminated by an empty sstr
  LString = 12, // u32 length, bytes
  Nil = 13,
  Utf8String = 20,  // u32 length, bytes
};

struct TIdent {
  std::string Name;
  friend bool operator==(const TIdent&, const TIdent&) = default;
};
struct TSetValue {
  std::vector<std::string> Members;
  friend bool operator==(const TSetValue&, const TSetValue&) = default;
};
using TBytes = std::vector<std::uint8_t>;

using TValue = std::variant<std::int32_t, bool, std::string, TIdent, TSetValue, TBytes>;

struct TPropertyValue {
  std::string Name;
  TValue Value;
};

struct TFormObject {
  std::string ClassName;
  std::string Name;
  std::vector<TPropertyValue> Properties;
  std::vector<TFormObject> Children;
};

// Reads a whole stream. Throws EReadError with a plain message on any damage:
// a wrong signature, a value of an unknown type, a length that runs past the end,
// nesting deeper than any layout has, or bytes left over.
TFormObject ReadFormStream(std::span<const std::uint8_t> stream);

// Writes the stream that ReadFormStream reads back into an equal tree.
TBytes WriteFormStream(const TFormObject& root);

// Helpers for property values.
std::string DescribeValue(const TValue& value);
