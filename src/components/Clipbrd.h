// The system clipboard.
#pragma once

#include "Graphics.h"

class TClipboard {
 public:
  // Puts a copy of the bitmap on the clipboard as its only content. A clipboard
  // that another program holds open cannot be opened: then nothing changes.
  void Assign(const TBitmap& bitmap);
};

TClipboard* Clipboard();
