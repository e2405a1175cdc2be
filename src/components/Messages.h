// Window messages, system commands and popup flags the components send,
// numbered as the Windows platform numbers them so a widget set can pass them
// straight on. The names are our own, so this header goes with any platform
// header, before or after it.
#pragma once

#include <cstdint>

namespace WindowMessage {
constexpr std::uint32_t SysCommand = 0x0112;
}  // namespace WindowMessage

// The command of a system-command message (its parameter, with the low four
// bits masked off).
namespace SystemCommand {
constexpr std::uintptr_t Size = 0xF000;
constexpr std::uintptr_t Move = 0xF010;
constexpr std::uintptr_t Minimize = 0xF020;
constexpr std::uintptr_t Maximize = 0xF030;
constexpr std::uintptr_t Close = 0xF060;
constexpr std::uintptr_t Restore = 0xF120;
// The move command with the caption hit-test code in its low four bits: what
// a press on a title bar produces.
constexpr std::uintptr_t DragMove = Move | 2;

constexpr std::uintptr_t Of(std::uintptr_t parameter) { return parameter & 0xFFF0; }
}  // namespace SystemCommand

