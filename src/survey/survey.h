#pragma once

#include "ui/form1.h"

namespace quorvel::survey {

// "选择凯立德所在目录": reset, choose, validate, detect the edition, take
// stock of what the directory holds.
void Command1_Click(ui::Form1& form);

}  // namespace quorvel::survey
