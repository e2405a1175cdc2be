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

// The text of the standard error box: the message with a full stop appended
// when its last character sorts after ".".
std::string ErrorBoxText(const std::string& message);

// number * numerator / denominator, rounded to the nearest with halves away
// from zero, saturated to the int range: the layout's scaling arithmetic.
int ScaleRounded(int number, int numerator, int denominator);

// The application title from the executable's path: what follows the last
// separator, cut at the first full stop, every character after the first in
// lower case.
std::string ApplicationTitleFromPath(const std::string& path, char separator);
