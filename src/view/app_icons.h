#pragma once

#include <QIcon>

namespace quorvel::view {

// The program's own icons, drawn here so no image file needs shipping.
QIcon mainWindowIcon();
QIcon helpWindowIcon();

}  // namespace quorvel::view
