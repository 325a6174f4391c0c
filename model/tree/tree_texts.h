#pragma once
// The project tree's texts of its own making (see platform/text/own_text.h). Most go around a
// window's name in quotes: the text before it, then the one after it.
#include "platform/text/own_text.h"

namespace qv::tree::text {

inline constexpr OwnText kOpenQuote = "“";
inline constexpr OwnText kCloseQuote = "”";
inline constexpr OwnText kEllipsis = "…";
// The root names its project: "工程‘<name>’", a new project without a file "工程:‘<name>’".
inline constexpr OwnText kRootNameOpen = "‘";
inline constexpr OwnText kRootNameClose = "’";
inline constexpr OwnText kScreenWord = "画面";
inline constexpr OwnText kSubWindowWord = "子窗口";
inline constexpr OwnText kSpecialSubWindow = "特殊子窗口";

inline constexpr OwnText kCannotOpenWindowFile = "不能打开窗口文件";
inline constexpr OwnText kFileInWindowFolder = "工程的window目录中已有文件";
inline constexpr OwnText kChooseAnotherName = ",请换一个名字";
inline constexpr OwnText kExists = "已存在!!!";
inline constexpr OwnText kNameNotGbk = "文件名含有GBK不能表示的字符，不能导入";
inline constexpr OwnText kPleaseChoose = "请选择";
inline constexpr OwnText kFileWord = "文件";
inline constexpr OwnText kCannotImport = "不能导入";
inline constexpr OwnText kCannotImportTail = ",不能导入";
inline constexpr OwnText kImportFailed = "导入失败";
inline constexpr OwnText kSpecialFileMissing = "找不到特殊子窗口文件";
inline constexpr OwnText kReasonColon = "：";
inline constexpr OwnText kSpecialNotImported = ",未导入该特殊子窗口";
// "禁止修改<name>的名字", "禁止删除<name>".
inline constexpr OwnText kRenameForbidden = "禁止修改<";
inline constexpr OwnText kRenameForbiddenTail = ">的名字";
inline constexpr OwnText kDeleteForbidden = "禁止删除<";
inline constexpr OwnText kDeleteForbiddenTail = ">";
inline constexpr OwnText kExistsRenameFailed = "已存在,修改名字失败";
inline constexpr OwnText kNotAFileNameRenameFailed = "不能作为文件名,修改名字失败";
inline constexpr OwnText kRenameFailedTail = ",修改名字失败";
inline constexpr OwnText kRenameFailed = "修改名字失败：";
inline constexpr OwnText kFileNowNamed = "的文件现名为";

// Why a window's name or place is refused.
inline constexpr OwnText kNameEmpty = "名字不能为空!";
inline constexpr OwnText kNameHasSeparator = "名字中不能含有“\\”、“/”或“:”!";
inline constexpr OwnText kNameHasDotDot = "名字中不能含有“..”!";
inline constexpr OwnText kNameHasControl = "名字中不能含有控制字符!";
inline constexpr OwnText kNameTooLong = "名字太长!最多可用83个汉字或250个字母、数字";
inline constexpr OwnText kSubWindowEmpty = "子窗口宽度和高度必须大于0";
inline constexpr OwnText kSubWindowTooWide = "子窗口宽度超出显示器显示范围";
inline constexpr OwnText kSubWindowTooHigh = "子窗口高度超出显示器显示范围";

} // namespace qv::tree::text
