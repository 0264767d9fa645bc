#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/choices.h"

// The lines the measured tooltips add to a control's designed tooltip.
namespace quorvel::ui {

// What ticking a choice frees: "勾选可释放约845.20M".
std::string freedLine(std::uint64_t bytes);
// What the current ticks free, on the run button.
std::string tickedLine(std::uint64_t bytes);
// On a ticked choice: how many of its files a run leaves where they are,
// and why ("其中3个文件在备份目录中已有同名文件，将留在原处").
std::string stayingLine(Staying staying);
// The address-book box copies, and so frees nothing.
inline constexpr std::string_view kCopiesLine =
    "只复制一份到备份目录，不释放空间";

}  // namespace quorvel::ui
