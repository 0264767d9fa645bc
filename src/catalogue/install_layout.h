#pragma once

#include <string>
#include <string_view>

// The names inside an install directory that the tool knows, spelled as each
// step uses them. Lookups ignore letter case; a moved file takes in the backup
// the spelling its step gives here. Levels of a relative name are joined with
// the platform's separator by the caller.
namespace quorvel::catalogue {

inline constexpr std::string_view kMarkerFile = "NaviOne.dll";
inline constexpr std::string_view kSdEditionPrefix = "RES_";  // the RES_* probe
inline constexpr std::string_view kEditionCutOff = "2011-09-01";

inline constexpr std::string_view kPoiDataDir = "POI_DATA";
inline constexpr std::string_view kPtDataDir = "PT_DATA";
inline constexpr std::string_view kNaviParamsDir = "NaviParamsFile";
inline constexpr std::string_view kAddressBookFile = "AddrParams.cld";

inline constexpr std::string_view kAssociationFile = "tatotblx.pak";
inline constexpr std::string_view kCameraFileSd = "NAVICMR.CLD";
inline constexpr std::string_view kCameraFileHd = "camera.cld";
inline constexpr std::string_view kSmallRoadFiles[] = {"NAVIRDEX.CLD",
                                                       "NAVIPOLY.CLD"};
inline constexpr std::string_view kDangerRoadFiles[] = {"NAVINOTI.CLD",
                                                        "NAVILID.CLD"};

inline constexpr std::string_view kBackupDirName = "Tarix地图减肥备份";

// The two files of a province as the removal names them.
inline std::string provinceMapFile(std::string_view code) {
  return "POI" + std::string(code) + ".cld";
}
inline std::string provinceRoadFile(std::string_view code) {
  return "RDCRS" + std::string(code) + ".cld";
}
// A resolution's real-scene image, the one a run moves, and its companion,
// which is only looked for.
inline std::string realSceneImageFile(std::string_view imageCode) {
  return "NAVIIMG" + std::string(imageCode) + ".CLD";
}
inline std::string realSceneCompanionFile(std::string_view imageCode) {
  return "NAVIIMG" + std::string(imageCode) + "S.CLD";
}
// A city's transit file, in PT_DATA.
inline std::string transitFile(std::string_view transitCode) {
  return std::string(transitCode) + ".cld";
}

}  // namespace quorvel::catalogue
