#include "ui/measured_tips.h"

#include <unordered_map>

#include "ui/choices.h"
#include "ui/form1.h"
#include "ui/map_size_text.h"
#include "ui/window_design.h"

namespace quorvel::ui {

namespace {

const std::string& designedTip(const Control& control) {
  static const auto tips = [] {
    std::unordered_map<std::string, std::string> byName;
    for (const ControlDesign& d : form1Design().controls) {
      byName[d.name] = d.tooltip;
    }
    return byName;
  }();
  return tips.at(control.name());
}

// The designed tooltip, with line on a line of its own when there is one.
void tipWith(Control& control, std::string_view line) {
  std::string tip = designedTip(control);
  if (!line.empty()) {
    if (!tip.empty()) tip += '\n';
    tip += line;
  }
  control.setTooltip(std::move(tip));
}

}  // namespace

std::string freedLine(std::uint64_t bytes) {
  return "勾选可释放约" + mapSizeText(bytes);
}

std::string tickedLine(std::uint64_t bytes) {
  return "按当前勾选约可释放" + mapSizeText(bytes);
}

void Form1::setMeasuredFiles(std::optional<MeasuredFiles> files) {
  measuredFiles_ = std::move(files);
  showMeasuredTips();
}

void Form1::showMeasuredTips() {
  // Nothing measured and nothing shown: every tooltip is as designed.
  if (!measuredFiles_ && !measuredTipsShown_) return;
  measuredTipsShown_ = measuredFiles_.has_value();
  for (const Choice& choice : movingChoices(*this)) {
    const auto bytes = bytesFreedBy(*this, choice);
    tipWith(*choice.box,
            bytes && choice.box->enabled() ? freedLine(*bytes) : "");
  }
  tipWith(Check7, measuredFiles_ ? kCopiesLine : "");
  const auto ticked = bytesFreedByTicks(*this);
  tipWith(Command2, ticked ? tickedLine(*ticked) : "");
}

}  // namespace quorvel::ui
