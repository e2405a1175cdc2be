// Pens, brushes, fonts, canvases, bitmaps and pictures.
//
// A bitmap's image can be shared by several bitmaps (assignment shares, it does
// not copy); the first drawing on a bitmap whose image is shared gives it a
// private copy in its own pixel format first ("copy on write").
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "FormStream.h"
#include "Types.h"
#include "WidgetSet.h"

// Resolves system colours to RGB through the widget set.
TColor ColorToRGB(TColor color);
// A colour named in a layout: clBlack, clSilver, ..., or a number.
TColor ColorFromIdent(const std::string& ident);

class TPen {
 public:
  TColor Color = clBlack;
  int Width() const { return width_; }
  void SetWidth(int width) {
    if (width >= 0) width_ = width;  // a negative width is ignored
  }

 private:
  int width_ = 1;
};

class TBrush {
 public:
  TColor Color = clWhite;
};

class TFont {
 public:
  TFont();
  std::string Name = "MS Sans Serif";
  TColor Color = clWindowText;
  TFontStyles Style = 0;
  int Charset = 1;  // the system default character set
  int Height = 0;   // pixels; negative: without internal leading
  int PixelsPerInch = 96;

  // Size in points, kept as a height for the screen's pixels per inch.
  int Size() const;
  void SetSize(int points);
  TFontData Data() const { return {Name, Height, Style}; }
};

// The largest font a layout may ask for, in points and in pixels alike.
constexpr int kMaxFontSize = 1000;
// Throws the damaged layout's EReadError when a height lies outside ±kMaxFontSize.
void CheckFontHeight(int height, const std::string& property);

// Sets a font property read from a layout (Name, Height, Size, Color, Style, Charset).
void SetFontProperty(TFont& font, const std::string& name, const TValue& value);

class TBitmap;

// The pixels a line from `from` to `to` can touch with a pen of that width:
// the end points' box widened on every side by half the width, rounded up
// (the round caps reach that far), and one pixel more for the platforms'
// own rasterisation of wide pens.
TRect LineBounds(TPoint from, TPoint to, int penWidth);

// The drawing surface of one bitmap. It keeps the current point itself, so the
// point survives anything done to the bitmap's image in between.
class TCanvas {
 public:
  explicit TCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}

  TPen Pen;
  TBrush Brush;
  TFont Font;
  TPoint PenPos;

  void MoveTo(int x, int y) { PenPos = {x, y}; }
  void LineTo(int x, int y);
  void FillRect(const TRect& area);
  // Writes text with its cell's top-left at (x, y) on the brush colour, then
  // leaves the current point just right of it.
  void TextOut(int x, int y, const std::string& text);
  TSize TextExtent(const std::string& text) const;
  int TextWidth(const std::string& text) const { return TextExtent(text).Width; }
  int TextHeight(const std::string& text) const { return TextExtent(text).Height; }
  // Draws a bitmap at its own size with its top-left corner at (x, y).
  void Draw(int x, int y, const TBitmap& source);
  TColor Pixel(int x, int y) const;

 private:
  // Tells the bitmap which of its pixels a drawing may have changed.
  void Changed(const TRect& area);

  TBitmap& bitmap_;
};

enum class TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf24bit, pf32bit };

// One native image and its size, shared between bitmaps.
class TBitmapImage {
 public:
  TBitmapImage(TImageHandle handle, int width, int height, TPixelFormat format);
  // A picture of a BMP file that has passed CheckBmp, decoded into a native
  // image when its pixels are first needed.
  TBitmapImage(std::vector<std::uint8_t> bmpFile, int width, int height, TPixelFormat format);
  ~TBitmapImage();
  TBitmapImage(const TBitmapImage&) = delete;
  TBitmapImage& operator=(const TBitmapImage&) = delete;

  // The native image, decoded first if need be.
  TImageHandle Handle();
  bool Decoded() const { return handle_ != nullptr; }
  const int Width;
  const int Height;
  const TPixelFormat Format;

 private:
  TImageHandle handle_ = nullptr;
  std::vector<std::uint8_t> bmpFile_;  // until decoded
};

class TBitmap {
 public:
  TBitmap() = default;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return !image_; }
  // A new size gives a new image: the old pixels at its top-left, the rest in
  // the canvas's brush colour (white while there is no canvas).
  void SetWidth(int width) { SetSize(width, height_); }
  void SetHeight(int height) { SetSize(width_, height); }
  void SetSize(int width, int height);
  // The format of the image the bitmap holds now: a shared tutorial picture's
  // own, the device's once the bitmap has its private copy.
  TPixelFormat PixelFormat() const { return image_ ? image_->Format : TPixelFormat::pfDevice; }

  TCanvas* Canvas();
  // Shares the source's image; no pixels are copied.
  void Assign(const TBitmap& source);
  // Loads a BMP file image; the bitmap takes the file's pixel format. The
  // file is checked now and decoded when the pixels are first needed: when
  // drawn, copied, or shared by Assign, or by HandleNeeded.
  void LoadFromBmp(std::span<const std::uint8_t> file);
  void HandleNeeded();

  // For reading only: showing, drawing onto another image, the clipboard.
  TImageHandle Handle() const { return image_ ? image_->Handle() : nullptr; }
  // For drawing: a private image of the bitmap's own format, made if needed.
  TImageHandle HandleForDrawing();
  bool SharesImageWith(const TBitmap& other) const { return image_ && image_ == other.image_; }
  bool Decoded() const { return image_ && image_->Decoded(); }
  long ImageShareCount() const { return image_.use_count(); }

  // Raised after every change of size or pixels, with the bitmap's rectangle
  // that changed: what a drawing touched, or the whole picture when the image
  // was replaced (the larger of the old and the new size).
  std::function<void(const TRect& area)> OnChange;
  void Changed(const TRect& area) {
    if (OnChange) OnChange(area);
  }

 private:
  void SetImage(std::shared_ptr<TBitmapImage> image);
  // Reports the whole picture as changed, from a size of `before`.
  void ChangedWhole(TSize before);

  int width_ = 0;
  int height_ = 0;
  std::shared_ptr<TBitmapImage> image_;
  std::unique_ptr<TCanvas> canvas_;
};

// The picture of an image control; here it only ever holds a bitmap.
class TPicture {
 public:
  bool Empty() const { return !bitmap_; }
  // The bitmap, made empty on first request.
  TBitmap& Bitmap();
  bool HasBitmap() const { return bitmap_ != nullptr; }
  // Reads a layout picture block: a length byte, the class name "TBitmap",
  // a 32-bit byte count, then the BMP file image.
  void LoadData(std::span<const std::uint8_t> block);
  // Passes on the bitmap's change notices with their rectangle.
  std::function<void(const TRect& area)> OnChange;

 private:
  std::unique_ptr<TBitmap> bitmap_;
};
