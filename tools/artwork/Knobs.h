#pragma once
// The two white knobs in the lower panel.

#include <QImage>

namespace art {

void paintKnobs(QImage& canvas);

}  // namespace art
