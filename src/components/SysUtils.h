// Exceptions raised by the components and the program.
#pragma once

#include <exception>
#include <string>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : Message(std::move(message)) {}
  const char* what() const noexcept override { return Message.c_str(); }
  std::string Message;
};

// The platform could not give a window, bitmap, menu or drawing context.
class EOutOfResources : public Exception {
 public:
  EOutOfResources() : Exception("Out of system resources") {}
  explicit EOutOfResources(std::string message) : Exception(std::move(message)) {}
};

class EResNotFound : public Exception {
  using Exception::Exception;
};

// A layout stream that cannot be read.
class EReadError : public Exception {
  using Exception::Exception;
};

class EInvalidGraphic : public Exception {
  using Exception::Exception;
};

// Case changes and character classes by ASCII rules, the same in every
// locale: for identifiers, resource, property, enum and key names. The C
// library's toupper, tolower and isalnum follow the locale that Qt sets from
// the desktop's, where a Turkish or Azerbaijani "i" does not become "I".
// Every other byte stays as it is, UTF-8 sequences whole.
constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
std::string AsciiUpperCase(std::string text);

// The text of the standard error box: the message with a full stop appended
// when its last character sorts after ".".
std::string ErrorBoxText(const std::string& message);

// What an exception says to the user: an allocation failure is "Out of memory".
const char* ExceptionMessage(const std::exception& e) noexcept;

// Writes the error box's text as one line "title: text" on stderr, allocating
// nothing: for a failure that no error box can show.
void WriteErrorLine(const char* title, const std::exception& e) noexcept;

// number * numerator / denominator, rounded to the nearest with halves away
// from zero, saturated to the int range: the layout's scaling arithmetic.
int ScaleRounded(int number, int numerator, int denominator);

// The application title from the executable's path: what follows the last
// separator, cut at the first full stop, every character after the first in
// lower case.
std::string ApplicationTitleFromPath(const std::string& path, char separator);
