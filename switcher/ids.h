// Identifiers by which the program's code names its one window and the units it talks to.
#pragma once

#include <cstdint>

namespace switcher {

inline constexpr std::uint32_t kMainWindow = 0x52010001;
inline constexpr std::uint32_t kWindowRecord = 0x06010000;
inline constexpr std::uint32_t kSkinUnit = 0x16010022;        // 窗口EX1
inline constexpr std::uint32_t kPathLabel = 0x16010023;       // 标签EX1
inline constexpr std::uint32_t kHeadingLabel = 0x16010024;    // 标签EX2
inline constexpr std::uint32_t kUseOldButton = 0x16010025;    // 按钮EX1
inline constexpr std::uint32_t kHintLabel = 0x16010027;       // 标签EX3
inline constexpr std::uint32_t kRestoreButton = 0x16010028;   // 按钮EX2

inline constexpr int kLabelText = 8;  // a label's text is its first own property

}  // namespace switcher
