/*
 * Turns layout text into a tree of form objects in one forward pass, with no separate token list.
 * ParseFormText runs a recursive descent parser whose methods share one position and one line
 * counter, and each method leaves the position just past what it has read. Value picks the kind of
 * value from its first character, and a bitmap value goes through the caller's loader and is
 * wrapped as a picture record.
 */
#include "FormText.h"

#include <cctype>  // std::isxdigit, the same in every locale
#include <stdexcept>

#include "components/SysUtils.h"

namespace {

class TParser {
 public:
  TParser(const std::string& text, const TFileLoader& loadFile) : text_(text), loadFile_(loadFile) {}

  TFormObject Document() {
    TFormObject root = Object();
    SkipSpace();
    if (pos_ != text_.size()) Fail("text after the last 'end'");
    return root;
  }

 private:
  // The line is the one the parser has reached, not always the faulty one: a value missing at a
  // line's end is reported at the next text, since SkipSpace has already moved on.
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("line " + std::to_string(line_) + ": " + what);
  }

  void SkipSpace() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n') ++line_;
      // A comment stops at its newline, not past it, so the next round counts that line; without a
      // newline, find gives npos and min turns it into the end of the text.
      if (IsAsciiSpace(c)) ++pos_;
      else if (text_.compare(pos_, 2, "//") == 0) pos_ = std::min(text_.find('\n', pos_), text_.size());
      else break;
    }
  }

  bool Peek(char c) {
    SkipSpace();
    return pos_ < text_.size() && text_[pos_] == c;
  }

  void Expect(char c) {
    if (!Peek(c)) Fail(std::string("'") + c + "' expected");
    ++pos_;
  }

  std::string Word() {
    SkipSpace();
    const std::size_t start = pos_;
    while (pos_ < text_.size() && (IsAsciiLetter(text_[pos_]) || IsAsciiDigit(text_[pos_]) ||
                                   text_[pos_] == '_' || text_[pos_] == '.'))
      ++pos_;
    if (start == pos_) Fail("a name expected");
    return text_.substr(start, pos_ - start);
  }

  std::string Quoted() {
    Expect('\'');
    std::string s;
    while (true) {
      // Characters are read without SkipSpace, so spaces and // stay in the string. No newline can
      // get in, which keeps line_ right.
      if (pos_ >= text_.size() || text_[pos_] == '\n') Fail("unterminated string");
      if (text_[pos_] == '\'') {
        // A doubled quote is tested before the closing one: 'it''s' gives it's.
        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
          s += '\'';
          pos_ += 2;
          continue;
        }
        ++pos_;
        return s;
      }
      s += text_[pos_++];
    }
  }

  TValue Number() {
    SkipSpace();
    const std::size_t start = pos_;
    if (text_[pos_] == '-') ++pos_;
    while (pos_ < text_.size() && IsAsciiDigit(text_[pos_])) ++pos_;
    const long long v = std::stoll(text_.substr(start, pos_ - start));
    // Parsing in 64 bits lets 2147483648 be held and then refused instead of wrapping to a
    // negative number.
    if (v < INT32_MIN || v > INT32_MAX) Fail("number out of range");
    return static_cast<std::int32_t>(v);
  }

  TValue Set() {
    Expect('[');
    TSetValue set;
    while (!Peek(']')) {
      set.Members.push_back(Word());
      // After a member comes either the closing bracket or a comma, so [a b] fails but [a, b,]
      // passes.
      if (!Peek(']')) Expect(',');
    }
    Expect(']');
    return set;
  }

  TValue Hex() {
    Expect('{');
    TBytes bytes;
    std::string digits;
    while (!Peek('}')) {
      // Peek is also false at the end of the text, so the loop needs this check before it reads a
      // character.
      if (pos_ >= text_.size()) Fail("unterminated block");
      const char c = text_[pos_++];
      if (!std::isxdigit(static_cast<unsigned char>(c))) Fail("hexadecimal digit expected");
      digits += c;
      if (digits.size() == 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits, nullptr, 16)));
        digits.clear();
      }
    }
    if (!digits.empty()) Fail("odd number of hexadecimal digits");
    Expect('}');
    return bytes;
  }

  TValue Value() {
    SkipSpace();
    if (pos_ >= text_.size()) Fail("a value expected");
    const char c = text_[pos_];
    if (c == '\'') return Quoted();
    if (c == '-' || IsAsciiDigit(c)) return Number();
    if (c == '[') return Set();
    if (c == '{') return Hex();
    const std::string word = Word();
    if (word == "True") return true;
    if (word == "False") return false;
    if (word == "bitmap") {
      const std::string file = Quoted();
      try {
        return BitmapPictureRecord(loadFile_(file));
      } catch (const std::exception& e) {
        // Adds the layout's line to the loader's error. Quoted runs before the try, so its own
        // errors are not wrapped.
        Fail("cannot read " + file + ": " + e.what());
      }
    }
    return TIdent{word};
  }

  TFormObject Object() {
    if (Word() != "object") Fail("'object' expected");
    TFormObject object;
    object.Name = Word();
    Expect(':');
    object.ClassName = Word();
    while (true) {
      const std::string word = Word();
      if (word == "end") return object;
      if (word == "object") {
        // Steps back to the start of the word, because the nested call reads 'object' itself. A
        // word holds no newline, so line_ stays right.
        pos_ -= word.size();
        object.Children.push_back(Object());
        continue;
      }
      Expect('=');
      object.Properties.push_back({word, Value()});
    }
  }

  const std::string& text_;
  const TFileLoader& loadFile_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

TFormObject ParseFormText(const std::string& text, const TFileLoader& loadFile) {
  return TParser(text, loadFile).Document();
}

TBytes BitmapPictureRecord(const TBytes& bmpFile) {
  static const std::string kClass = "TBitmap";
  TBytes record;
  record.push_back(static_cast<std::uint8_t>(kClass.size()));
  record.insert(record.end(), kClass.begin(), kClass.end());
  const auto size = static_cast<std::uint32_t>(bmpFile.size());
  // Lowest byte first: a size of 258 is written as 2, 1, 0, 0.
  for (int i = 0; i < 4; ++i) record.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
  record.insert(record.end(), bmpFile.begin(), bmpFile.end());
  return record;
}
