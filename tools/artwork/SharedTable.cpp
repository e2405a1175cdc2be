/*
 * Reduces several pictures to one common colour table. The colours of all pictures are counted
 * together and ranked, the top ones get slots, and each dropped colour borrows the slot of a kept
 * one. Only then are pixels turned into indices, so every lookup finds its colour.
 */
#include "SharedTable.h"

#include "Colour.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace art {

namespace {

std::map<QRgb, long> histogram(const std::vector<QImage>& pictures) {
  std::map<QRgb, long> counts;
  // Alpha is forced to opaque so that it cannot split one colour into two keys; the lookup in
  // buildSharedTable must do the same.
  for (const QImage& p : pictures)
    for (int y = 0; y < p.height(); ++y)
      for (int x = 0; x < p.width(); ++x) ++counts[p.pixel(x, y) | 0xFF000000u];
  return counts;
}

// Exact colours first, then by frequency; the order of the table follows it.
std::vector<QRgb> rankColours(const std::map<QRgb, long>& counts, const std::set<QRgb>& exact) {
  std::vector<QRgb> ranked;
  for (const auto& [c, n] : counts) ranked.push_back(c);
  // Equal counts keep the map's ascending order, so the same pictures give the same table.
  std::stable_sort(ranked.begin(), ranked.end(), [&](QRgb a, QRgb b) {
    const bool ea = exact.count(a), eb = exact.count(b);
    if (ea != eb) return ea;
    return counts.at(a) > counts.at(b);
  });
  return ranked;
}

QRgb nearest(QRgb c, const std::vector<QRgb>& kept, const std::set<QRgb>& noTarget) {
  QRgb best = kept.front();
  // -1 means no candidate yet; if noTarget rules out every kept colour, the first one is returned.
  int bestDistance = -1;
  for (QRgb k : kept) {
    if (noTarget.count(k)) continue;
    const int d = distance2(c, k);
    if (bestDistance < 0 || d < bestDistance) best = k, bestDistance = d;
  }
  return best;
}

}  // namespace

SharedTable buildSharedTable(const std::vector<QImage>& pictures, const std::set<QRgb>& exact,
                             const std::set<QRgb>& noTarget, int maxColours) {
  const auto counts = histogram(pictures);
  if (counts.count(kBlack) || counts.count(kWhite))
    throw std::logic_error("a frame picture uses black or the table's filler white");

  std::vector<QRgb> kept = rankColours(counts, exact);
  // With 300 colours and room for 256, the last 44 of the ranking go. Exact colours lead it, so
  // they survive as long as they fit by themselves.
  if (int(kept.size()) > maxColours) kept.resize(std::size_t(maxColours));

  std::map<QRgb, std::uint8_t> slot;
  for (std::size_t i = 0; i < kept.size(); ++i) slot[kept[i]] = std::uint8_t(i);
  for (const auto& [c, n] : counts)
    if (!slot.count(c)) slot[c] = slot.at(nearest(c, kept, noTarget));

  SharedTable result;
  result.usedColours = int(kept.size());
  result.table = kept;
  result.table.resize(256, kWhite);
  for (const QImage& p : pictures) {
    IndexedImage indexed(p.width(), p.height());
    for (int y = 0; y < p.height(); ++y)
      for (int x = 0; x < p.width(); ++x) indexed.at(x, y) = slot.at(p.pixel(x, y) | 0xFF000000u);
    result.pictures.push_back(std::move(indexed));
  }
  return result;
}

}  // namespace art
