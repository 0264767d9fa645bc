#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <memory>
#include <string_view>

#include "ui/window_design.h"

namespace quorvel::ui {

// An indexed array of controls, named "Check1(0)" and so on.
template <typename T, std::size_t N>
class ControlArray {
 public:
  // Every element joins window, in index order.
  ControlArray(WindowModel& window, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
      items_[i] =
          std::make_unique<T>(window, elementName(name, static_cast<int>(i)));
    }
  }

  T& operator[](int index) {
    assert(index >= 0 && static_cast<std::size_t>(index) < N);
    return *items_[static_cast<std::size_t>(index)];
  }
  const T& operator[](int index) const {
    assert(index >= 0 && static_cast<std::size_t>(index) < N);
    return *items_[static_cast<std::size_t>(index)];
  }
  static constexpr int size() { return static_cast<int>(N); }

 private:
  std::array<std::unique_ptr<T>, N> items_;
};

}  // namespace quorvel::ui
