/*
 * Text and arithmetic helpers that depend on neither the locale nor the widget set.
 */
#include "SysUtils.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string_view>
#include <cmath>
#include <cstdint>

std::string AsciiUpperCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), AsciiUpper);
  return text;
}

namespace {
bool NeedsFullStop(std::string_view message) {
  // The cast makes UTF-8 bytes above 0x7F compare as large values, not negative ones. "Done!"
  // stays as it is, while a closing letter gets a stop.
  return !message.empty() && static_cast<unsigned char>(message.back()) > '.';
}
}  // namespace

std::string ErrorBoxText(const std::string& message) { return NeedsFullStop(message) ? message + "." : message; }

const char* ExceptionMessage(const std::exception& e) noexcept {
  return dynamic_cast<const std::bad_alloc*>(&e) ? "Out of memory" : e.what();
}

void WriteErrorLine(const char* title, const std::exception& e) noexcept {
  const char* message = ExceptionMessage(e);
  std::fputs(title, stderr);
  std::fputs(": ", stderr);
  std::fputs(message, stderr);
  std::fputs(NeedsFullStop(message) ? ".\n" : "\n", stderr);
}

int ScaleRounded(int number, int numerator, int denominator) {
  // The product of two ints is exact in a double; the quotient saturates.
  const double scaled = static_cast<double>(number) * numerator / denominator;
  // Written as a negated comparison because every comparison with NaN is false; 0 * 5 / 0
  // therefore ends here and never reaches llround.
  if (!(scaled > INT32_MIN)) return INT32_MIN;  // NaN too
  if (!(scaled < INT32_MAX)) return INT32_MAX;
  return static_cast<int>(std::llround(scaled));
}

std::string ApplicationTitleFromPath(const std::string& path, char separator) {
  std::string name = path.substr(path.find_last_of(separator) + 1);  // npos + 1 == 0
  name = name.substr(0, name.find('.'));
  // The check keeps begin() + 1 within the string. "/opt/MyApp.v2" gives "Myapp".
  if (!name.empty()) std::transform(name.begin() + 1, name.end(), name.begin() + 1, AsciiLower);
  return name;
}
