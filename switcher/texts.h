// The program's constant texts, GBK bytes as the program shows and uses them.
#pragma once

namespace switcher {

inline constexpr char kEmptyText[] = "";

// Key and value name, split at the last backslash by the registry command.
inline constexpr char kInstallPathValue[] = "Software\\Tencent\\LOL\\InstallPath";

inline constexpr char kArchiveSuffix[] = "\\Game\\vosqenta.zip";
inline constexpr char kListSuffix[] = "\\Game\\ClientZips.txt";

// 系统提示
inline constexpr char kEmptyPathTitle[] = "\xCF\xB5\xCD\xB3\xCC\xE1\xCA\xBE";
// 英雄联盟加载失败 请运行或登陆一次英雄联盟再次打开即可！
inline constexpr char kEmptyPathMessage[] =
    "\xD3\xA2\xD0\xDB\xC1\xAA\xC3\xCB\xBC\xD3\xD4\xD8\xCA\xA7\xB0\xDC \xC7\xEB\xD4\xCB\xD0\xD0"
    "\xBB\xF2\xB5\xC7\xC2\xBD\xD2\xBB\xB4\xCE\xD3\xA2\xD0\xDB\xC1\xAA\xC3\xCB\xD4\xD9\xB4\xCE"
    "\xB4\xF2\xBF\xAA\xBC\xB4\xBF\xC9\xA3\xA1";
// Tarnoviq提示 :
inline constexpr char kClosingTitle[] = "Tarnoviq\xCC\xE1\xCA\xBE :";
// 老界面恢复完成、、
inline constexpr char kOldInterfaceDone[] =
    "\xC0\xCF\xBD\xE7\xC3\xE6\xBB\xD6\xB8\xB4\xCD\xEA\xB3\xC9\xA1\xA2\xA1\xA2";
// 官方界面恢复完成、、
inline constexpr char kStockInterfaceDone[] =
    "\xB9\xD9\xB7\xBD\xBD\xE7\xC3\xE6\xBB\xD6\xB8\xB4\xCD\xEA\xB3\xC9\xA1\xA2\xA1\xA2";

// The Game folder under the install folder, for the one check before any file is touched.
inline constexpr char kGameFolderSuffix[] = "\\Game";

// Heads of the closing text when a step did not reach its goal; each failed step follows on
// lines of its own: what it was about (a file or the Game folder) and Windows' reason.
// 老界面恢复失败：
inline constexpr char kOldInterfaceFailed[] =
    "\xC0\xCF\xBD\xE7\xC3\xE6\xBB\xD6\xB8\xB4\xCA\xA7\xB0\xDC\xA3\xBA";
// 官方界面恢复失败：
inline constexpr char kStockInterfaceFailed[] =
    "\xB9\xD9\xB7\xBD\xBD\xE7\xC3\xE6\xBB\xD6\xB8\xB4\xCA\xA7\xB0\xDC\xA3\xBA";
inline constexpr char kLineBreak[] = "\r\n";

}  // namespace switcher
