#include "ui/form1.h"
#include "ui/window_design.h"

namespace quorvel::ui {

void Form1::installSelectionRules() {
  // Sync rule: looks only at the sync box, never at the row's new value.
  for (int i = 0; i < Check1.size(); ++i) {
    Check1[i].setRule([this, i] {
      if (Check16.ticked()) Check4[i].setValue(1);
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

  Check16.setRule([this] {
    setOuterHeight(Check16.ticked() ? kShortHeightTwips : kTallHeightTwips);
  });

  // The danger-road and small-road boxes are offered for 高清 only; the
  // survey reaches them through the option it selects.
  Option1.setRule([this] {
    Check8.setEnabled(false);
    Check9.setEnabled(false);
  });
  Option2.setRule([this] {
    Check8.setEnabled(true);
    Check9.setEnabled(true);
  });
  Option3.setRule([this] {
    Check8.setEnabled(false);
    Check9.setEnabled(false);
  });
}

}  // namespace quorvel::ui
