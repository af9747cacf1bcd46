#pragma once
// Key and event codes that accept-event reports in key_code().
#include <cstdint>

namespace rt::key {
// Printable characters report their code page 437 code (32..255).
inline constexpr int cancel = 256;  // Esc
inline constexpr int accept = 257;  // Enter
inline constexpr int tab = 258;
inline constexpr int back_tab = 259;  // Shift-Tab
inline constexpr int up = 260;
inline constexpr int down = 261;
inline constexpr int left = 262;
inline constexpr int right = 263;
inline constexpr int home = 264;
inline constexpr int end = 265;
inline constexpr int page_up = 266;
inline constexpr int page_down = 267;
inline constexpr int backspace = 268;
inline constexpr int insert = 271;
inline constexpr int del = 272;
inline constexpr int f1 = 281;         // F1..F12 = 281..292
inline constexpr int ctrl_c = 300;     // taken as Esc: accept-event reports 256
inline constexpr int alt_base = 2048;  // Alt+letter = alt_base + lower-case letter (or digit)
inline constexpr int select_button = 1107;
inline constexpr int click = 4000;
inline constexpr int double_click = 4002;
inline constexpr int wheel_up = 4010;  // a list's highlight moved by the wheel
inline constexpr int wheel_down = 4011;
}  // namespace rt::key
