// How the tests print the components' value types in their messages.
#pragma once

#include <ostream>

#include "components/Keys.h"
#include "components/Types.h"

inline void PrintTo(TVirtualKey key, std::ostream* out) { *out << "key " << KeyCode(key); }

// A modifier state with the name a table row gives it.
struct TNamedShift {
  const char* name;
  TShiftState shift;
};
inline void PrintTo(const TNamedShift& s, std::ostream* out) { *out << s.name; }
inline void PrintTo(const TPoint& p, std::ostream* out) { *out << "(" << p.X << ", " << p.Y << ")"; }
inline void PrintTo(const TSize& s, std::ostream* out) { *out << s.Width << " x " << s.Height; }
inline void PrintTo(const TRect& r, std::ostream* out) {
  *out << "(" << r.Left << ", " << r.Top << ")-(" << r.Right << ", " << r.Bottom << ")";
}
inline std::ostream& operator<<(std::ostream& out, const TRect& r) {
  PrintTo(r, &out);
  return out;
}
