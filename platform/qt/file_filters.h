#pragma once
// Every file dialog's filter of both programs, in Qt's form: a caption, then the patterns in
// one pair of parentheses separated by spaces (a ';' would stay part of its pattern and
// match nothing). Each pattern is given in both cases: the files come from Windows, where
// matching ignores case, and the desktop's own dialog matches it exactly.
#include <QString>

namespace qv::file_filter {

inline constexpr char8_t kProject[] = u8"工程(*.hmi *.HMI)";
inline constexpr char8_t kScreen[] = u8"画面(*.drw *.DRW)";
inline constexpr char8_t kSubWindow[] = u8"子窗口(*.dlg *.DLG)";
inline constexpr char8_t kVarBackup[] = u8"HMI变量备份文件(*.bak *.BAK)";
inline constexpr char8_t kBitmap[] = u8"图片(*.bmp *.BMP)";
inline constexpr char8_t kPicture[] = u8"图片(*.jpg *.jpeg *.bmp *.gif *.wmf *.JPG *.JPEG *.BMP *.GIF *.WMF)";
inline constexpr char8_t kUserCode[] = u8"51单片机hex格式文件(*.hex *.HEX)";
// Tessolin's pictures: no WMF.
inline constexpr char8_t kToolPicture[] = u8"图片(*.jpg *.jpeg *.bmp *.gif *.JPG *.JPEG *.BMP *.GIF)";

inline constexpr const char8_t* kAll[] = {kProject, kScreen, kSubWindow, kVarBackup,
                                          kBitmap,  kPicture, kUserCode, kToolPicture};

inline QString Text(const char8_t* filter) { return QString::fromUtf8(filter); }

} // namespace qv::file_filter
