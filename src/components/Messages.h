// Window messages and system commands the components send, numbered as the
// Windows platform numbers them so a widget set can pass them straight on.
#pragma once

#include <cstdint>

constexpr std::uint32_t LM_SYSCOMMAND = 0x0112;

constexpr std::uintptr_t SC_SIZE = 0xF000;
constexpr std::uintptr_t SC_MOVE = 0xF010;
constexpr std::uintptr_t SC_MINIMIZE = 0xF020;
constexpr std::uintptr_t SC_MAXIMIZE = 0xF030;
constexpr std::uintptr_t SC_CLOSE = 0xF060;
constexpr std::uintptr_t SC_RESTORE = 0xF120;
// The move command with the caption hit-test code in its low four bits: what
// a press on a title bar produces.
constexpr std::uintptr_t SC_DRAGMOVE = SC_MOVE | 2;

// Popup menu flags.
constexpr std::uint32_t TPM_LEFTALIGN = 0x0000;
constexpr std::uint32_t TPM_RIGHTBUTTON = 0x0002;
