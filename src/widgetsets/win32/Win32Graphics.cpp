/*
 * Backs image handles with GDI DIB sections and supplies the DCs, fonts, fills and paint device
 * that draw them. NewImage allocates a section, StoreDibPixels fills it, and PixelAt reads the
 * same bits back; other drawing goes through GDI with the bitmap selected into a short-lived
 * TMemoryDC. The DC and object wrappers put the previous selection back before they delete, so an
 * object selected into a DC must leave scope before that DC does. Images stay in the program's
 * pixels; TWin32PaintDevice magnifies them only on the way to the window.
 */
#include "Win32Graphics.h"

#include <algorithm>

#include "components/SysUtils.h"

namespace {

// Colours travel as 0x00BBGGRR, which is COLORREF; DIB pixels are 0x00RRGGBB.
TColor ColorFromDibPixel(std::uint32_t pixel) {
  return RGBColor(static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                  static_cast<int>(pixel & 0xFF));
}

// A BITMAPINFO with room for a full colour table.
struct TDibInfo {
  BITMAPINFOHEADER Header;
  RGBQUAD Colors[256];
};

HBITMAP CreateDibSection(int width, int height, int bitsPerPixel, const std::vector<std::uint32_t>& palette,
                         void** bits) {
  TDibInfo info{};
  info.Header.biSize = sizeof info.Header;
  info.Header.biWidth = width;
  info.Header.biHeight = -height;  // negative: rows run from the top down
  info.Header.biPlanes = 1;
  info.Header.biBitCount = static_cast<WORD>(bitsPerPixel);
  info.Header.biCompression = BI_RGB;
  // With an empty palette biClrUsed stays 0, which GDI takes as a full table for the depth; the
  // zeroed 256 entries leave room for that read.
  const std::size_t colors = bitsPerPixel <= 8 ? std::min<std::size_t>(palette.size(), 256) : 0;
  info.Header.biClrUsed = static_cast<DWORD>(colors);
  for (std::size_t i = 0; i < colors; ++i) {
    const std::uint32_t c = palette[i];
    // RGBQUAD stores blue first: 0x00FF8040 becomes {0x40, 0x80, 0xFF, 0}.
    info.Colors[i] = {static_cast<BYTE>(c & 0xFF), static_cast<BYTE>((c >> 8) & 0xFF),
                      static_cast<BYTE>((c >> 16) & 0xFF), 0};
  }
  // The cast holds because the colours directly follow the header, as in BITMAPINFO. With no file
  // section given, GDI allocates the pixels itself and frees them with the bitmap.
  return CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, bits, nullptr, 0);
}

}  // namespace

// ppi_ is computed from factor_, so factor_ must stay declared first. At 240 dpi, 240 / 96 gives
// factor 2 and 120 pixels per inch; at 72 dpi the quotient 0 is raised to 1, which keeps later
// divisions by the factor valid.
TDeviceScale::TDeviceScale(int screenDpi)
    : factor_(std::max(1, screenDpi / 96)), ppi_(ScaleRounded(std::max(1, screenDpi), 1, factor_)) {}

TRect TDeviceScale::ToProgram(const RECT& r) const {
  // ToProgram rounds down, so negating before and after rounds up. With factor 2, a left edge of 5
  // becomes 2 and a right edge of 5 becomes 3, so partly covered pixels are included.
  auto up = [&](LONG v) { return -ToProgram(-static_cast<int>(v)); };
  return {ToProgram(static_cast<int>(r.left)), ToProgram(static_cast<int>(r.top)), up(r.right), up(r.bottom)};
}

void OutOfResources() { throw EOutOfResources(); }

// The handle is the image's address itself, with no lookup or check, so it must come from
// ImageHandle and the image must still exist.
TWin32Image& Win32Image(TImageHandle handle) { return *reinterpret_cast<TWin32Image*>(handle); }

TImageHandle ImageHandle(TWin32Image* image) { return reinterpret_cast<TImageHandle>(image); }

// Deleting the bitmap also frees the memory behind Bits. The bitmap must be out of any DC by then.
void TImageDeleter::operator()(TWin32Image* image) const {
  DeleteObject(image->Bitmap);
  delete image;
}

TImagePtr NewImage(int width, int height, int bitsPerPixel, const std::vector<std::uint32_t>& palette) {
  void* bits = nullptr;
  HBITMAP bitmap = CreateDibSection(width, height, bitsPerPixel, palette, &bits);
  if (!bitmap) return nullptr;
  return TImagePtr(new TWin32Image{bitmap, width, height, bitsPerPixel, bits,
                                   bitsPerPixel <= 8 ? palette : std::vector<std::uint32_t>{}});
}

// The picture must have the image's width and height. The 1 and 4 bit cases OR their pixels in, so
// the bits must still be zero, as in a new section.
void StoreDibPixels(const TDib& dib, TWin32Image& image) {
  const int bitsPerPixel = image.BitsPerPixel;
  // Rows are padded to whole 32-bit units: 10 pixels at 4 bits are 40 bits, which take 8 bytes.
  const std::size_t stride = static_cast<std::size_t>((dib.Width * bitsPerPixel + 31) / 32 * 4);
  auto* base = static_cast<std::uint8_t*>(image.Bits);
  for (int y = 0; y < dib.Height; ++y) {
    std::uint8_t* row = base + stride * y;
    const std::uint32_t* source = dib.Pixels.data() + static_cast<std::size_t>(y) * dib.Width;
    for (int x = 0; x < dib.Width; ++x) {
      const std::uint32_t p = source[x];
      switch (bitsPerPixel) {
        // The leftmost pixel is the highest bit: x = 10 goes to byte 1, shifted by 5.
        case 1: row[x / 8] |= static_cast<std::uint8_t>((p & 1) << (7 - x % 8)); break;
        // Even pixels take the high half of the byte, odd ones the low half.
        case 4: row[x / 2] |= static_cast<std::uint8_t>((p & 0xF) << (x % 2 ? 0 : 4)); break;
        case 8: row[x] = static_cast<std::uint8_t>(p); break;
        default: reinterpret_cast<std::uint32_t*>(row)[x] = p & 0xFFFFFF; break;
      }
    }
  }
}

TColor PixelAt(const TWin32Image& image, int x, int y) {
  // Read from the DIB section's own bits: a DC per pixel would make reading a
  // whole picture slow.
  if (x < 0 || y < 0 || x >= image.Width || y >= image.Height) return clNone;
  GdiFlush();  // drawing may still be batched
  const std::size_t stride = static_cast<std::size_t>((image.Width * image.BitsPerPixel + 31) / 32 * 4);
  const auto* row = static_cast<const std::uint8_t*>(image.Bits) + stride * y;
  std::uint32_t index = 0;
  switch (image.BitsPerPixel) {
    case 32: return ColorFromDibPixel(reinterpret_cast<const std::uint32_t*>(row)[x]);
    case 8: index = row[x]; break;
    case 4: index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF; break;
    default: index = (row[x / 8] >> (7 - x % 8)) & 1; break;
  }
  // An index beyond the stored palette reads as black.
  return index < image.Palette.size() ? ColorFromDibPixel(image.Palette[index]) : clBlack;
}

TMemoryDC::TMemoryDC(HBITMAP bitmap) : dc_(CreateCompatibleDC(nullptr)), previous_(nullptr) {
  if (!dc_) OutOfResources();
  previous_ = SelectObject(dc_, bitmap);
}

// The DC's first bitmap goes back in before the DC is deleted, which frees the caller's bitmap for
// selection elsewhere.
TMemoryDC::~TMemoryDC() {
  SelectObject(dc_, previous_);
  DeleteDC(dc_);
}

// Takes ownership, so a Create call's result can be passed straight in; its null on failure is
// raised here, before anything is selected.
TSelectedObject::TSelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), object_(object), previous_(nullptr) {
  if (!object_) OutOfResources();
  previous_ = SelectObject(dc_, object_);
}

TSelectedObject::~TSelectedObject() {
  // Deselected first, because GDI does not delete a pen or font that is still selected.
  SelectObject(dc_, previous_);
  DeleteObject(object_);
}

HFONT CreateNativeFont(const TFontData& font) {
  auto has = [&](TFontStyle style) { return (font.Style & static_cast<TFontStyles>(style)) != 0; };
  // A negative height asks for the character height without internal leading.
  return CreateFontA(font.Height, 0, 0, 0, has(TFontStyle::Bold) ? FW_BOLD : FW_NORMAL, has(TFontStyle::Italic),
                     has(TFontStyle::Underline), has(TFontStyle::StrikeOut), DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, font.Name.c_str());
}

namespace {

constexpr int kLargestSmallFontsDpi = 108;
// The 96-dpi files of the raster faces that layouts name, in the Fonts folder.
constexpr const char* kSmallRasterFaceFiles[] = {"sserife.fon"};

}  // namespace

TProgramRasterFaces::TProgramRasterFaces(const TDeviceScale& scale, int screenDpi) {
  // At 192 dpi the program has 96 pixels per inch and the system 192, so the files are added. At
  // 120 dpi the program itself has 120, and at 96 the system's own set already fits.
  if (scale.ProgramPixelsPerInch() > kLargestSmallFontsDpi || screenDpi <= kLargestSmallFontsDpi) return;
  char windows[MAX_PATH];
  const UINT length = GetWindowsDirectoryA(windows, sizeof windows);
  // A length not below the buffer size means the path did not fit.
  if (length == 0 || length >= sizeof windows) return;
  for (const char* file : kSmallRasterFaceFiles) {
    std::string path = std::string(windows) + "\\Fonts\\" + file;
    // Only files that yielded a font are remembered, so the destructor removes just those, with
    // the same path and flag.
    if (AddFontResourceExA(path.c_str(), FR_PRIVATE, nullptr) > 0) added_.push_back(std::move(path));
  }
}

TProgramRasterFaces::~TProgramRasterFaces() {
  for (const std::string& path : added_) RemoveFontResourceExA(path.c_str(), FR_PRIVATE, nullptr);
}

TScreenCompatibleDC::TScreenCompatibleDC() : dc_(CreateCompatibleDC(nullptr)) {
  if (!dc_) OutOfResources();
}

TScreenCompatibleDC::~TScreenCompatibleDC() { DeleteDC(dc_); }

TSize TextExtent(HDC dc, const std::string& text) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
  return {static_cast<int>(size.cx), static_cast<int>(size.cy)};
}

void FillSolidRect(HDC dc, const TRect& area, TColor rgb) {
  // FillRect leaves out the right and bottom edges, so an area from 0 to 10 fills 10 pixels.
  const RECT r{area.Left, area.Top, area.Right, area.Bottom};
  const COLORREF previous = SetDCBrushColor(dc, static_cast<COLORREF>(rgb));
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  SetDCBrushColor(dc, previous);
}

// Borrows the DC and keeps a reference to the scale; both must outlive the device.
TWin32PaintDevice::TWin32PaintDevice(HDC dc, const TDeviceScale& scale) : dc_(dc), scale_(scale) {
  // Each source pixel to whole screen pixels of its own colour, never a blend.
  SetStretchBltMode(dc_, COLORONCOLOR);
}

void TWin32PaintDevice::FillRect(const TRect& area, TColor rgb) { FillSolidRect(dc_, scale_.ToDevice(area), rgb); }

void TWin32PaintDevice::DrawImage(int x, int y, TImageHandle handle) {
  const TWin32Image& image = Win32Image(handle);
  TMemoryDC source(image.Bitmap);
  // With factor 2, a 10 x 5 image at (3, 4) covers 20 x 10 screen pixels from (6, 8).
  const TRect to = scale_.ToDevice(Bounds(x, y, image.Width, image.Height));
  if (scale_.Factor() == 1)
    BitBlt(dc_, to.Left, to.Top, image.Width, image.Height, source.Handle(), 0, 0, SRCCOPY);
  else
    StretchBlt(dc_, to.Left, to.Top, to.Width(), to.Height(), source.Handle(), 0, 0, image.Width, image.Height,
               SRCCOPY);
}
