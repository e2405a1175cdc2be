/*
 * Converts a form layout between its binary stream and a tree of TFormObject. Reading checks the
 * signature, then walks the objects recursively with one shared reader, whose position moves past
 * each item; damaged input ends in EReadError. Writing mirrors this item by item, so a change to
 * the format has to be made in both ReadObject and WriteObject, and in ReadValue and TValueWriter.
 * DescribeValue stands apart and renders a value as text for error messages.
 */
#include "FormStream.h"

#include <cstring>

#include "SysUtils.h"

namespace {

constexpr char kSignature[4] = {'T', 'P', 'F', '0'};
// Deeper than any window layout; keeps a damaged stream from exhausting the stack.
constexpr int kMaxDepth = 32;

// A cursor over bytes it does not own, which must outlive it. Reads call Need before touching
// data, so pos_ never passes the end.
class TStreamReader {
 public:
  explicit TStreamReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool AtEnd() const { return pos_ == bytes_.size(); }

  std::uint8_t Byte() {
    Need(1);
    return bytes_[pos_++];
  }

  std::uint32_t UInt(int size) {
    Need(size);
    std::uint32_t value = 0;
    // Lowest byte first: the bytes 34 12 (hex) give 1234 hex.
    for (int i = 0; i < size; ++i) value |= std::uint32_t(bytes_[pos_ + i]) << (8 * i);
    pos_ += size;
    return value;
  }

  std::string Chars(std::size_t count) {
    Need(count);
    std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), count);
    pos_ += count;
    return s;
  }

  std::uint8_t Peek() const {
    Need(1);
    return bytes_[pos_];
  }

  std::string ShortString() { return Chars(Byte()); }

  TBytes Block(std::size_t count) {
    // Checked before allocating, so a damaged length cannot request more memory than the stream
    // has bytes.
    Need(count);
    TBytes block(bytes_.begin() + pos_, bytes_.begin() + pos_ + count);
    pos_ += count;
    return block;
  }

  std::size_t Position() const { return pos_; }

 private:
  void Need(std::size_t count) const {
    // Compared with what remains rather than by adding count to pos_, a sum that could wrap
    // around. The subtraction cannot go below zero, since pos_ is at most the size.
    if (count > bytes_.size() - pos_) throw EReadError("Stream read error: the layout stream ends too early");
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

TValue ReadValue(TStreamReader& in) {
  const auto type = static_cast<TValueType>(in.Byte());
  switch (type) {
    // The narrow signed cast restores the sign: the byte FF becomes -1, not 255.
    case TValueType::Int8: return static_cast<std::int32_t>(static_cast<std::int8_t>(in.Byte()));
    case TValueType::Int16: return static_cast<std::int32_t>(static_cast<std::int16_t>(in.UInt(2)));
    case TValueType::Int32: return static_cast<std::int32_t>(in.UInt(4));
    case TValueType::String: return in.ShortString();
    case TValueType::LString:
    case TValueType::Utf8String: return in.Chars(in.UInt(4));
    case TValueType::Ident: return TIdent{in.ShortString()};
    case TValueType::False: return false;
    case TValueType::True: return true;
    // Becomes an identifier, so WriteFormStream writes it back as Ident rather than Nil.
    case TValueType::Nil: return TIdent{"nil"};
    case TValueType::Binary: return in.Block(in.UInt(4));
    case TValueType::Set: {
      TSetValue set;
      // An empty string ends the set; it is not a member.
      for (std::string member = in.ShortString(); !member.empty(); member = in.ShortString())
        set.Members.push_back(member);
      return set;
    }
    default:
      throw EReadError("Invalid property value: unknown value type " +
                       std::to_string(static_cast<int>(type)) + " at offset " +
                       std::to_string(in.Position() - 1));
  }
}

TFormObject ReadObject(TStreamReader& in, int depth) {
  // The root has depth 0, so depth 32 is still read and 33 throws.
  if (depth > kMaxDepth) throw EReadError("Invalid stream format: objects nested too deeply");
  TFormObject object;
  object.ClassName = in.ShortString();
  if (object.ClassName.empty()) throw EReadError("Invalid stream format: an object without a class name");
  object.Name = in.ShortString();
  // An empty name, a single zero byte, ends the properties.
  for (std::string name = in.ShortString(); !name.empty(); name = in.ShortString())
    object.Properties.push_back({name, ReadValue(in)});
  while (in.Peek() != 0) object.Children.push_back(ReadObject(in, depth + 1));
  // The loop only peeks, because a nonzero byte is the length of the next child's class name and
  // ReadObject must still read it.
  in.Byte();  // the children's terminator
  return object;
}

}  // namespace

TFormObject ReadFormStream(std::span<const std::uint8_t> stream) {
  // The size is tested first so that memcmp never reads past a short stream.
  if (stream.size() < 4 || std::memcmp(stream.data(), kSignature, 4) != 0)
    throw EReadError("Invalid stream format: the layout stream does not begin with TPF0");
  TStreamReader in(stream.subspan(4));
  TFormObject root = ReadObject(in, 0);
  if (!in.AtEnd()) throw EReadError("Invalid stream format: bytes after the end of the layout");
  return root;
}

namespace {

class TStreamWriter {
 public:
  void Byte(std::uint8_t b) { out_.push_back(b); }
  void UInt(std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void Chars(const std::string& s) { out_.insert(out_.end(), s.begin(), s.end()); }
  void ShortString(const std::string& s) {
    // The length is stored in one byte; a longer name would be cut to a wrong length and shift
    // everything after it.
    if (s.size() > 255) throw EReadError("Invalid stream format: name longer than 255 characters: " + s);
    Byte(static_cast<std::uint8_t>(s.size()));
    Chars(s);
  }
  void Type(TValueType t) { Byte(static_cast<std::uint8_t>(t)); }
  // Moves the buffer out, so this is the writer's last call.
  TBytes Take() { return std::move(out_); }

 private:
  TBytes out_;
};

struct TValueWriter {
  TStreamWriter& out;
  void operator()(std::int32_t v) const {
    // Picks the smallest type that holds the value: 127 takes Int8, 128 takes Int16 and 40000
    // takes Int32. Negative values keep their low bytes, so -2 is written as FE and read back with
    // its sign.
    if (v >= -128 && v <= 127) {
      out.Type(TValueType::Int8);
      out.UInt(static_cast<std::uint32_t>(v), 1);
    } else if (v >= -32768 && v <= 32767) {
      out.Type(TValueType::Int16);
      out.UInt(static_cast<std::uint32_t>(v), 2);
    } else {
      out.Type(TValueType::Int32);
      out.UInt(static_cast<std::uint32_t>(v), 4);
    }
  }
  void operator()(bool v) const { out.Type(v ? TValueType::True : TValueType::False); }
  void operator()(const std::string& v) const {
    // 255 characters still fit the one-byte length; from 256 on, a four-byte length is used.
    if (v.size() <= 255) {
      out.Type(TValueType::String);
      out.ShortString(v);
    } else {
      out.Type(TValueType::LString);
      out.UInt(static_cast<std::uint32_t>(v.size()), 4);
      out.Chars(v);
    }
  }
  void operator()(const TIdent& v) const {
    out.Type(TValueType::Ident);
    out.ShortString(v.Name);
  }
  void operator()(const TSetValue& v) const {
    out.Type(TValueType::Set);
    for (const auto& m : v.Members) out.ShortString(m);
    // Ends the set for the reader, so no member may itself be empty.
    out.ShortString("");
  }
  void operator()(const TBytes& v) const {
    out.Type(TValueType::Binary);
    out.UInt(static_cast<std::uint32_t>(v.size()), 4);
    for (auto b : v) out.Byte(b);
  }
};

void WriteObject(TStreamWriter& out, const TFormObject& object) {
  out.ShortString(object.ClassName);
  out.ShortString(object.Name);
  for (const auto& p : object.Properties) {
    out.ShortString(p.Name);
    std::visit(TValueWriter{out}, p.Value);
  }
  // Reads back as an empty property name; the zero after the children reads as a missing class
  // name. Both are needed even when the lists are empty.
  out.Byte(0);
  for (const auto& child : object.Children) WriteObject(out, child);
  out.Byte(0);
}

}  // namespace

TBytes WriteFormStream(const TFormObject& root) {
  TStreamWriter out;
  out.Chars(std::string(kSignature, 4));
  WriteObject(out, root);
  return out.Take();
}

std::string DescribeValue(const TValue& value) {
  struct {
    std::string operator()(std::int32_t v) const { return std::to_string(v); }
    std::string operator()(bool v) const { return v ? "True" : "False"; }
    std::string operator()(const std::string& v) const { return "'" + v + "'"; }
    std::string operator()(const TIdent& v) const { return v.Name; }
    std::string operator()(const TSetValue& v) const {
      std::string s = "[";
      // The separator goes before every member but the first, giving [a, b], or [] for an empty
      // set.
      for (std::size_t i = 0; i < v.Members.size(); ++i) s += (i ? ", " : "") + v.Members[i];
      return s + "]";
    }
    // Only the size is given, which keeps messages about pictures short.
    std::string operator()(const TBytes& v) const { return "{" + std::to_string(v.size()) + " bytes}"; }
  } describe;
  return std::visit(describe, value);
}
