#include "ui/form1.h"
#include "ui/window_design.h"

namespace quorvel::ui {

void Form1::installSelectionRules() {
  // Sync rule: looks only at the sync box, never at the row's new value.
  for (int i = 0; i < Check1.size(); ++i) {
    Check1[i].setRule([this, i] {
      if (Check16.ticked()) Check4[i].setValue(1);
      showMeasuredTips();
    });
  }

  for (catalogue::RegionBox box : catalogue::kRegionBoxes) {
    regionBox(box).setRule([this, box] {
      const int v = regionBox(box).ticked() ? 1 : 0;
      for (std::int16_t index : catalogue::regionMembers(box)) {
        Check1[index].setValue(v);
      }
    });
  }

  Check18.setRule([this] {
    const int v = Check18.ticked() ? 1 : 0;
    for (provinceCounter = 0; provinceCounter < catalogue::kProvinceCount;
         ++provinceCounter) {
      Check1[provinceCounter].setValue(v);
    }
    for (catalogue::RegionBox box : catalogue::kRegionBoxes) {
      regionBox(box).setValue(v);
    }
  });

  Check5.setRule([this] {
    const int v = Check5.ticked() ? 1 : 0;
    for (int i = 0; i < Check4.size(); ++i) Check4[i].setValue(v);
  });

  // The sync box also decides what ticking a map row brings along.
  Check16.setRule([this] {
    setOuterHeight(Check16.ticked() ? kShortHeightTwips : kTallHeightTwips);
    showMeasuredTips();
  });

  // The boxes without a rule of their own: a tick changes only what the
  // run button says the ticks free. The region and select-all boxes reach
  // it through the rows they set.
  for (int i = 0; i < Check2.size(); ++i) {
    Check2[i].setRule([this] { showMeasuredTips(); });
  }
  for (int i = 0; i < Check4.size(); ++i) {
    Check4[i].setRule([this] { showMeasuredTips(); });
  }
  for (CheckBox* box : {&Check3, &Check6, &Check8, &Check9}) {
    box->setRule([this] { showMeasuredTips(); });
  }

  // The edition decides the camera file and whether the danger-road and
  // small-road boxes, and so their measured tooltips, are offered: 高清
  // only. The survey reaches them through the option it selects.
  Option1.setRule([this] {
    Check8.setEnabled(false);
    Check9.setEnabled(false);
    showMeasuredTips();
  });
  Option2.setRule([this] {
    Check8.setEnabled(true);
    Check9.setEnabled(true);
    showMeasuredTips();
  });
  Option3.setRule([this] {
    Check8.setEnabled(false);
    Check9.setEnabled(false);
    showMeasuredTips();
  });
}

}  // namespace quorvel::ui
