/*
 * Rewrites the tooltips of the main window's choices with figures from measured map files. Form1
 * keeps the measurement; setMeasuredFiles and the tick rules both lead to showMeasuredTips, which
 * makes a RunPreview from the form and the measurement and rebuilds each tooltip from its designed
 * text plus the new lines.
 */
#include "ui/measured_tips.h"

#include <unordered_map>

#include "ui/choices.h"
#include "ui/form1.h"
#include "ui/map_size_text.h"
#include "ui/window_design.h"

namespace quorvel::ui {

namespace {

// The name-to-tooltip map is built once from the design. at() throws std::out_of_range for a
// control the design does not name.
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
  // Starts from the design, not the current tooltip, so repeated calls do not pile up lines.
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

std::string stayingLine(Staying staying) {
  std::string line = "其中" + std::to_string(staying.files) + "个文件";
  switch (staying.why) {
    case Stays::NameTaken:
      line += "在备份目录中已有同名文件";
      break;
    case Stays::OtherVolume:
      line += "与备份目录不在同一分区";
      break;
    case Stays::Unmovable:
    case Stays::No:
      line += "无法移入备份目录";
      break;
  }
  return line + "，将留在原处";
}

void Form1::setMeasuredFiles(std::optional<MeasuredFiles> files) {
  measuredFiles_ = std::move(files);
  showMeasuredTips();
}

void Form1::showMeasuredTips() {
  // Nothing measured and nothing shown: every tooltip is as designed.
  if (!measuredFiles_ && !measuredTipsShown_) return;
  // Remembered so that losing the measurement restores the designed tooltips once, and later calls
  // return early.
  measuredTipsShown_ = measuredFiles_.has_value();
  if (!measuredFiles_) {
    for (const Choice& choice : movingChoices(*this)) tipWith(*choice.box, "");
    tipWith(Check7, "");
    tipWith(Command2, "");
    return;
  }
  const RunPreview preview(*this, *measuredFiles_);
  for (std::size_t i = 0; i < preview.choices().size(); ++i) {
    CheckBox& box = *preview.choices()[i].box;
    std::string lines;
    // A disabled box gets no lines and so falls back to its designed tooltip.
    if (box.enabled()) {
      lines = freedLine(preview.freedBy(i));
      if (box.ticked()) {
        for (const Staying& staying : preview.staying(i)) {
          lines += '\n' + stayingLine(staying);
        }
      }
    }
    tipWith(box, lines);
  }
  tipWith(Check7, kCopiesLine);
  tipWith(Command2, tickedLine(preview.freedByTicks()));
}

}  // namespace quorvel::ui
