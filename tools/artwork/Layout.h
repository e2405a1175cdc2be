#pragma once
// Where the pictures lie in the 401 x 328 client area of the main window.
// All frame drawing happens in window coordinates on one canvas; the pictures
// are cut from it afterwards, so neighbouring pictures always match.

#include <QRect>

namespace art {

inline constexpr int kWindowWidth = 401;
inline constexpr int kWindowHeight = 328;

// The frame proper (inside the 3-pixel black margin).
inline constexpr QRect kFrameRect{3, 3, 395, 322};
// The drawing screen; not part of any frame picture.
inline constexpr QRect kScreenRect{53, 53, 295, 207};

inline constexpr QRect kTopRect{3, 3, 395, 50};
inline constexpr QRect kLeftRect{3, 53, 50, 207};
inline constexpr QRect kRightRect{348, 53, 50, 207};
inline constexpr QRect kBottomRect{3, 260, 395, 65};
inline constexpr QRect kMenuRect{170, 279, 61, 23};

// Rim: 12 pixels deep on each outer edge.
inline constexpr int kRimDepth = 12;
// Lower panel, rim to rim.
inline constexpr int kPanelTop = 267;
inline constexpr int kPanelBottom = 311;

}  // namespace art
