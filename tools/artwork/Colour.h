#pragma once
// The frame's named colours and small colour arithmetic.

#include <QColor>
#include <array>

namespace art {

constexpr QRgb rgb(unsigned v) { return 0xFF000000u | v; }

inline constexpr QRgb kBlack = rgb(0x000000);
inline constexpr QRgb kWhite = rgb(0xFFFFFF);
inline constexpr QRgb kSilver = rgb(0xC0C0C0);  // screen opening = cleared sketch surface
inline constexpr QRgb kBody = rgb(0x9F0000);
inline constexpr QRgb kPanel = rgb(0xA20B0B);
inline constexpr QRgb kStreakUpper = rgb(0xA41414);  // teeth hanging under the opening
inline constexpr QRgb kStreakLower = rgb(0xA00505);  // teeth rising from the bottom
inline constexpr QRgb kLettering = rgb(0xD3ABA4);
inline constexpr QRgb kLetteringLight = rgb(0xE5C8C6);
inline constexpr QRgb kLetterShadow = rgb(0xA94845);
inline constexpr QRgb kKnobFace = rgb(0xFBFBFB);
inline constexpr QRgb kGlintWhite = kKnobFace;  // the same near-white plastic highlight

// Rim bands, index 0 = outermost pixel.
inline constexpr std::array<QRgb, 12> kRimLit{
    rgb(0xC11313), rgb(0xBD0505), rgb(0xBD0505), rgb(0xBD0B0B), rgb(0xBE1313), rgb(0xC11C1C),
    rgb(0xC11C1C), rgb(0xC33434), rgb(0xC33434), rgb(0xC33B3B), rgb(0xBC3C3C), rgb(0xBC3C3C)};
inline constexpr std::array<QRgb, 12> kRimShaded{
    rgb(0x5C0101), rgb(0x5C0101), rgb(0x540101), rgb(0x540101), rgb(0x540101), rgb(0x5C0101),
    rgb(0x620202), rgb(0x710101), rgb(0x7B0101), rgb(0x7B0101), rgb(0x8C0101), rgb(0x930101)};
// Where lit and shaded bands meet on the corner diagonal, lit side first.
inline constexpr std::array<QRgb, 3> kRimMitre{rgb(0xB40202), rgb(0xAA0404), rgb(0xA00505)};

// Mixes a toward b by t in [0, 1].
QRgb mix(QRgb a, QRgb b, double t);
// Perceived brightness, for "keep the darker" decisions.
int luma(QRgb c);
QRgb darker(QRgb a, QRgb b);
// Squared distance in RGB, for nearest-colour searches.
int distance2(QRgb a, QRgb b);

}  // namespace art
