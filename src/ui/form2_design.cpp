/*
 * Builds the help window's design on first request and hands out the same object afterwards. The
 * rows sit directly in the window, and Form2 takes its captions and states from them each time a
 * help window is made, so nothing changed in an open window is carried back here.
 */
#include "ui/home_page.h"
#include "ui/window_design.h"

namespace quorvel::ui {
namespace {

using K = ControlKind;

WindowDesign makeForm2() {
  WindowDesign w;
  w.name = "Form2";
  w.title = "Quorvel说明";
  w.clientWidth = 5955;
  w.clientHeight = 4200;
  // This makes 4200 + 315 = 4515 twips, so the client area keeps its full height.
  w.outerHeight = 4200 + kWindowChromeTwips;
  auto& c = w.controls;
  c.push_back(designRow("Label5", K::kLabel, "", {0, 0, 3015, 255},
                        std::string(kHomePage)));
  c.push_back(designRow("Label3", K::kLabel, "", {240, 360, 5415, 375},
                        "感谢两个用户社区和所有用户一直以来的支持！", "",
                        {.points = 10.5, .bold = true}));
  c.push_back(
      designRow("Label4", K::kLabel, "", {360, 960, 5295, 615},
                "本版本的制作得到了两个社区多位朋友的帮助，在此一并致谢。", "",
                {.points = 10.5}));
  ControlDesign usage =
      designRow("Text1", K::kTextBox, "", {240, 1800, 5535, 1095},
                "Quorvel使用方法：\r\n"
                "1. 《选择凯立德所在目录》确认；\r\n"
                "2. 选择需要删除的地图文件选项；\r\n"
                "3. 《执行减肥》减肥；\r\n"
                "4. OK，完成！退出程序\r\n");
  // The text holds line breaks, so the box needs several lines.
  usage.multiLine = true;
  c.push_back(usage);
  ControlDesign groups =
      designRow("Text2", K::kTextBox, "", {240, 3000, 2655, 1095},
                "用户交流群：\r\n"
                "群一：（待公布）\r\n"
                "群二：（待公布）\r\n");
  groups.multiLine = true;
  c.push_back(groups);
  c.push_back(
      designRow("Command1", K::kButton, "", {3960, 3360, 1815, 615}, "确定"));
  // The button comes before the second text box in Tab order.
  w.tabOrder = {"Text1", "Command1", "Text2"};
  return w;
}

}  // namespace

const WindowDesign& form2Design() {
  static const WindowDesign design = makeForm2();
  return design;
}

}  // namespace quorvel::ui
