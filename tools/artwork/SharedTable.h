#pragma once
// One 256-entry colour table for all five frame pictures: its leading entries
// are exactly the colours the pictures use together, the rest white.

#include "BmpWriter.h"

#include <QImage>
#include <set>
#include <vector>

namespace art {

struct SharedTable {
  std::vector<QRgb> table;            // 256 entries
  int usedColours = 0;                // leading entries that pixels use
  std::vector<IndexedImage> pictures;  // in the order given
};

// Indexes the pictures against one table. When they use more colours than
// the table holds, the rarest colours give way to their nearest kept colour;
// `exact` colours are always kept, and `noTarget` colours (the screen's
// silver) never stand in for another colour, so they stay where drawn.
SharedTable buildSharedTable(const std::vector<QImage>& pictures, const std::set<QRgb>& exact,
                             const std::set<QRgb>& noTarget, int maxColours = 256);

}  // namespace art
