#pragma once
// The image's item record as every control item starts it: the type code of each kind's item,
// the head (type, the constant byte 1, the position words) and the texts a refused control
// stops the compile with. The window compiler's stub items and the region code take the type
// codes from here too.
#include "compiler/screen/item_compilers.h"
#include "model/shape/shape_kind.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv::items {

// A control kind that compiles to an item: its type code and its name in refusals.
struct ItemKind {
    ShapeKind kind;
    std::uint8_t type;
    std::string_view name;
};

inline constexpr ItemKind kButtonItem{ShapeKind::Button, 2, "操作按钮"};
inline constexpr ItemKind kNumberItem{ShapeKind::RealTimeNumber, 3, "实时数值"};
inline constexpr ItemKind kDynamicPictureItem{ShapeKind::DynamicPicture, 4, "动态图片"};
inline constexpr ItemKind kNumericInputItem{ShapeKind::NumericInput, 5, "编辑框"};
inline constexpr ItemKind kCurveItem{ShapeKind::Curve, 6, "曲线"};
inline constexpr ItemKind kProgressBarItem{ShapeKind::ProgressBar, 7, "进度条"};
inline constexpr ItemKind kIndicatorItem{ShapeKind::Indicator, 8, "指示灯"};
inline constexpr ItemKind kBitSwitchItem{ShapeKind::BitSwitch, 9, "位开关"};
inline constexpr ItemKind kRadioButtonItem{ShapeKind::RadioButton, 10, "单选按钮"};
inline constexpr ItemKind kAreaItem{ShapeKind::AreaControl, 12, "区域控制"};
inline constexpr ItemKind kCharacterItem{ShapeKind::Character, 13, "字符"};

// Every drawn control compiles to an item.
inline constexpr KindTable<ItemKind, kControlKinds> kItemKinds{{
    kButtonItem, kNumberItem, kDynamicPictureItem, kNumericInputItem, kCurveItem, kProgressBarItem,
    kIndicatorItem, kBitSwitchItem, kRadioButtonItem, kAreaItem, kCharacterItem,
}};

// The item type code of a kind; nullopt for kinds that compile to no item.
std::optional<std::uint8_t> itemTypeOf(ShapeKind kind);
// A kind's name in the refusals of its variable references; empty for kinds with no item.
std::string_view itemReferenceName(ShapeKind kind);

// Bytes 0 (type) and 1 (always 2) and the position words 4..10 (panel left and top, width,
// height of `r`) of an item.
void putItemHead(screen::ItemCompileArgs& a, std::uint32_t at, std::uint8_t type, const Rect& r);
// The same with the control's own rectangle.
void putItemHead(screen::ItemCompileArgs& a, std::uint32_t at, std::uint8_t type);

// What a refusal says after the kind's name.
namespace refusal {
// Opens every refused control's text.
inline constexpr std::string_view kCompileError = "编译出错!!\"";
inline constexpr std::string_view kLacksBasicVar = "控件的基本控制属性缺乏HMI变量";
inline constexpr std::string_view kLacksHideVar = "控件的隐藏控制属性缺乏HMI变量";
inline constexpr std::string_view kLacksWriteVar = "控件的写入控制属性缺乏HMI变量";
inline constexpr std::string_view kLacksMoveVar = "控件的移动控制属性缺乏HMI变量";
inline constexpr std::string_view kLacksColourVar = "控件的颜色控制属性缺乏HMI变量";
inline constexpr std::string_view kTooSmall = "控件的长宽太小";
inline constexpr std::string_view kBadPlacement = "控件的位置或大小无效";
inline constexpr std::string_view kFontTooLarge = "控件的字体太大";
inline constexpr std::string_view kBadCell = "控件的字符大小无效";
inline constexpr std::string_view kBadCurveCount = "控件的曲线数量无效";
inline constexpr std::string_view kBadPicture = "控件的图片选择有问题";
inline constexpr std::string_view kDigitPictures = "控件的数字图片无法打开";
// "控件的HMI变量“<name>”的地址<address>超出64K字节的变量内存"
inline constexpr std::string_view kVarOutsideBankBefore = "控件的HMI变量“";
inline constexpr std::string_view kVarOutsideBankAddress = "”的地址";
inline constexpr std::string_view kVarOutsideBankAfter = "超出64K字节的变量内存";
// The button's reference refusals spell its name with 纽.
inline constexpr std::string_view kButtonReferenceName = "操作按纽";
} // namespace refusal

// "编译出错!!"<name>"<what>": the text of a refused control.
std::string refusalText(std::string_view name, std::string_view what);

// The compile stops at this control with `messageGbk`, logged and shown as it stands.
void refuseControl(screen::ItemCompileArgs& a, std::string_view messageGbk);
// The same with refusalText(name, what).
void refuseControl(screen::ItemCompileArgs& a, std::string_view name, std::string_view what);

} // namespace qv::items
