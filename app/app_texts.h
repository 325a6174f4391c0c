#pragma once
// The editor window's own texts: its boxes, status lines and refusals (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::app::text {

// Starting the program.
inline constexpr OwnText kAlreadyRunning = "Quorvane.exe尚未关闭，不可重新启动!!!";
inline constexpr OwnText kNoImagesFolder = "找不到系统文件夹images";

// The status bar.
inline constexpr OwnText kIdle = "就绪";
// "X:<x>，Y<y> "
inline constexpr OwnText kCursorX = "X:";
inline constexpr OwnText kCursorY = "，Y";
inline constexpr OwnText kCursorEnd = " ";
inline constexpr OwnText kBusyCannotQuit = "正在编译或下载，不能退出：请等它结束，或先选“硬件 > 中止编译和下载”";

// The project's boxes.
inline constexpr OwnText kProjectNameNotGbk = "工程名称含有GBK不能表示的字符";
inline constexpr OwnText kWindowNameNotGbk = "名字中含有GBK不能表示的字符!";
inline constexpr OwnText kAskSaveProject = "工程已被修改，是否要保存？";
// "将改动保存到 <file>？"
inline constexpr OwnText kAskSaveDocumentBefore = "将改动保存到 ";
inline constexpr OwnText kAskSaveDocumentAfter = "？";
inline constexpr OwnText kNoProjectToCompile = "没有打开的工程，不能编译";

// "无法使用图片“<file>”：<why>"
inline constexpr OwnText kPictureRefusedBefore = "无法使用图片“";
inline constexpr OwnText kPictureRefusedAfter = "”：";
inline constexpr OwnText kNoCalculator = "找不到计算器程序";
inline constexpr OwnText kBitmapNotSaved = "保存位图失败：";

// Pasting: the box's head, then why the clipboard's bytes were refused.
inline constexpr OwnText kPasteFailed = "粘贴失败：";
inline constexpr OwnText kClipboardBadEnd = "剪贴板数据的结尾不对";
inline constexpr OwnText kClipboardBadVarIndex = "剪贴板数据含有错误的变量序号";
inline constexpr OwnText kClipboardTrailingBytes = "剪贴板数据的结尾有多余的字节";
inline constexpr OwnText kClipboardTooManyObjects = "剪贴板上的对象太多";
inline constexpr OwnText kClipboardUnpastable = "剪贴板数据含有不能粘贴的对象";

} // namespace qv::app::text
