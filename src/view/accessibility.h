#pragma once

namespace quorvel::view {

// Makes assistive technology see the designed controls as what they are:
// the options as radio buttons though Qt's own exclusivity is off, the
// lines as separators. Pressing or toggling a check box or an option through
// the accessibility bus asks the model, as a click does, instead of changing
// the widget alone. Safe to call more than once.
void installAccessibility();

}  // namespace quorvel::view
