/*
 * Keeps the 16 system variables' fixed rows in one constant table in enum order, and hands them
 * out whole or by id. The id itself is used as the index into the table.
 */
#include "model/vars/system_vars.h"

#include <array>

namespace qv {

namespace {
using enum SystemVar;
// Row i must carry SystemVar(i), because systemVarRow indexes by the enum value. Addresses follow
// the widths: the unsigned short year takes 2 and 3, and the unsigned int passwords take 16, 20
// and 24. The last column is not the row order: ClockWeek keeps settings index 8, while hour,
// minute and second keep 5 to 7.
constexpr std::array<SystemVarRow, kSystemVarCount> kRows{{
    {HuaMian, "0", "unsigned char", "m_HuaMian", "0", "活动画面编号", 0},
    {ChildWindow, "1", "unsigned char", "m_ChildWindow", "255", "活动子窗口", 1},
    {ClockYear, "2", "unsigned short", "m_ClockYear", "2012", "日期‘年’", 2},
    {ClockMonth, "4", "unsigned char", "m_ClockMonth", "1", "日期‘月’", 3},
    {ClockDay, "5", "unsigned char", "m_ClockDay", "1", "日期‘日’", 4},
    {ClockWeek, "6", "unsigned char", "m_ClockWeek", "7", "日期‘星期’", 8},
    {ClockHour, "7", "unsigned char", "m_ClockHour", "12", "时间‘时’", 5},
    {ClockMinute, "8", "unsigned char", "m_ClockMinute", "12", "时间‘分’", 6},
    {ClockSecond, "9", "unsigned char", "m_ClockSecond", "12", "时间‘秒’", 7},
    {BackLight, "10", "unsigned char", "m_BackLight", "255", "背光亮度", 9},
    {BackLightDly, "11", "unsigned char", "m_BackLightDly", "254", "背光延时", 10},
    {KeySound, "12", "unsigned char", "m_KeySound", "1", "按键音控制", 11},
    {CurrentUser, "13", "unsigned char", "m_CurrentUser", "0",
     "当前登陆用户,\"0=未登陆，1=初级用户，2=高级用户，3=超级用户\"", 12},
    {JuniorUser, "16", "unsigned int", "m_JuniorUser", "40719382", "初级用户口令", 13},
    {AdvancedUser, "20", "unsigned int", "m_AdvancedUser", "58260417", "高级用户口令", 14},
    {SuperUser, "24", "unsigned int", "m_SuperUser", "96103725", "超级用户口令", 15},
}};
} // namespace

std::span<const SystemVarRow> systemVarRows() { return kRows; }

// The id must be one of the 16 enumerators, since it is cast straight to an array index.
const SystemVarRow& systemVarRow(SystemVar id) { return kRows[static_cast<std::size_t>(id)]; }

} // namespace qv
