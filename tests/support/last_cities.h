#pragma once

namespace quorvel::testing {

// The last transit city of each province with transit data (all but
// 香港/澳门), by ProvinceIndex: the caption a transit row ends with after a
// run. Written out by hand, not read from the catalogue it checks.
inline constexpr const char* kLastCities[31] = {
    "北京", "天津", "上海", "重庆", "衡水", "运城", "鄂尔多斯", "朝阳",
    "延边", "大庆", "宿迁", "丽水", "六安", "龙岩", "赣州",     "聊城",
    "济源", "襄樊", "娄底", "揭阳", "北海", "三亚", "绵阳",     "贵阳",
    "昆明", "拉萨", "安康", "兰州", "西宁", "银川", "乌鲁木齐"};

}  // namespace quorvel::testing
