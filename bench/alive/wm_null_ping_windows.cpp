// Asks a window whether its program still pumps its messages, as Windows
// does before it calls a window hung: SendMessageTimeout with WM_NULL every
// INTERVAL_MS, until the file STOP exists. Then prints how many were sent,
// how many were answered, and the longest wait for an answer in
// milliseconds. Cross-built by scripts/check-alive.sh, run under Wine.
//
//   wm_null_ping TITLE INTERVAL_MS STOP
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

double nowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return 1000.0 * static_cast<double>(t.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s TITLE INTERVAL_MS STOP\n", argv[0]);
    return 2;
  }
  const double interval = std::atof(argv[2]);
  HWND window = nullptr;
  for (int i = 0; i < 300 && !window; ++i) {
    window = FindWindowA(nullptr, argv[1]);
    if (!window) Sleep(100);
  }
  if (!window) {
    std::fprintf(stderr, "wm_null_ping: no window %s\n", argv[1]);
    return 1;
  }
  long sent = 0, answered = 0;
  double longest = 0;
  double due = nowMs();
  while (GetFileAttributesA(argv[3]) == INVALID_FILE_ATTRIBUTES) {
    const double begun = nowMs();
    DWORD_PTR result = 0;
    const LRESULT ok =
        SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result);
    const double waited = nowMs() - begun;
    ++sent;
    if (ok) ++answered;
    longest = std::max(longest, waited);
    due += interval;
    const double left = due - nowMs();
    if (left > 0) Sleep(static_cast<DWORD>(left));
  }
  std::printf("pings %ld answered %ld longest_ms %.1f\n", sent, answered,
              longest);
  return 0;
}
