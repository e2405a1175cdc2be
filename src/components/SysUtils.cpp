#include "SysUtils.h"

#include <cctype>
#include <cmath>
#include <cstdint>

std::string ErrorBoxText(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

int ScaleRounded(int number, int numerator, int denominator) {
  // The product of two ints is exact in a double; the quotient saturates.
  const double scaled = static_cast<double>(number) * numerator / denominator;
  if (!(scaled > INT32_MIN)) return INT32_MIN;  // NaN too
  if (!(scaled < INT32_MAX)) return INT32_MAX;
  return static_cast<int>(std::llround(scaled));
}

std::string ApplicationTitleFromPath(const std::string& path, char separator) {
  std::string name = path.substr(path.find_last_of(separator) + 1);  // npos + 1 == 0
  name = name.substr(0, name.find('.'));
  for (std::size_t i = 1; i < name.size(); ++i)
    name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  return name;
}
