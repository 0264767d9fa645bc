// Paths as Windows takes them exactly. Win32 rewrites a plain path before
// use: it strips a trailing dot or space from each level, so C:\卡\NaviOne.
// would name C:\卡\NaviOne, and reads a bare E: as the current directory on
// drive E:. The \\?\ form is taken as given (and lifts MAX_PATH), so every
// path this layer hands to Windows is built in it.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::platform {

// The \\?\ form of a UTF-8 path (\\?\C:\…, \\?\UNC\server\share\…), made
// absolute and lexically clean first; a bare drive "E:" is that drive's root.
// Empty when the path cannot be named exactly: relative to a drive's own
// current directory ("E:NaviOne"), or with a level Windows cannot hold (a
// character no Windows name may have).
std::wstring systemPath(std::string_view path);

// dir\name for a path in the \\?\ form, a root's own separator not doubled.
std::wstring below(std::wstring_view dir, std::wstring_view name);

class LookupFailures;

// dir\relative in the \\?\ form, with no level inside dir a reparse point;
// empty if one is, or if a level cannot be reached exactly. A level that
// could not be looked at is noted in failures, if given.
std::wstring inside(std::string_view dir, std::string_view relative,
                    LookupFailures* failures = nullptr);

// A path in the \\?\ form as the user writes it: C:\…, \\server\share\…
std::wstring plainForm(std::wstring_view exact);

// Whether one level of a relative name can be reached exactly: not empty,
// not "." or "..", no character a Windows name may not have.
bool isExactLevel(std::wstring_view level);

// The root of a path in the \\?\ form: \\?\C:\, \\?\UNC\server\share\ or
// \\?\Volume{…}\; empty for any other path.
std::wstring volumeRootOf(std::wstring_view path);

}  // namespace quorvel::platform
