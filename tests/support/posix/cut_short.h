#pragma once

#include <functional>

namespace quorvel::testing {

// The exit status of a child that a test's seam ended at a chosen system
// call, as when the program is killed or the card pulled there.
inline constexpr int kCutShort = 86;

// Ends the calling child at once, as killed: no destructor, no flush.
[[noreturn]] void cutShort();

// Runs work in a forked child and waits for it: kCutShort when the work
// was cut short, 0 when it ran to its end, -1 when the child died otherwise.
int runInChild(const std::function<void()>& work);

}  // namespace quorvel::testing
