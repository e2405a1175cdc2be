// zorvanta-artwork: draws the toy's pictures and writes them where the
// program's layout resource takes them from.
//
//   zorvanta-artwork OUTPUT_DIR [--preview FILE.png]
//   zorvanta-artwork --preview FILE.png
//
// Writes ImgTop.bmp, ImgLeft.bmp, ImgBottom.bmp, ImgRight.bmp, ImgMenu.bmp,
// ImgDemo1.bmp, ImgDemo2.bmp, MAINICON.ico and the small icons Icon16.ico,
// Icon20.ico, Icon22.ico and Icon24.ico into OUTPUT_DIR.

#include "BmpWriter.h"
#include "Colour.h"
#include "DrillBit.h"
#include "Frame.h"
#include "Icon.h"
#include "Layout.h"
#include "MenuButton.h"
#include "Preview.h"
#include "RoomScene.h"
#include "SharedTable.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <exception>

namespace {

using namespace art;

// An empty field means that output was not asked for.
struct Options {
  QString outputDir;
  QString preview;
};

// Starts at 1 because args[0] is the program. A second directory, an unknown option or a --preview
// with nothing after it makes the parse fail, as does a command line that asks for neither output.
// If --preview is repeated, the last one wins.
bool parse(const QStringList& args, Options& o) {
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--preview" && i + 1 < args.size())
      o.preview = args[++i];
    else if (!args[i].startsWith("-") && o.outputDir.isEmpty())
      o.outputDir = args[i];
    else
      return false;
  }
  return !o.outputDir.isEmpty() || !o.preview.isEmpty();
}

// Same order as the pieces in frameTable, since writeAll pairs names and pictures by index.
const char* const kFrameFiles[] = {"ImgTop.bmp", "ImgLeft.bmp", "ImgBottom.bmp", "ImgRight.bmp", "ImgMenu.bmp"};

// Colours the design names; reducing the table must never touch them.
std::set<QRgb> namedColours() {
  // These get their slots ahead of more frequent colours. A colour listed here that no picture
  // uses takes up no slot, because only counted colours are ranked.
  std::set<QRgb> s{kSilver, kBody, kPanel, kStreakUpper, kStreakLower, kLettering, kLetteringLight,
                   kLetterShadow, kKnobFace};
  s.insert(kRimLit.begin(), kRimLit.end());
  s.insert(kRimShaded.begin(), kRimShaded.end());
  s.insert(kRimMitre.begin(), kRimMitre.end());
  return s;
}

SharedTable frameTable() {
  const QImage design = drawFrameDesign();
  // The menu button is cut from the same design as the four frame pieces, so its background
  // matches the panel around it. All five go through one call because they must share a single
  // table.
  const std::vector<QImage> pieces{design.copy(kTopRect), design.copy(kLeftRect), design.copy(kBottomRect),
                                   design.copy(kRightRect), drawMenuButton(design)};
  return buildSharedTable(pieces, namedColours(), {kSilver});
}

void writeAll(const QString& dir, const SharedTable& frame, const PalettePicture& demo1,
              const PalettePicture& demo2, const PalettePicture& icon) {
  QDir().mkpath(dir);
  // Every frame file carries the full shared table, even if its own picture uses few of the
  // colours.
  for (std::size_t i = 0; i < frame.pictures.size(); ++i)
    writeFile(dir + "/" + kFrameFiles[i], encodeBmp(frame.pictures[i], frame.table, {8, 3780, 0}));
  const BmpOptions tutorial{4, 2835, 16};
  writeFile(dir + "/ImgDemo1.bmp", encodeBmp(demo1.image, demo1.table, tutorial));
  writeFile(dir + "/ImgDemo2.bmp", encodeBmp(demo2.image, demo2.table, tutorial));
  writeFile(dir + "/MAINICON.ico", encodeIcon(icon));
  for (int size : smallIconSizes())
    writeFile(dir + QString("/Icon%1.ico").arg(size), encodeIcon(drawSmallIconPicture(size)));
}

}  // namespace

int main(int argc, char** argv) {
  // Drawing needs fonts but no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  Options options;
  // app.arguments() no longer holds the options Qt handles itself, such as -platform, so parse
  // does not reject them. Bad usage exits with 2, a failure while drawing or writing with 1.
  if (!parse(app.arguments(), options)) {
    std::fprintf(stderr, "usage: zorvanta-artwork OUTPUT_DIR [--preview FILE.png]\n");
    return 2;
  }
  try {
    // The frame, the tutorials and the main icon are drawn before anything is written, so an
    // exception from one of them leaves no half-filled directory. This work is done for a preview
    // alone as well.
    const SharedTable frame = frameTable();
    const PalettePicture demo1 = drawDrillBit(), demo2 = drawRoomScene(), icon = drawIconPicture();
    std::printf("frame pictures use %d colours together\n", frame.usedColours);
    if (!options.outputDir.isEmpty()) writeAll(options.outputDir, frame, demo1, demo2, icon);
    if (!options.preview.isEmpty()) {
      std::vector<QImage> pictures;
      // Converted back from the indexed pictures, so the preview shows the colours after reduction
      // to the shared table, not those of the design.
      for (const IndexedImage& p : frame.pictures) pictures.push_back(toImage(p, frame.table));
      // The main icon comes first on the sheet, followed by the small ones in the order of
      // smallIconSizes().
      std::vector<QImage> icons{toImage(icon.image, icon.table)};
      for (int size : smallIconSizes()) {
        const PalettePicture small = drawSmallIconPicture(size);
        icons.push_back(toImage(small.image, small.table));
      }
      writePreviews(options.preview, pictures, {toImage(demo1.image, demo1.table), toImage(demo2.image, demo2.table)},
                    icons);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zorvanta-artwork: %s\n", e.what());
    return 1;
  }
  return 0;
}
