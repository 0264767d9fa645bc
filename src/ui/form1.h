#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/provinces.h"
#include "platform/desktop_services.h"
#include "platform/file_system.h"
#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form2.h"
#include "ui/program_name.h"
#include "ui/window_model.h"

namespace quorvel::ui {

// The program's name: the title of every message it shows.
inline constexpr std::string_view kProgramName = QUORVEL_PROGRAM_NAME;

// Why a run started now leaves a file a choice names where it is.
enum class Stays {
  No,
  NameTaken,    // the backup holds its name, in some letter case
  OtherVolume,  // it lies on another file system than the backup
  Unmovable,    // the backup's directory for it is no directory a move enters
};

// What a survey measured of a file a choice may move.
struct MeasuredFile {
  std::uint64_t bytes = 0;
  Stays stays = Stays::No;
};

// Each file a choice may move that is there, by the name the run spells it
// with, as a survey measured it.
using MeasuredFiles = std::map<std::string, MeasuredFile>;

// The main window's model: every control under its own name, the window's
// outer height, and the window's own routines (start-up and reset, the row
// operations, the selection rules, the links). The survey and the run are
// attached to Command1 and Command2 from outside.
class Form1 : public WindowModel {
 public:
  Form1(platform::DesktopServices& desktop, platform::FileSystem& fs,
        HelpWindow& help);

  // Each control under its design name, with what it is in the window. The
  // selection rules (selection_rules.cpp) tie boxes together; the survey
  // (src/survey/) captions, enables and selects what the card holds.

  // Frame1's province rows, by ProvinceIndex; the survey's inventory enables
  // and captions them. Ticking one ticks its Check4 row while Check16 is
  // ticked (the sync rule).
  ControlArray<CheckBox, 32> Check1{*this, "Check1"};
  // Frame2's real-scene rows, one per resolution: "分辨率" until the survey
  // names the resolutions the card holds.
  ControlArray<CheckBox, 8> Check2{*this, "Check2"};
  // Frame3's city transit rows, by ProvinceIndex, seen in the tall window.
  ControlArray<CheckBox, 32> Check4{*this, "Check4"};

  CheckBox Check3{*this, "Check3"};  // association file; survey enables it
  CheckBox Check5{*this, "Check5"};  // "全选" of Frame3: every transit row
  CheckBox Check6{*this, "Check6"};  // speed-camera file; survey enables it
  CheckBox Check7{*this, "Check7"};  // "常用地址备份": copy the address book
  // Danger-road and small-road files: enabled not by the survey's inventory
  // but by Option2, which the survey selects for an HD card (selection rules).
  CheckBox Check8{*this, "Check8"};  // danger-road files (危险路段预警)
  CheckBox Check9{*this, "Check9"};  // small-road files (小路显示文件)
  // Frame1's region boxes under the province rows, one per RegionBox
  // (regionBox()): each ticks or unticks its region's provinces.
  CheckBox Check10{*this, "Check10"};  // 华北地区
  CheckBox Check11{*this, "Check11"};  // 东北地区
  CheckBox Check12{*this, "Check12"};  // 华东地区
  CheckBox Check13{*this, "Check13"};  // 华南地区
  CheckBox Check14{*this, "Check14"};  // 西南地区
  CheckBox Check15{*this, "Check15"};  // 西北地区
  // "同步公交信息", last cell of Frame1: keeps transit rows with province
  // rows; unticked, the window grows tall to show Frame3.
  CheckBox Check16{*this, "Check16"};
  CheckBox Check17{*this, "Check17"};  // 其它地区
  CheckBox Check18{*this, "Check18"};  // "全选" of Frame1: every province
  CheckBox Check19{*this, "Check19"};  // 华中地区
  // "当前目录": survey the program's own directory instead of asking;
  // enabled at start-up only where that directory holds the marker file.
  CheckBox Check20{*this, "Check20"};

  // Frame4's editions, selected by the survey from the marker's date and
  // the RES_ probe (survey/validation.cpp).
  OptionButton Option1{*this, "Option1"};  // 普清 (SD)
  OptionButton Option2{*this, "Option2"};  // 高清 (HD): enables Check8, Check9
  OptionButton Option3{*this, "Option3"};  // before September 2011

  Label Label1{*this, "Label1"};  // top line: the backup directory's name
  Label Label2{*this, "Label2"};  // home-page link at the foot of Frame3
  Label Label3{*this, "Label3"};  // MapDir after "地图位置：", on one line
  Label Label4{*this, "Label4"};  // "地图位置：", Label3's caption
  Label Label5{*this, "Label5"};  // Frame2's note under the real-scene rows
  Label Label6{*this, "Label6"};  // BackupDir, never visible
  Label Label7{*this, "Label7"};  // Frame4's heading over Option1 and Option2

  Label Label8{*this, "Label8"};  // edition and size, written by the survey
  Label Label9{*this, "Label9"};  // banner, inside Picture1

  Button Command1{*this, "Command1"};  // survey: "选择凯立德所在目录"
  Button Command2{*this, "Command2"};  // run: "执 行 减 肥"
  Button Command3{*this, "Command3"};  // help: opens Form2
  Button Command4{*this, "Command4"};  // exit

  TextBox Text1{*this, "Text1"};  // top line: the users' group notice
  TextBox Text2{*this, "Text2"};  // hidden; the run writes the home page here
  Frame Frame1{*this, "Frame1"};  // province maps, region boxes, sync box
  Frame Frame2{*this, "Frame2"};  // real-scene images
  Frame Frame3{*this, "Frame3"};  // city transit, seen in the tall window
  Frame Frame4{*this, "Frame4"};  // edition and side files
  Picture Picture1{*this, "Picture1"};  // banner strip across the top
  Line Line1{*this, "Line1"};           // Frame1: above the region boxes
  Line Line2{*this, "Line2"};           // Frame4: under the edition options

  // The loop index shared by the select-all rule, the inventory and the run.
  std::int16_t provinceCounter = 0;

  // The directory the last accepted survey took stock of and the one above
  // it, held open until the run or the next reset, which a run must find
  // again under MapDir. Held, their identities last on FAT and exFAT too.
  std::unique_ptr<platform::HeldDirectory> surveyedDirectory;
  std::unique_ptr<platform::HeldDirectory> surveyedParent;

  // What the last survey measured of the files the choices may move: empty
  // before a survey, after the reset and after a run. Setting it shows or
  // takes away the measured tooltips.
  const std::optional<MeasuredFiles>& measuredFiles() const {
    return measuredFiles_;
  }
  void setMeasuredFiles(std::optional<MeasuredFiles> files);
  // Brings the tooltips up to date with the measured files, the ticks, the
  // edition and the enabled rows: each enabled choice says what ticking it
  // frees, the run button what the current ticks free.
  void showMeasuredTips();

  // MapDir and BackupDir: the captions of Label3 and the hidden Label6,
  // read back from there by every step.
  const std::string& mapDir() const { return Label3.caption(); }
  const std::string& backupDir() const { return Label6.caption(); }

  // Outer height in twips, title bar and borders included.
  int outerHeight() const { return outerHeight_; }
  void setOuterHeight(int twips);

  // Start-up and reset.
  void Form_Load();
  // The platform closed the window.
  void Form_Unload();
  void Command4_Click();

  void Chk1_On(std::int16_t index, const std::string& text);
  void Chk1_Off(std::int16_t index, const std::string& text);
  void Chk4_On(std::int16_t index, const std::string& text);
  void Chk4_Off(std::int16_t index, const std::string& text);
  // Every real-scene row back to "分辨率" and disabled, ticks kept.
  void resetResolutionRows();

  // A modal message with one OK button, titled with the program's name.
  void tell(std::string_view text, platform::MessageIcon icon);

  CheckBox& regionBox(catalogue::RegionBox box);

  // Told of every change of the height.
  void setHeightObserver(std::function<void()> observer) {
    heightObserver_ = std::move(observer);
  }

  platform::DesktopServices& desktop() { return desktop_; }
  platform::FileSystem& fileSystem() { return fs_; }

 private:
  void installSelectionRules();
  void installLinks();
  // Chk1_On and the like: enables or disables one row and captions it with
  // text unless text is empty; a disabled row loses its caption first.
  static void setRow(CheckBox& row, bool enabled, const std::string& text);

  platform::DesktopServices& desktop_;
  platform::FileSystem& fs_;
  HelpWindow& help_;
  OptionGroup editions_;
  std::function<void()> heightObserver_;
  int outerHeight_ = 0;
  std::optional<MeasuredFiles> measuredFiles_;
  bool measuredTipsShown_ = false;
};

// The banner text that start-up puts into Label9.
std::string bannerText();

}  // namespace quorvel::ui
