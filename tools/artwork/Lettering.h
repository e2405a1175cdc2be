#pragma once
// The lettering across the top strip: "MAGIC", the name "Zorvanta" and
// "SCREEN".

#include "Glyphs.h"

#include <QImage>
#include <QRect>

namespace art {

// The informal, hand-lettered face of the name and the Menu button.
QFont handLetteredFont();

// Paints coverage as one hard-edged colour: a pixel is either letter or not.
void paintHardEdged(QImage& canvas, const Coverage& ink, QPoint origin, QRgb colour);

// Lays out a word in the hand-lettered face so that its ink spans `box`
// horizontally, capitals `capRows` and lower case `xRows` tall, standing on the
// bottom row of `box`; strokes thickened by `grow` pixels.
QPainterPath handLetteredWord(const QString& word, const QRect& box, int capRows, int xRows, double grow,
                              double stretch);

void paintTopLettering(QImage& canvas);

}  // namespace art
