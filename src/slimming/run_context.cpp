/*
 * Keeps notMoved free of duplicates by a linear search, preserving first-seen order.
 */
#include "slimming/run_context.h"

#include <algorithm>

namespace quorvel::slimming {

void RunContext::stayed(std::string name) {
  if (std::find(notMoved.begin(), notMoved.end(), name) == notMoved.end()) {
    notMoved.push_back(std::move(name));
  }
}

}  // namespace quorvel::slimming
