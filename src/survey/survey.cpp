#include "survey/survey.h"

namespace quorvel::survey {

void Command1_Click(ui::Form1& form) { form.Form_Load(); }

}  // namespace quorvel::survey
