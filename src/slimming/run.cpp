#include "slimming/run.h"

namespace quorvel::slimming {

void Command2_Click(ui::Form1& form) { form.Command2.setEnabled(false); }

}  // namespace quorvel::slimming
