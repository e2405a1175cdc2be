// The program's icon on an X11 window: _NET_WM_ICON at every size.
#include "QtIcon.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QResource>
#include <QWidget>
#include <QtEndian>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <map>

#include <xcb/xcb.h>

namespace {

// Sends _NET_WM_ICON in pieces of a few kilobytes, so the whole property is
// never held in this process: the first piece replaces it, the rest append.
// The server is held meanwhile, so no one ever reads half an icon.
class TIconProperty {
 public:
  TIconProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t atom)
      : connection_(connection), window_(window), atom_(atom) {}
  void Add(quint32 word) {
    words_[count_++] = word;
    if (count_ == kPiece) Send();
  }
  void Send() {
    if (count_ == 0) return;
    xcb_change_property(connection_, first_ ? XCB_PROP_MODE_REPLACE : XCB_PROP_MODE_APPEND, window_, atom_,
                        XCB_ATOM_CARDINAL, 32, static_cast<std::uint32_t>(count_), words_);
    first_ = false;
    count_ = 0;
  }

 private:
  static constexpr int kPiece = 4096;
  xcb_connection_t* connection_;
  xcb_window_t window_;
  xcb_atom_t atom_;
  quint32 words_[kPiece];
  int count_ = 0;
  bool first_ = true;
};

}  // namespace

void GiveWindowTheIcon(QWidget& window) {
  const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  const QResource resource(QStringLiteral(":/MAINICON"));
  if (!x11 || !resource.isValid()) return;
  // The words (tools/iconsizes): the sizes, each with the drawn size it is
  // scaled up from, then the drawn icons, each its size and its pixels.
  const QByteArray bytes = resource.uncompressedData();
  const auto* words = reinterpret_cast<const uchar*>(bytes.constData());
  const qsizetype total = bytes.size() / 4;
  auto word = [&](qsizetype i) { return i < total ? qFromLittleEndian<quint32>(words + 4 * i) : 0u; };
  const quint32 sizes = word(0);
  std::map<quint32, qsizetype> drawnAt;  // drawn size -> index of its first pixel
  for (qsizetype i = 1 + 2 * qsizetype(sizes); i < total && word(i) <= 1024; i += 1 + qsizetype(word(i)) * word(i))
    drawnAt[word(i)] = i + 1;
  xcb_connection_t* connection = x11->connection();
  static constexpr char kName[] = "_NET_WM_ICON";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
  if (!atom) return;
  TIconProperty property(connection, static_cast<xcb_window_t>(window.winId()), atom->atom);
  std::free(atom);
  xcb_grab_server(connection);
  for (quint32 n = 0; n < sizes; ++n) {
    const quint32 size = word(1 + 2 * n), from = word(2 + 2 * n);
    const auto drawn = drawnAt.find(from);
    if (from == 0 || size % from != 0 || drawn == drawnAt.end()) continue;
    const quint32 scale = size / from;
    property.Add(size);
    property.Add(size);
    for (quint32 y = 0; y < size; ++y)
      for (quint32 x = 0; x < size; ++x) property.Add(word(drawn->second + (y / scale) * from + x / scale));
  }
  property.Send();
  xcb_ungrab_server(connection);
  xcb_flush(connection);
}

void GiveWindowTheIconAfterThisFrame(QWidget& window) {
  // Qt sends a frame to the display when the event loop is about to wait;
  // the icon follows in the loop's next turn.
  QObject::connect(
      QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &window,
      [&window] { QMetaObject::invokeMethod(&window, [&window] { GiveWindowTheIcon(window); }, Qt::QueuedConnection); },
      Qt::SingleShotConnection);
}
