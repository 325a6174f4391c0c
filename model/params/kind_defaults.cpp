/*
 * Holds, for each drawn kind except the plain shapes, the starting state a newly placed object
 * gets, and applies that state. An entry gives: the control flag, a default name and byte values
 * for the parameter block. It also gives an optional look function, the HMI variables to find or
 * add and bind, the pictures to copy, the string-list texts and an optional bound function.
 * applyKindDefaults uses an entry in a fixed order. Block values and look come first, then
 * variable binding, which writes the reference fields, then bound, which may read those fields.
 * Last come the error report, pictures and texts, and the host's simulation and header refresh.
 */
#include "model/params/kind_defaults.h"

#include "model/params/block_bytes.h"
#include "model/params/blocks/area_block.h"
#include "model/params/blocks/button_block.h"
#include "model/params/blocks/character_block.h"
#include "model/params/blocks/curve_block.h"
#include "model/params/blocks/dynamic_picture_block.h"
#include "model/params/blocks/number_block.h"
#include "model/params/blocks/numeric_input_block.h"
#include "model/params/blocks/progress_bar_block.h"
#include "model/params/blocks/shape_block.h"
#include "model/params/blocks/state_picture_block.h"
#include "model/params/blocks/table_block.h"
#include "model/document/draw_doc.h"
#include "model/params/params_texts.h"
#include "model/vars/var_types.h"

#include <algorithm>
#include <climits>


namespace qv {

namespace {

constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::uint32_t kSilver = 0x00C0C0C0;

// The five variables that hide, move, write-enable and colour references share.
struct VarRow {
    // Shared rows, so every kind with a hide, move or write-enable reference asks the host for the
    // same variable name. After the first object, FindOrAddHmiVar can find that variable instead
    // of creating it.
    std::string_view type, name, initial, description;
};
constexpr VarRow kDispHide{"unsigned char", "m_DispHide", "1", "控件隐藏/显示属性控制"};
constexpr VarRow kXyPosition{"signed int", "m_XY_Position", "0", "控件移动属性控制"};
constexpr VarRow kCellWrEn{"unsigned char", "m_CellWrEn", "1", "控件允许/禁止写入控制"};
constexpr VarRow kFontColor{"unsigned short", "m_FontColor", "0", "字体颜色"};
constexpr VarRow kBackColor{"unsigned short", "m_BackColor", "65535", "字体背景颜色"};

// Pairs a shared row with the role of the reference it fills on this kind.
constexpr DefaultVar bind(RefRole purpose, const VarRow& v) { return {purpose, v.type, v.name, v.initial, v.description}; }

// kBorder3d is written as one byte. The painter's four-byte read through kBorder3dWord sees 1 only
// while the three bytes after it are zero.
constexpr BlockDefault kRectangleValues[] = {
    {blocks::rectangle::kBorderWidth, 3}, {blocks::rectangle::kBorder3d, 1}, {blocks::rectangle::kFillColor, kSilver}};

namespace bb = blocks::button;
constexpr BlockDefault kButtonValues[] = {
    {bb::kStates[2].transparentColor, kWhite}, {bb::kStates[1].transparentColor, kWhite},
    {bb::kStates[0].transparentColor, kWhite}, {bb::kStates[2].gradientFrom, 0x00FFFF00},
    {bb::kStates[1].gradientFrom, 255},        {bb::kStates[0].gradientFrom, kSilver},
    {bb::kStates[1].gradientTo, kWhite},       {bb::kStates[0].gradientTo, 255},
    {bb::kStates[2].borderWidth, 3},           {bb::kStates[1].borderWidth, 3},
    {bb::kStates[0].borderWidth, 3},           {bb::kStates[1].borderColor, kWhite},
    {bb::kStates[0].borderColor, kWhite},      {bb::kStates[1].faceStyle, 1},
    {bb::kStates[2].faceStyle, 1},             {bb::kStates[0].faceStyle, 1},
    {bb::kCreatedAs18, 18},                    {bb::kCreatedAs1, 1},
    {bb::kLastPaintedState, 1},                {bb::kState, 1},
    {bb::kHandCursor, 1},                      {bb::kPress.on, 1},
    {bb::kPress.value, 1}};
// The main variable is the button's own; hide and write enable use the shared rows.
constexpr DefaultVar kButtonVars[] = {{RefRole::Main, "unsigned char", "m_ButtonValue", "0", "按钮值"},
                                      bind(RefRole::Hide, kDispHide), bind(RefRole::WriteEnable, kCellWrEn)};
// The fourth entry (entry 3) has ownerTitle set, so applyKindDefaults stores the owning document's
// title there instead of the empty text.
constexpr DefaultText kButtonTexts[] = {
    {params::text::kPicturePromptStored}, {params::text::kPicturePromptStored}, {params::text::kPicturePromptStored},
    {"", true}, {"请先选择51单片机HEX格式文件"}};

namespace dp = blocks::dynamic_picture;
constexpr BlockDefault kDynamicPictureValues[] = {{dp::kKey, kWhite},       {dp::kPlayMode, 1},  {dp::kCreatedAs39, 39},
                                                  {dp::kCreatedAs2, 2},     {dp::kInitialCountdown, 2},
                                                  {dp::kCreatedAs1, 1},     {dp::kCreatedAs18, 18}};
constexpr DefaultVar kDynamicPictureVars[] = {{RefRole::Main, "unsigned char", "m_DynamicImages", "2", "动态图片控制变量"},
                                              bind(RefRole::Hide, kDispHide), bind(RefRole::Move, kXyPosition)};
constexpr std::string_view kDynamicPicturePictures[] = {
    "images\\sys\\PICGROUP001.jpg", "images\\sys\\PICGROUP002.jpg", "images\\sys\\PICGROUP003.jpg",
    "images\\sys\\PICGROUP004.jpg", "images\\sys\\PICGROUP005.jpg", "images\\sys\\PICGROUP006.jpg"};

namespace nb = blocks::number;
// lowByte writes only the first byte of the wider kBorderType field.
constexpr BlockDefault kRealTimeNumberValues[] = {
    {nb::kFontColor, 255}, {nb::kWritable, 1}, {nb::kBorderWidth, 2}, {lowByte(nb::kBorderType), 1},
    {nb::kBackColor, kSilver}, {nb::kAlignment, 1}, {nb::kDigits, 12}, {nb::kDecimals, 2},
    {nb::kCreatedAs18, 18}, {nb::kCreatedAs1, 1}, {nb::kPictureTransparent, 1}, {nb::kPictureKey, kWhite},
    // The entry is held to its limits: 0..0 would refuse every entry but 0 (the variable is unsigned).
    // Without a variable bound, what the twelve digits show; with one, realTimeNumberBound.
    {nb::kMaximum, static_cast<std::uint32_t>(nb::LargestShown(12))}};
// realTimeNumberBound later reads the main reference's index and cached type to set kMaximum.
constexpr DefaultVar kRealTimeNumberVars[] = {
    {RefRole::Main, "unsigned int", "m_DataDisplay", "258", "数据显示变量"}, bind(RefRole::Hide, kDispHide),
    bind(RefRole::Move, kXyPosition), bind(RefRole::FontColour, kFontColor), bind(RefRole::BackColour, kBackColor),
    bind(RefRole::WriteEnable, kCellWrEn)};
// Each is copied through the host and appended to m_strFiles in this order.
constexpr std::string_view kRealTimeNumberPictures[] = {
    "images\\sys\\0.bmp", "images\\sys\\1.bmp", "images\\sys\\2.bmp", "images\\sys\\3.bmp",
    "images\\sys\\4.bmp", "images\\sys\\5.bmp", "images\\sys\\6.bmp", "images\\sys\\7.bmp",
    "images\\sys\\8.bmp", "images\\sys\\9.bmp", "images\\sys\\Fu.bmp", "images\\sys\\Zheng.bmp",
    "images\\sys\\KongGe.bmp", "images\\sys\\Point.bmp"};

// The numeric input's only block value; numericInputLook also clears its pen.
constexpr BlockDefault kNumericInputValues[] = {{blocks::numeric_input::kBackColor, kWhite}};

namespace cv = blocks::curve;
// Only record 0 gets a colour and line width, matching kCurveCount 1.
constexpr BlockDefault kCurveValues[] = {
    {cv::kLabelColor, kWhite},          {cv::kGridColor, kWhite},        {cv::kGridWidth, 1},
    {cv::kVerticalDivisions, 3},        {cv::kHorizontalDivisions, 6},   {cv::kTopValue, 100},
    {cv::kLabelDecimals, 1},            {cv::kLabelCount, 3},            {cv::kBottomMargin, 8},
    {cv::kLeftMargin, 8},               {cv::kPointCount, 20},           {cv::kCurveCount, 1},
    {cv::record(0).color, 0x0000FF00},  {cv::record(0).lineWidth, 1}};
constexpr DefaultVar kCurveVars[] = {{RefRole::Main, "unsigned char", "m_CurveStartPoint", "30", "曲线图首地址"},
                                     bind(RefRole::Hide, kDispHide)};

namespace lamp = blocks::lamp;
// Used by the indicator. kBitSwitchValues repeats the same four and adds kFunction, because a row
// takes a single values list.
constexpr BlockDefault kLampValues[] = {
    {lamp::kOnTransparent, 1}, {lamp::kOffTransparent, 1}, {lamp::kOnKey, kWhite}, {lamp::kOffKey, kWhite}};
constexpr DefaultVar kIndicatorVars[] = {{RefRole::Main, "unsigned char", "m_Indicator", "1", "信号灯控制变量"},
                                         bind(RefRole::Hide, kDispHide)};
constexpr std::string_view kIndicatorPictures[] = {"images\\sys\\IndicatorON.bmp", "images\\sys\\IndicatorOFF.bmp"};
constexpr DefaultText kIndicatorTexts[] = {{"亮"}, {"灭"}};

constexpr BlockDefault kPipeJointValues[] = {{blocks::pipe::kCentreColor, kWhite}, {blocks::pipe::kOrientation, 1}};
constexpr BlockDefault kPipeValues[] = {{blocks::pipe::kCentreColor, kWhite}};
namespace sc = blocks::scale;
constexpr BlockDefault kScaleValues[] = {{sc::kBaseLine, 1},        {sc::kMajorCount, 5},      {sc::kMinorCount, 2},
                                         {sc::kMajorThickness, 2},  {sc::kMinorThickness, 2}, {sc::kBaseWidth, 2}};

// A new bit switch inverts its bit on a click.
constexpr BlockDefault kBitSwitchValues[] = {{lamp::kOnTransparent, 1}, {lamp::kOffTransparent, 1}, {lamp::kOnKey, kWhite},
                                             {lamp::kOffKey, kWhite}, {blocks::bit_switch::kFunction, blocks::bit_switch::kInvert}};
constexpr DefaultVar kBitSwitchVars[] = {{RefRole::Main, "unsigned char", "m_Switch", "1", "位开关控制变量"},
                                         bind(RefRole::Hide, kDispHide),
                                         bind(RefRole::WriteEnable, kCellWrEn)};
constexpr std::string_view kBitSwitchPictures[] = {"images\\sys\\switchON.bmp", "images\\sys\\switchOFF.bmp"};
constexpr DefaultText kBitSwitchTexts[] = {{"已打开"}, {"已关闭"}};

namespace radio = blocks::radio;
constexpr BlockDefault kRadioValues[] = {{radio::kSelectedTransparent, 1}, {radio::kUnselectedTransparent, 1},
                                         {radio::kSelectedKey, kWhite}, {radio::kUnselectedKey, kWhite}};
constexpr DefaultVar kRadioVars[] = {{RefRole::Main, "unsigned char", "m_Radio", "0", "单选按钮控制变量"},
                                     bind(RefRole::Hide, kDispHide), bind(RefRole::WriteEnable, kCellWrEn)};
constexpr std::string_view kRadioPictures[] = {"images\\sys\\Radio_ON.bmp", "images\\sys\\Radio_OFF.bmp"};

namespace pb = blocks::progress_bar;
// kMinimum stays unwritten, so the bar spans whatever the block held there up to 100.
constexpr BlockDefault kProgressValues[] = {
    {pb::kGradientTo, kWhite}, {pb::kGradientDirection, 1}, {pb::kBarColor, 255}, {pb::kMaximum, 100}};
constexpr DefaultVar kProgressVars[] = {
    {RefRole::Main, "unsigned char", "m_Progress", "30", "进度条控制变量"}, bind(RefRole::Hide, kDispHide)};
constexpr DefaultText kProgressTexts[] = {{params::text::kBarPicturePromptStored}};

constexpr BlockDefault kTableValues[] = {
    {blocks::table::kLineWidth, 2}, {blocks::table::kCreatedAsWhite, kWhite}, {blocks::table::kRows, 3},
    {blocks::table::kColumns, 3}};

namespace cb = blocks::character;
constexpr BlockDefault kCharacterValues[] = {
    {cb::kBackColor, kWhite}, {cb::kStringLength, 16}, {cb::kShowCursor, 1}, {cb::kCursorWidth, 2},
    {cb::kCreatedAs1, 1}, {cb::kDigits, 1}, {cb::kDecimalPoint, 1}, {cb::kMinus, 1}, {cb::kEnglish, 1},
    {cb::kAutoSense, 1}, {cb::kKeyboardWrite, 1}, {cb::kClickKeyboard, 1}, {cb::kConvertMin, 0x80000001}};
constexpr DefaultVar kCharacterVars[] = {
    {RefRole::Main, "signed char", "m_String", "49", "字符首地址控制变量"}, bind(RefRole::Hide, kDispHide),
    bind(RefRole::Move, kXyPosition), bind(RefRole::FontColour, kFontColor), bind(RefRole::BackColour, kBackColor),
    bind(RefRole::WriteEnable, kCellWrEn), {RefRole::Conversion, "signed int", "m_ZiFuStrToInt", "1", "字符和数值自动转换控制"}};

constexpr BlockDefault kAreaValues[] = {{blocks::area::kBackColor, kWhite}};

// Clears only the pen flag, after the block values are written.
void numericInputLook(CDrawObj& obj) { obj.m_bHasPen = 0; }
// A writable field held to 0..0 refuses every entry but 0: the maximum starts at the largest
// value the bound variable holds (as far as the signed field reaches).
void realTimeNumberBound(CDrawObj& obj)
{
    // The main reference of the number block's kKindRefs, resolved at compile time.
    constexpr const ControlRef& value = nb::kKindRefs.ref(RefRole::Main);
    const HmiVarType* type = hmiVarTypeByCode(value.typeIn(obj.m_Params));
    // When the reference is unbound (index below 0, as a refused variable leaves it) or its type
    // code is unknown, kMaximum keeps LargestShown(12) from kRealTimeNumberValues.
    if (value.indexIn(obj.m_Params) < 0 || type == nullptr)
        return;
    // A range reaching past the signed 32-bit field is cut to INT32_MAX: a type whose high end is
    // 4294967295 yields 2147483647.
    const std::int64_t largest = std::min<std::int64_t>(hmiVarTypeRange(*type).high, INT32_MAX);
    obj.SetParam(nb::kMaximum, static_cast<std::int32_t>(largest));
}
void curveLook(CDrawObj& obj)
{
    obj.m_logfont.lfHeight = 12;
    obj.m_logfont.lfWidth = 6;
}
void radioLook(CDrawObj& obj)
{
    obj.m_penInfo.widthX = 2;
    obj.m_penInfo.widthY = 2;
}
// A one-unit pen and no brush.
void areaLook(CDrawObj& obj)
{
    obj.m_penInfo.color = 255;
    obj.m_penInfo.widthX = 1;
    obj.m_penInfo.widthY = 1;
    obj.m_bHasBrush = 0;
}

// Every kind that is drawn but the plain shapes that keep what they are drawn with.
constexpr KindSet kKindsWithDefaults = kDrawnKinds.without(KindSet::Of(
    {ShapeKind::RoundRect, ShapeKind::Ellipse, ShapeKind::Line, ShapeKind::Circle, ShapeKind::Picture, ShapeKind::Text}));

// Row layout: kind, control flag, name, block values, variables, pictures and texts, then optional
// look and bound functions. Only RealTimeNumber has a bound function.
constexpr KindTable<KindDefaults, kKindsWithDefaults> kDefaults{{
    {ShapeKind::Rectangle, false, {}, kRectangleValues, {}, {}, {}},
    {ShapeKind::Button, true, "按钮", kButtonValues, kButtonVars, {}, kButtonTexts},
    {ShapeKind::DynamicPicture, true, {}, kDynamicPictureValues, kDynamicPictureVars, kDynamicPicturePictures, {}},
    {ShapeKind::RealTimeNumber, true, {}, kRealTimeNumberValues, kRealTimeNumberVars, kRealTimeNumberPictures, {},
     nullptr, realTimeNumberBound},
    {ShapeKind::NumericInput, true, "1234567890", kNumericInputValues, {}, {}, {}, numericInputLook},
    {ShapeKind::Curve, true, {}, kCurveValues, kCurveVars, {}, {}, curveLook},
    {ShapeKind::Indicator, true, {}, kLampValues, kIndicatorVars, kIndicatorPictures, kIndicatorTexts},
    {ShapeKind::PipeJoint, false, {}, kPipeJointValues, {}, {}, {}},
    {ShapeKind::Pipe, false, {}, kPipeValues, {}, {}, {}},
    {ShapeKind::Scale, false, {}, kScaleValues, {}, {}, {}},
    {ShapeKind::BitSwitch, true, {}, kBitSwitchValues, kBitSwitchVars, kBitSwitchPictures, kBitSwitchTexts},
    {ShapeKind::RadioButton, true, {}, kRadioValues, kRadioVars, kRadioPictures, {}, radioLook},
    {ShapeKind::ProgressBar, true, {}, kProgressValues, kProgressVars, {}, kProgressTexts},
    {ShapeKind::Table, false, {}, kTableValues, {}, {}, {}},
    {ShapeKind::Character, true, "Hello World!", kCharacterValues, kCharacterVars, {}, {}},
    {ShapeKind::AreaControl, false, {}, kAreaValues, {}, {}, {}, areaLook},
}};

// The object's first reference for `purpose` (the curve's main one: its first record).
std::optional<VarRefField> refFor(ShapeKind kind, std::span<const std::uint8_t> block, RefRole purpose)
{
    // The first reference with the role wins, so a second reference of the same role stays
    // unbound.
    for (const VarRefField& ref : varRefsOf(kind, block))
        if (ref.purpose == purpose)
            return ref;
    return std::nullopt;
}

} // namespace

const KindDefaults* kindDefaults(ShapeKind kind)
{
    return kDefaults.find(kind);
}

KindDefaultsOutcome applyKindDefaults(CDrawObj& obj, KindDefaultsHost& host)
{
    KindDefaultsOutcome outcome;
    // Kinds without a row get an empty outcome, with nothing written or reported.
    const KindDefaults* defaults = kindDefaults(obj.Kind());
    if (!defaults)
        return outcome;
    std::span<std::uint8_t> block(obj.m_Params);
    // Only ever sets the flag; a row marked false leaves the object's value as it was.
    if (defaults->control)
        obj.m_bControl = 1;
    // An empty default name keeps the object's own name.
    if (!defaults->name.empty())
        obj.m_strName = std::string(defaults->name);
    // Each value goes to its field's offset at its width; if two entries named the same bytes, the
    // later one would win.
    for (const BlockDefault& v : defaults->values)
        blockWriteU(block, v.offset, v.width, v.value);
    // The look function runs before binding, so it cannot see bound variables.
    if (defaults->look)
        defaults->look(obj);

    for (const DefaultVar& var : defaults->vars) {
        // The host may find an existing variable (created false, not counted) or refuse one. A
        // refusal's message is collected and the loop goes on to the next variable.
        const Result<AddedVar> added = host.FindOrAddHmiVar(var.type, var.name, var.initial, var.description);
        if (added && added->created)
            ++outcome.varsCreated;
        if (!added)
            outcome.refused.push_back(added.Message());
        // A variable whose role the kind has no reference for is still added, but bound nowhere.
        const auto ref = refFor(obj.Kind(), block, var.purpose);
        if (!ref)
            continue;
        // A refused variable leaves the reference unbound.
        const std::int32_t row = added ? added->row : -1;
        ref->setIndexIn(block, row);
        // Asked even for row -1; whatever address and type the host returns are cached in the
        // block.
        const VarBinding binding = host.ResolveVar(row);
        ref->cacheIn(block, binding.address, binding.type);
    }

    // Runs after binding so it sees the cached type.
    if (defaults->bound)
        defaults->bound(obj);

    // All refusals are shown in one message, joined with CRLF: refusals a and b show as a, CRLF,
    // b.
    if (!outcome.refused.empty()) {
        std::string message;
        for (const std::string& line : outcome.refused)
            message.append(message.empty() ? "" : "\r\n").append(line);
        host.ShowError(message);
    }

    // What CopyUserPicture returns is stored, not the default path.
    for (std::string_view picture : defaults->pictures)
        obj.m_strFiles.push_back(host.CopyUserPicture(picture));
    // Texts follow the pictures in m_strFiles: an indicator's two texts land at entries 2 and 3.
    for (const DefaultText& text : defaults->texts) {
        // With ownerTitle set but no owning document, an empty string is stored.
        const std::string title = text.ownerTitle && obj.m_pOwnerDoc ? obj.m_pOwnerDoc->GetTitle() : std::string();
        obj.m_strFiles.push_back(text.ownerTitle ? title : std::string(text.text));
    }

    // The simulation is rebuilt whenever the kind has variables, even if all of them were found
    // rather than created.
    if (!defaults->vars.empty())
        host.RebuildSimulation();
    // Only when a variable was added: each rewrite deletes the compiled user code, which an
    // unchanged table leaves valid.
    if (outcome.varsCreated > 0)
        host.WriteSysVarHeader();
    // The outcome carries the count of created variables and the refusal messages, which have
    // already been shown.
    return outcome;
}

} // namespace qv
