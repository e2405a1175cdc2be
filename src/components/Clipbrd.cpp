/*
 * Replaces the clipboard's content with a bitmap's image, holding the clipboard open only for the
 * length of the assignment.
 */
#include "Clipbrd.h"

#include "WidgetSet.h"

namespace {
// Closes the clipboard on every path out of an assignment.
class TOpenClipboard {
 public:
  TOpenClipboard() : open_(WidgetSet().ClipboardOpen()) {}
  ~TOpenClipboard() {
    if (open_) WidgetSet().ClipboardClose();
  }
  TOpenClipboard(const TOpenClipboard&) = delete;
  TOpenClipboard& operator=(const TOpenClipboard&) = delete;
  bool IsOpen() const { return open_; }

 private:
  bool open_;
};
}  // namespace

void TClipboard::Assign(const TBitmap& bitmap) {
  TOpenClipboard clipboard;
  if (!clipboard.IsOpen()) return;
  WidgetSet().ClipboardEmpty();
  // An empty bitmap still clears the clipboard, because the previous content has already been
  // removed.
  if (!bitmap.Empty()) WidgetSet().ClipboardPutImage(bitmap.Handle());
}

TClipboard* Clipboard() {
  static TClipboard clipboard;
  return &clipboard;
}
