#pragma once

namespace quorvel::view {

// Quorvel keeps nothing between runs. Qt's file dialog would keep its last
// folder, history and view in the user's QtProject settings and read them
// back on the next run; this makes every user-scope settings file Qt opens
// one that can neither be read nor made. Call before any window is built.
void keepNoSettings();

}  // namespace quorvel::view
