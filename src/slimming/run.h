#pragma once

#include "ui/form1.h"

namespace quorvel::slimming {

// "执 行 减 肥": move the chosen files into the backup directory and report.
void Command2_Click(ui::Form1& form);

}  // namespace quorvel::slimming
