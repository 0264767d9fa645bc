#pragma once

#include <string_view>

namespace quorvel::survey {

inline constexpr std::string_view kBrowsePrompt = "请选择一个目录.";
inline constexpr std::string_view kCancelled = "你取消了选择目录..";
inline constexpr std::string_view kNotInstallDirectory =
    "请正确选择凯立德的安装目录！";
inline constexpr std::string_view kRootDirectory =
    "本工具不支持地图文件在根目录的方式！请建立一个目录将地图文件放置其中，"
    "再运行本工具！";
// Failures of the card itself: a marker that can no longer be read, a
// directory that went away after it was chosen.
inline constexpr std::string_view kMarkerDateUnreadable =
    "无法读取NaviOne."
    "dll的修改日期！请检查存储卡是否连接正常，再重新选择凯立德的"
    "安装目录！";
inline constexpr std::string_view kDirectoryUnreadable =
    "无法读取地图目录！请检查存储卡是否连接正常，再重新选择凯立德的安装目录！";
// Not the card: another program holds the directory without sharing it.
inline constexpr std::string_view kDirectoryInUse =
    "无法读取地图目录：它正被其他程序使用！请关闭使用它的程序，再重新选择凯立德"
    "的安装目录！";

}  // namespace quorvel::survey
