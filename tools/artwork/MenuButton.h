#pragma once
// The Menu button: the word "Menu" printed on the lower panel.

#include <QImage>
#include <QPoint>
#include <vector>

namespace art {

// A short streak of the panel that runs in under the button's right edge
// (window coordinates); six of its pixels lie inside the button.
const std::vector<QPoint>& menuStreakPixels();

// The button's 61 x 23 picture, cut from the panel of the frame design so that
// it shows no border, with the word on it.
QImage drawMenuButton(const QImage& design);

}  // namespace art
