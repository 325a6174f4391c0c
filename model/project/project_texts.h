/*
 * Fixed message fragments and file names for the project commands, as OwnText constants. Callers
 * build one output line by joining them with paths, names and numbers, so many come as
 * before/after pairs around an inserted value.
 */
#pragma once
// The project commands' own texts (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::project::text {

inline constexpr OwnText kProjectExists = "选定目录下工程已经存在！！！";
inline constexpr OwnText kSaveAsFolderTitle = "请选择目录：";
// Pairs with kSaveAsExistsSuffix around an inserted value.
inline constexpr OwnText kSaveAsExistsPrefix = "选定目录下存在同工程名";
inline constexpr OwnText kSaveAsExistsSuffix = "的文件夹!!!";
inline constexpr OwnText kSaveAsFailed = "另存为失败！！！";
inline constexpr OwnText kSaveAsDonePrefix = "成功另存为工程到目录";
inline constexpr OwnText kSaveAsIntoItself = "不能把工程另存到工程自己的文件夹里！！！";
inline constexpr OwnText kRefreshMissingWindow = "Error:UpDateVar";
// File and folder names, not messages; "window" is also spelled out as the folder of the window
// staged-file kind in staged_commit.cpp.
inline constexpr OwnText kFirstScreen = "win0.drw";
inline constexpr OwnText kProjectExtension = ".hmi";
inline constexpr OwnText kWindowFolder = "window";

inline constexpr OwnText kCannotCreateFolder = "无法创建文件夹：";
inline constexpr OwnText kCannotCopyFile = "无法复制文件：";
inline constexpr OwnText kCannotReadFile = "无法读取文件：";
// After "<path>: ", copying onto a file that is there.
inline constexpr OwnText kFileExists = "文件已存在";
// + the file name, which would lead outside its folder.
inline constexpr OwnText kBadFileName = "文件名无效：";
inline constexpr OwnText kRecentProjectGone = "工程文件不存在，已从最近文件列表中删除：";
inline constexpr OwnText kNameNotGbk = "名字含有GBK不能表示的字符：";
inline constexpr OwnText kWindowNotFixed = "窗口文件没有更新变量编号，它的变量引用可能已经错位：";
// Pairs with kWindowReboundAfter around a window's name.
inline constexpr OwnText kWindowReboundBefore = "窗口“";
inline constexpr OwnText kWindowReboundAfter = "”的变量编号与工程的变量表不一致，已按变量名重新关联";
inline constexpr OwnText kVarsGone = "；工程中已没有这些变量，它们的引用已解除：";
// Pairs with kVarRowSuffix around a row number.
inline constexpr OwnText kVarRowPrefix = "第";
inline constexpr OwnText kVarRowSuffix = "行变量";
inline constexpr OwnText kNoProjectOpen = "没有打开的工程";
inline constexpr OwnText kVarTableUnchanged = "，变量表没有改动";
// "工程文件夹<folder>正被另一个运行中的程序打开（进程号<pid> <program>），..."
inline constexpr OwnText kProjectHeldBefore = "工程文件夹";
// Joined in the order the comment above shows, with the folder, process number and program
// inserted between.
inline constexpr OwnText kProjectHeldBy = "正被另一个运行中的程序打开";
inline constexpr OwnText kProjectHeldPid = "（进程号";
inline constexpr OwnText kProjectHeldPidEnd = "）";
inline constexpr OwnText kProjectHeldAfter =
    "，两边保存会互相覆盖，所以这里不能打开它。请先在那个程序中关闭这个工程（或退出那个程序），再在这里打开。";
// "无法锁定工程文件夹<path>：<reason>。工程照常打开，..."
inline constexpr OwnText kProjectNotLockedBefore = "无法锁定工程文件夹";
// Separates the folder path from the reason.
inline constexpr OwnText kProjectNotLockedReason = "：";
inline constexpr OwnText kProjectNotLockedAfter = "。工程照常打开，但另一个运行中的程序也能打开它，两边保存会互相覆盖";
// "HMI变量“<name>”的地址<address>（<type>）超出64K字节的变量内存，该变量按缺失处理，引用它的控件不再绑定"
inline constexpr OwnText kVarOutsideBankBefore = "HMI变量“";
inline constexpr OwnText kVarOutsideBankAddress = "”的地址";
inline constexpr OwnText kVarOutsideBankType = "（";
inline constexpr OwnText kVarOutsideBankAfter = "）超出64K字节的变量内存，该变量按缺失处理，引用它的控件不再绑定";

// A commit of several files cut short, met at the next open.
inline constexpr OwnText kSaveFileBefore = "保存文件“";
inline constexpr OwnText kSaveFileAfter = "”失败：";
// Opens the finished, undone and later-table lines in staged_commit.cpp; the edit's name from
// CommitEdits comes next, then kCommitFinished, kCommitUndone or kCommitLaterTable.
inline constexpr OwnText kCommitBefore = "上次“";
inline constexpr OwnText kCommitFinished = "”被中断；工程文件已保存修改后的变量表，其余文件已随之完成：";
// Takes the place of the file list when a finished commit names no files and no headers were
// rewritten.
inline constexpr OwnText kCommitNoneLeft = "没有剩下的文件";
inline constexpr OwnText kCommitUndone = "”被中断；工程文件没有保存修改后的变量表，已撤销，各文件保持修改前的内容";
// Followed by the journal's file name.
inline constexpr OwnText kCommitJournalBad = "工程的修改记录无效，已删除，没有按它改动任何文件：";
// Followed by the staged file's name, after that staged file has been removed.
inline constexpr OwnText kCommitStagedBad = "待替换的文件无效，已删除，它没有随修改更新：";
inline constexpr OwnText kCommitNotStageable = "这个文件不能随工程的修改一起替换：";
// Followed by the number of files in the journal.
inline constexpr OwnText kCommitTooLarge = "修改涉及的文件太多，无法记录，没有改动任何文件。文件数：";
// Followed by the file name, a space and the move's error.
inline constexpr OwnText kCommitMoveFailed = "文件无法替换，将在下次打开工程时完成：";
// Follows kCommitBefore and the edit name when the project file holds a table other than the
// journal's.
inline constexpr OwnText kCommitLaterTable = "”的文件已随之完成，工程文件其后又保存了另一个变量表";
// Followed by the header names joined with kListSeparator, only when the headers were written.
inline constexpr OwnText kCommitHeadersRedone = "；头文件已按它重写：";
inline constexpr OwnText kCommitHeadersLeft = "头文件没有随修改更新，将在下次打开工程时重写：";
// Output names for the CommitEdits keys delete, clear, move, paste, modify, import and adjust, in
// that order.
inline constexpr OwnText kEditDelete = "删除变量";
inline constexpr OwnText kEditClear = "清空变量";
inline constexpr OwnText kEditMove = "移动变量";
inline constexpr OwnText kEditPaste = "粘贴插入变量";
inline constexpr OwnText kEditModify = "修改变量";
inline constexpr OwnText kEditImport = "导入HMI变量备份";
inline constexpr OwnText kEditAdjust = "地址调整";

inline constexpr OwnText kResolutionNotPositive = "分辨率的宽度和高度必须大于0";
inline constexpr OwnText kProjectNameNotGbk = "工程文件名含有GBK不能表示的字符，不能打开";
// Before the reason a variable header file could not be written.
inline constexpr OwnText kCannotWriteHeader = "无法写入头文件：";
// "打开文件“<file>”失败：工程分辨率<w>X<h>超出范围<min>..<max>", after the document's own open failure.
inline constexpr OwnText kResolution = "工程分辨率";
// ProjectResolutionRefusal puts it between "<w>X<h>" and the "min..max" bounds.
inline constexpr OwnText kOutOfRange = "超出范围";
// Between the names a line lists.
inline constexpr OwnText kListSeparator = "、";

} // namespace qv::project::text
