/*
 * Builds the main window's design, a flat list of control rows in twips plus a separate tab order,
 * once and on first request. makeForm1 sets the window's sizes, appends the controls that sit
 * directly in the window, then fills each frame, computing the places of repeated boxes from their
 * column and row. Rows refer to their container by name, and each container is appended before its
 * contents. WindowModel::applyDesign matches the same names to controls, so a renamed row no
 * longer reaches its control.
 */
#include <array>

#include "catalogue/provinces.h"
#include "ui/home_page.h"
#include "ui/program_name.h"
#include "ui/window_design.h"

namespace quorvel::ui {
namespace {

using K = ControlKind;

// Underlined, but only where it is passed explicitly: designRow falls back to a plain FontDesign,
// not to this window font.
constexpr FontDesign kWindowDefault{.underline = true};
constexpr Rgb kBlue{0, 0, 255};

// The province map grid of Frame1: three columns of eleven cells, by
// ProvinceIndex; -1 is the sync box.
constexpr std::array<std::array<int, 11>, 3> kMapGrid{{
    {0, 1, 4, 5, 6, 7, 8, 9, 19, 20, 21},
    {2, 11, 12, 13, 15, 10, 17, 18, 14, 16, 31},
    {3, 22, 23, 24, 25, 26, 27, 28, 29, 30, -1},
}};
constexpr std::array<int, 3> kMapColumnLefts{120, 1320, 2640};
// Eight columns of four rows give places for 32 transit boxes. The index i / 4 is unchecked, so a
// larger kProvinceCount needs another column here.
constexpr std::array<int, 8> kTransitColumnLefts{240,  1200, 2280, 3480,
                                                 4680, 5880, 7080, 8280};

ControlDesign disabled(ControlDesign d) {
  d.enabled = false;
  return d;
}

ControlDesign link(ControlDesign d) {
  d.link = true;
  return d;
}

// Column and row give the place, and the cell's value gives the array index. Column 1, row 4 holds
// 15, so Check1(15) lands at left 1320, top 360 + 360 * 4 = 1800.
void addMapGrid(std::vector<ControlDesign>& out) {
  for (std::size_t column = 0; column < kMapGrid.size(); ++column) {
    for (std::size_t row = 0; row < kMapGrid[column].size(); ++row) {
      const int left = kMapColumnLefts[column];
      const int top = 360 + 360 * static_cast<int>(row);
      const int index = kMapGrid[column][row];
      if (index < 0) {
        ControlDesign sync = designRow("Check16", K::kCheckBox, "Frame1",
                                       {left, top, 1455, 255}, "同步公交信息");
        // Starts ticked, so a map row's change sets its transit row from the outset, and Form_Load
        // picks the short window height that goes with a ticked box.
        sync.value = 1;
        out.push_back(sync);
        continue;
      }
      // Index 31 gets a wider box; from left 1320 it ends at 2535, still short of the next column
      // at 2640.
      const int width = index == 31 ? 1215 : 1098;
      out.push_back(designRow(elementName("Check1", index), K::kCheckBox,
                              "Frame1", {left, top, width, 255}));
    }
  }
}

void addRegionBoxes(std::vector<ControlDesign>& out) {
  using enum catalogue::RegionBox;
  struct Cell {
    const char* name;
    catalogue::RegionBox box;
    int left, top, width;
  };
  // Each name is tied to its region here, and the numbers follow no order. The caption is looked
  // up from the region, so changing a box's region changes its text too.
  constexpr Cell cells[] = {
      {"Check10", North, 120, 4680, 1095},
      {"Check13", South, 1440, 4680, 1095},
      {"Check19", Central, 2760, 4680, 1215},
      {"Check12", East, 120, 5160, 1095},
      {"Check15", Northwest, 1440, 5160, 1095},
      {"Check14", Southwest, 2760, 5160, 1095},
      {"Check11", Northeast, 120, 5640, 1215},
      {"Check17", Other, 1440, 5640, 1095},
  };
  for (const Cell& c : cells) {
    out.push_back(designRow(c.name, K::kCheckBox, "Frame1",
                            {c.left, c.top, c.width, 255},
                            std::string(catalogue::regionCaption(c.box))));
  }
  out.push_back(designRow("Check18", K::kCheckBox, "Frame1",
                          {2760, 5640, 855, 255}, "全选"));
}

WindowDesign makeForm1() {
  WindowDesign w;
  w.name = "Form1";
  w.title = QUORVEL_WINDOW_TITLE;
  w.clientWidth = 9870;
  w.clientHeight = 9585;
  // The client height of 9585 plus 315 for title bar and borders makes exactly these 9900 twips;
  // change one and the other must follow.
  w.outerHeight = kTallHeightTwips;
  w.defaultFont = kWindowDefault;
  auto& c = w.controls;

  // Directly in the window; the frames come before what they hold.
  c.push_back(designRow("Picture1", K::kPicture, "", {0, 0, 9855, 375}));
  c.push_back(designRow("Label9", K::kLabel, "Picture1", {240, 120, 8895, 375},
                        "", "", {.bold = true}));
  c.push_back(designRow("Label1", K::kLabel, "", {240, 480, 4455, 255},
                        "减肥后的备份目录为：“Tarix地图减肥备份”"));
  c.push_back(designRow("Text1", K::kTextBox, "", {4800, 480, 4935, 270},
                        "欢迎加入本工具的用户交流群，群号见“关于及使用帮助”"));
  ControlDesign label6 = designRow(
      "Label6", K::kLabel, "", {6720, 480, 615, 255}, "", "", kWindowDefault);
  label6.visible = false;
  c.push_back(label6);
  c.push_back(designRow("Frame1", K::kFrame, "", {120, 840, 4215, 6255},
                        "选择需要删除的省/市及地区地图"));
  c.push_back(designRow("Frame2", K::kFrame, "", {4440, 840, 2295, 3735},
                        "不同分辨率的实景地图"));
  c.push_back(designRow("Frame4", K::kFrame, "", {6960, 840, 2775, 3735},
                        "凯立德版本说明"));
  c.push_back(designRow(
      "Command1", K::kButton, "", {4440, 4680, 2295, 615}, "选择凯立德所在目录",
      "tips: "
      "凯立德目录的判断依据以“NaviOne.dll”为准，如提示版本错误请"
      "自行做相应处理！"));
  c.push_back(designRow("Command2", K::kButton, "", {6960, 4680, 2775, 615},
                        "执 行 减 肥", "tips: 工具对部分小文件未做减肥处理；"));
  c.push_back(designRow("Check20", K::kCheckBox, "", {9000, 5400, 735, 495},
                        "当前目录"));
  c.push_back(
      designRow("Label4", K::kLabel, "", {4560, 5520, 975, 255}, "地图位置："));
  ControlDesign label3 =
      link(designRow("Label3", K::kLabel, "", {5520, 5520, 3495, 255}, "", "",
                     {.points = 10.5, .bold = true, .underline = true}));
  label3.pathOnOneLine = true;  // MapDir
  c.push_back(label3);
  ControlDesign label8 =
      link(designRow("Label8", K::kLabel, "", {4560, 6000, 5055, 255},
                     "凯立德可能的版本信息"));
  label8.foreColor = kBlue;
  c.push_back(label8);
  c.push_back(designRow("Command3", K::kButton, "", {4440, 6360, 2295, 735},
                        "关于及使用帮助",
                        "tips：程序运行时的360提示，自己判断！"));
  c.push_back(designRow("Command4", K::kButton, "", {6960, 6360, 2775, 735},
                        "退   出", "tips: 使用愉快，快乐折腾！"));
  // The frame begins at 7320. At the short outer height of 7560 the client area ends at 7560 - 315
  // = 7245, so the whole frame lies below the window's edge; the tall height brings it into view.
  // Moving it up would break that hiding.
  c.push_back(designRow("Frame3", K::kFrame, "", {120, 7320, 9615, 2175},
                        "选择需要删除的省/市公交信息"));

  // Frame1: province map rows, the sync box, the region boxes.
  addMapGrid(c);
  c.push_back(designRow("Line1", K::kLine, "Frame1", {120, 4440, 3960, 0}));
  addRegionBoxes(c);

  // Frame2: the real-scene rows.
  for (int i = 0; i < 8; ++i) {
    // The last row has top 360 + 360 * 7 = 2880 and ends at 3135, above Label5 at 3240. The rows
    // start disabled, with a placeholder caption.
    c.push_back(
        disabled(designRow(elementName("Check2", i), K::kCheckBox, "Frame2",
                           {240, 360 + 360 * i, 1935, 255}, "分辨率")));
  }
  c.push_back(designRow("Label5", K::kLabel, "Frame2", {120, 3240, 2055, 375},
                        "选择删除不需要的实景文件，但保留路口放大显示"));

  // Frame4: edition options and side boxes.
  c.push_back(designRow("Label7", K::kLabel, "Frame4", {120, 360, 2415, 255},
                        "2621秋季版（2011/09/01后）"));
  c.push_back(designRow("Option1", K::kOptionButton, "Frame4",
                        {120, 600, 735, 255}, "普清"));
  c.push_back(designRow("Option2", K::kOptionButton, "Frame4",
                        {1320, 600, 855, 255}, "高清"));
  c.push_back(designRow("Option3", K::kOptionButton, "Frame4",
                        {120, 960, 2415, 255}, "2011年9月以前版本"));
  c.push_back(designRow("Line2", K::kLine, "Frame4", {120, 1320, 2520, 0}));
  // Disabled along with Check9 until Option2 is chosen; the rules of Option1 and Option3 disable
  // both again.
  c.push_back(disabled(
      designRow("Check8", K::kCheckBox, "Frame4", {120, 1440, 2295, 255},
                "危险路段预警(建议保留)", "2011秋季版为：96.9M")));
  c.push_back(disabled(
      designRow("Check9", K::kCheckBox, "Frame4", {120, 1800, 2535, 255},
                "小路显示文件(建议保留)", "2011秋季版约为336M")));
  c.push_back(designRow("Check6", K::kCheckBox, "Frame4",
                        {120, 2160, 2415, 375}, "删除电子眼文件(DSA用户)",
                        "2011秋季版高清约为8.7M,普清约为4.8M"));
  c.push_back(disabled(designRow("Check3", K::kCheckBox, "Frame4",
                                 {120, 2520, 2295, 735},
                                 "删除联想文件(存储卡为2G的，可以删除此文件)",
                                 "输入法的联想文件大约165M")));
  c.push_back(designRow("Check7", K::kCheckBox, "Frame4",
                        {120, 3240, 2295, 375}, "常用地址备份",
                        "地图中的地址薄的常用地址"));

  // Frame3: the transit rows run down the columns in ProvinceIndex order.
  for (int i = 0; i < catalogue::kProvinceCount; ++i) {
    // Fills each column downwards before moving right: i = 13 gives column 3, left 3480, and row
    // 1, top 600. The captions come from Form_Load.
    c.push_back(designRow(elementName("Check4", i), K::kCheckBox, "Frame3",
                          {kTransitColumnLefts[static_cast<std::size_t>(i / 4)],
                           240 + 360 * (i % 4), 1099, 375}));
  }
  c.push_back(
      link(designRow("Label2", K::kLabel, "Frame3", {240, 1800, 3015, 255},
                     std::string(kHomePage), "", kWindowDefault)));
  ControlDesign text2 =
      designRow("Text2", K::kTextBox, "Frame3", {7080, 1680, 615, 270});
  text2.visible = false;
  c.push_back(text2);
  c.push_back(designRow("Check5", K::kCheckBox, "Frame3",
                        {8040, 1680, 1335, 375}, "全选"));

  // Keyboard focus: map rows, the two main buttons, real-scene rows, exit,
  // transit rows; then the rest, roughly as the eye reads the window.
  auto& tab = w.tabOrder;
  // Focus follows the index, not the grid: after Check1(1) it jumps from the first column to
  // Check1(2) at the top of the second.
  for (int i = 0; i < catalogue::kProvinceCount; ++i)
    tab.push_back(elementName("Check1", i));
  tab.insert(tab.end(), {"Command1", "Command2"});
  for (int i = 0; i < 8; ++i) tab.push_back(elementName("Check2", i));
  tab.push_back("Command4");
  for (int i = 0; i < catalogue::kProvinceCount; ++i)
    tab.push_back(elementName("Check4", i));
  tab.push_back("Check5");
  // Text2, which is hidden, is not listed, and neither are the labels, frames, lines and picture.
  tab.insert(tab.end(),
             {"Option1", "Option2",  "Option3", "Check8",  "Check9",  "Check6",
              "Check3",  "Check7",   "Check10", "Check13", "Check19", "Check12",
              "Check15", "Check14",  "Check11", "Check17", "Check18", "Check16",
              "Check20", "Command3", "Text1"});
  return w;
}

}  // namespace

// The local static is built on the first call, and the returned reference stays valid until the
// program's static objects are destroyed.
const WindowDesign& form1Design() {
  static const WindowDesign design = makeForm1();
  return design;
}

}  // namespace quorvel::ui
