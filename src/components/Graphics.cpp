/*
 * Gives bitmaps copy-on-write images and a canvas to draw on them through the widget set, and
 * reads fonts, colours and pictures from layout data. A TBitmap holds a shared TBitmapImage beside
 * its own size; Assign merely shares the image, and a loaded file stays undecoded until its handle
 * is wanted. Before drawing, TCanvas calls HandleForDrawing, which makes the image private and in
 * the display's format. Afterwards it reports the touched area through Changed, and TPicture
 * forwards its bitmap's changes to its own OnChange.
 */
#include "Graphics.h"

#include <algorithm>
#include <cstring>

#include "Bmp.h"
#include "Forms.h"
#include "SysUtils.h"

// The low byte of a system colour is its index, so clSystemColor | 15 asks the widget set for
// colour 15. Resolving it at each use lets drawing follow a change of the system's colours.
TColor ColorToRGB(TColor color) {
  return IsSystemColor(color) ? WidgetSet().SystemColor(color & 0xFF) : color;
}

TColor ColorFromIdent(const std::string& ident) {
  static const std::pair<const char*, TColor> kColors[] = {{"clBlack", clBlack},   {"clGray", clGray},
                                                           {"clSilver", clSilver}, {"clWhite", clWhite},
                                                           {"clWindowText", clWindowText}};
  for (const auto& [name, color] : kColors)
    if (ident == name) return color;
  throw EReadError("Invalid property value for a colour: " + ident);
}

// Both signs are limited because a negative height is valid: it gives the character height.
void CheckFontHeight(int height, const std::string& property) {
  if (height < -kMaxFontSize || height > kMaxFontSize)
    ThrowOutOfRange(property, "a font " + std::to_string(height) + " pixels high");
}

void SetFontProperty(TFont& font, const std::string& name, const TValue& value) {
  const std::string property = "Font." + name;
  if (name == "Name") font.Name = StringValue(value, property);
  else if (name == "Height") font.Height = IntValueIn(value, property, -kMaxFontSize, kMaxFontSize);
  else if (name == "Size") font.SetSize(IntValueIn(value, property, -kMaxFontSize, kMaxFontSize));
  else if (name == "Color") font.Color = ColorFromIdent(IdentValue(value, property));
  else if (name == "Charset") IdentValue(value, property);  // one character set is all this library draws
  else if (name == "Style") {
    const auto* set = std::get_if<TSetValue>(&value);
    if (!set) throw EReadError("Invalid property value for " + property);
    // The set replaces the style, so an empty one clears it.
    font.Style = 0;
    for (const auto& m : set->Members) {
      if (m == "fsBold") font.Style |= static_cast<TFontStyles>(TFontStyle::Bold);
      else if (m == "fsItalic") font.Style |= static_cast<TFontStyles>(TFontStyle::Italic);
      else if (m == "fsUnderline") font.Style |= static_cast<TFontStyles>(TFontStyle::Underline);
      else if (m == "fsStrikeOut") font.Style |= static_cast<TFontStyles>(TFontStyle::StrikeOut);
      else throw EReadError("Invalid property value for " + property + ": " + m);
    }
  } else throw EReadError("Error reading " + property + ": Property does not exist");
}

// Without a Screen the density is taken as 96. Negative heights match positive point sizes: at 96
// pixels per inch, 8 points give 8 * -96 / 72 = -10.67, so -11, and -11 reads back as 8.25, so 8.
TFont::TFont() : Height(-11), PixelsPerInch(Screen ? Screen->PixelsPerInch() : 96) {}

// The sign goes with the factor: negating the rounded result could overflow.
int TFont::Size() const { return ScaleRounded(Height, -72, PixelsPerInch); }

// The height for the screen, to the nearest whole pixel, as a character height.
void TFont::SetSize(int points) { Height = ScaleRounded(points, -PixelsPerInch, 72); }

// Bounds a line with a margin for its thickness and rounding; the right and bottom edges are
// exclusive, hence the extra 1. For a width of 3 the reach is 1 + 1 + 1 = 3, so a line from (10,
// 10) to (20, 10) gives 7 to 24 across and 7 to 14 down. A width of 0 counts as 1.
TRect LineBounds(TPoint from, TPoint to, int penWidth) {
  const int width = std::max(penWidth, 1);
  const int reach = width / 2 + width % 2 + 1;
  return {std::min(from.X, to.X) - reach, std::min(from.Y, to.Y) - reach, std::max(from.X, to.X) + reach + 1,
          std::max(from.Y, to.Y) + reach + 1};
}

// Drawing may run past the bitmap's edges; only the part inside is reported.
void TCanvas::Changed(const TRect& area) {
  bitmap_.Changed(Intersection(area, {0, 0, bitmap_.Width(), bitmap_.Height()}));
}

void TCanvas::LineTo(int x, int y) {
  // Throws on an empty bitmap, before the pen has moved.
  TImageHandle image = bitmap_.HandleForDrawing();
  WidgetSet().ImageLine(image, PenPos, {x, y}, {ColorToRGB(Pen.Color), Pen.Width()});
  const TPoint from = PenPos;
  PenPos = {x, y};
  Changed(LineBounds(from, PenPos, Pen.Width()));
}

void TCanvas::FillRect(const TRect& area) {
  TImageHandle image = bitmap_.HandleForDrawing();
  WidgetSet().ImageFillRect(image, area, ColorToRGB(Brush.Color));
  Changed(area);
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  TImageHandle image = bitmap_.HandleForDrawing();
  const TSize extent =
      WidgetSet().ImageText(image, x, y, text, Font.Data(), ColorToRGB(Font.Color), ColorToRGB(Brush.Color));
  // The pen ends to the right of the text at the same y, so a following TextOut at PenPos
  // continues the line.
  PenPos = {x + extent.Width, y};
  Changed(Bounds(x, y, extent.Width, extent.Height));
}

TSize TCanvas::TextExtent(const std::string& text) const { return WidgetSet().MeasureText(Font.Data(), text); }

void TCanvas::Draw(int x, int y, const TBitmap& source) {
  // An empty source draws nothing, whereas an empty target throws in HandleForDrawing.
  if (source.Empty()) return;
  TImageHandle image = bitmap_.HandleForDrawing();
  WidgetSet().ImageDraw(image, x, y, source.Handle());
  Changed(Bounds(x, y, source.Width(), source.Height()));
}

// Reads through the plain handle, so looking at a pixel doesn't split a shared image.
TColor TCanvas::Pixel(int x, int y) const {
  if (bitmap_.Empty() || x < 0 || y < 0 || x >= bitmap_.Width() || y >= bitmap_.Height()) return clNone;
  return WidgetSet().ImagePixel(bitmap_.Handle(), x, y);
}

TBitmapImage::TBitmapImage(TImageHandle handle, int width, int height, TPixelFormat format)
    : Width(width), Height(height), Format(format), handle_(handle) {
  if (!handle) throw EOutOfResources();
}

TBitmapImage::TBitmapImage(std::vector<std::uint8_t> bmpFile, int width, int height, TPixelFormat format)
    : Width(width), Height(height), Format(format), bmpFile_(std::move(bmpFile)) {}

TBitmapImage::~TBitmapImage() {
  if (handle_) WidgetSet().DestroyImage(handle_);
}

// Decodes on the first call, once for all bitmaps that share the image. The file's bytes are
// dropped only after success, so a failed attempt can be repeated.
TImageHandle TBitmapImage::Handle() {
  if (!handle_) {
    handle_ = WidgetSet().CreateImageFromDib(ReadBmp(bmpFile_));
    if (!handle_) throw EOutOfResources();
    bmpFile_ = {};
  }
  return handle_;
}

void TBitmap::SetImage(std::shared_ptr<TBitmapImage> image) {
  image_ = std::move(image);
  width_ = image_ ? image_->Width : width_;
  height_ = image_ ? image_->Height : height_;
}

// Covers the old and the new size, so what a shrunken bitmap uncovers is repainted too: from 100 x
// 50 to 60 x 80 reports 100 x 80.
void TBitmap::ChangedWhole(TSize before) {
  Changed({0, 0, std::max(before.Width, width_), std::max(before.Height, height_)});
}

void TBitmap::SetSize(int width, int height) {
  if (width == width_ && height == height_) return;
  const TSize before{width_, height_};
  // A size with a zero side is still recorded, without an image. Setting the width to 100 and then
  // the height to 50 thus passes through 100 x 0 and makes the image at the second step.
  if (width <= 0 || height <= 0) {
    image_.reset();
  } else {
    // Beyond the limits the platform is not even asked: it would take gigabytes.
    if (!FitsPictureLimits(width, height)) throw EOutOfResources();
    const TColor fill = canvas_ ? ColorToRGB(canvas_->Brush.Color) : clWhite;
    auto image = std::make_shared<TBitmapImage>(WidgetSet().CreateImage(width, height, fill), width, height,
                                                TPixelFormat::pfDevice);
    // The old picture stays at the top left; any area gained shows the fill colour.
    if (image_) WidgetSet().ImageDraw(image->Handle(), 0, 0, image_->Handle());
    image_ = std::move(image);
  }
  // Only now: a bitmap whose image could not be made keeps its old size, so
  // the next attempt at the new one makes it again.
  width_ = width;
  height_ = height;
  ChangedWhole(before);
}

TCanvas* TBitmap::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<TCanvas>(*this);
  return canvas_.get();
}

void TBitmap::Assign(const TBitmap& source) {
  if (&source == this) return;
  // Comes before any member changes, so a picture that can't be decoded leaves this bitmap as it
  // was.
  if (source.image_) source.image_->Handle();  // shown at once, so decoded now
  const TSize before{width_, height_};
  image_ = source.image_;
  width_ = source.width_;
  height_ = source.height_;
  ChangedWhole(before);
}

void TBitmap::LoadFromBmp(std::span<const std::uint8_t> file) {
  // The check throws before the old image is touched. The bytes are then copied, because the image
  // needs them later and the span owns nothing.
  const TBmpInfo info = CheckBmp(file);
  const TPixelFormat format = info.BitsPerPixel == 1   ? TPixelFormat::pf1bit
                              : info.BitsPerPixel == 4 ? TPixelFormat::pf4bit
                              : info.BitsPerPixel == 8 ? TPixelFormat::pf8bit
                              : info.BitsPerPixel == 24 ? TPixelFormat::pf24bit
                                                        : TPixelFormat::pf32bit;
  const TSize before{width_, height_};
  SetImage(std::make_shared<TBitmapImage>(std::vector<std::uint8_t>(file.begin(), file.end()), info.Width,
                                          info.Height, format));
  ChangedWhole(before);
}

void TBitmap::HandleNeeded() {
  if (image_) image_->Handle();
}

TImageHandle TBitmap::HandleForDrawing() {
  if (!image_) throw EInvalidGraphic("Cannot draw on an empty bitmap");
  // Drawing goes to a private image in the display's format: a loaded palette
  // image, or one this bitmap shares, is copied first.
  if (image_.use_count() > 1 || image_->Format != TPixelFormat::pfDevice) {
    SetImage(std::make_shared<TBitmapImage>(WidgetSet().CopyImage(image_->Handle()), width_, height_,
                                            TPixelFormat::pfDevice));
  }
  return image_->Handle();
}

TBitmap& TPicture::Bitmap() {
  if (!bitmap_) {
    bitmap_ = std::make_unique<TBitmap>();
    // OnChange is looked up at each change, so a handler assigned later is still called. The
    // lambda holds this picture's address, so the picture must not move.
    bitmap_->OnChange = [this](const TRect& area) {
      if (OnChange) OnChange(area);
    };
  }
  return *bitmap_;
}

// The block is a length byte of 7, the name "TBitmap", a four-byte little-endian size and then the
// file, so the file starts at byte 12.
void TPicture::LoadData(std::span<const std::uint8_t> block) {
  static constexpr char kClass[] = "TBitmap";
  constexpr std::size_t kClassLength = sizeof(kClass) - 1;
  if (block.size() < 1 + kClassLength + 4 || block[0] != kClassLength ||
      std::memcmp(block.data() + 1, kClass, kClassLength) != 0)
    throw EReadError("Invalid picture data: not a bitmap record");
  const auto sizeAt = block.data() + 1 + kClassLength;
  // The top byte is widened to unsigned first, as shifting a value of 128 or more by 24 would not
  // fit an int.
  const std::uint32_t size = sizeAt[0] | (sizeAt[1] << 8) | (sizeAt[2] << 16) | (std::uint32_t(sizeAt[3]) << 24);
  const auto file = block.subspan(1 + kClassLength + 4);
  // The length must match exactly: a block of 112 bytes has to state 100, and both missing and
  // surplus bytes are refused.
  if (size != file.size()) throw EReadError("Invalid picture data: the bitmap's length does not match its block");
  Bitmap().LoadFromBmp(file);
}
