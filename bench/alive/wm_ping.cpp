// Pings a window as a desktop does, with _NET_WM_PING, every INTERVAL_MS
// until SIGTERM or SIGINT, then prints how many pings went out, how many
// came back, and the longest wait for an answer in milliseconds (a ping
// still unanswered counts as waiting until the end).
//
//   wm_ping WINDOW_ID INTERVAL_MS
#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t stopping = 0;
void stop(int) { stopping = 1; }

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  auto cookie =
      xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t a = reply->atom;
  std::free(reply);
  return a;
}

double ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s WINDOW_ID INTERVAL_MS\n", argv[0]);
    return 2;
  }
  const auto window =
      static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
  const auto interval = std::chrono::milliseconds(std::atoi(argv[2]));
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "wm_ping: cannot reach the X server\n");
    return 1;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
  const xcb_window_t root = screens.data->root;
  const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS");
  const xcb_atom_t ping = atom(c, "_NET_WM_PING");
  // The answer goes to the root window, for the window manager: Qt sends it
  // to those who select the root's structure notifications.
  const uint32_t mask =
      XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);

  std::signal(SIGTERM, stop);
  std::signal(SIGINT, stop);

  std::map<uint32_t, Clock::time_point> waiting;
  uint32_t next = 1;
  long sent = 0, answered = 0;
  Clock::duration longest{};
  Clock::time_point due = Clock::now();
  while (!stopping) {
    const Clock::time_point now = Clock::now();
    if (now >= due) {
      xcb_client_message_event_t event{};
      event.response_type = XCB_CLIENT_MESSAGE;
      event.format = 32;
      event.window = window;
      event.type = protocols;
      event.data.data32[0] = ping;
      event.data.data32[1] = next;  // stands for the timestamp
      event.data.data32[2] = window;
      xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT,
                     reinterpret_cast<const char*>(&event));
      xcb_flush(c);
      waiting[next++] = now;
      ++sent;
      due += interval;
    }
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(due - now);
    poll(&fd, 1, static_cast<int>(std::max<long>(0, left.count())));
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
      if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
        auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
        if (m->type == protocols && m->data.data32[0] == ping &&
            m->data.data32[2] == window) {
          const auto found = waiting.find(m->data.data32[1]);
          if (found != waiting.end()) {
            longest = std::max(longest, Clock::now() - found->second);
            waiting.erase(found);
            ++answered;
          }
        }
      }
      std::free(e);
    }
    if (xcb_connection_has_error(c)) break;
  }
  const Clock::time_point end = Clock::now();
  for (const auto& [serial, at] : waiting) {
    longest = std::max(longest, end - at);
  }
  std::printf("pings %ld answered %ld longest_ms %.1f\n", sent, answered,
              ms(longest));
  xcb_disconnect(c);
  return 0;
}
