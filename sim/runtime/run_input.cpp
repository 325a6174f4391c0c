/*
 * Pointer input of the simulated panel in run mode. Each On* entry point looks up the object's
 * kind in kInputs and calls that kind's cursor, press, release, double-click, move or right-press
 * routine. These routines write variables through WriteRunValue and WriteRunBit, change button
 * states with SetRunParam, and open system windows by naming them in app.m_strSimSysWindow.
 * ExecuteButtonFunction runs a button's function text: it switches screen, opens a sub-window,
 * runs a system function or passes a keypad key to the input target. OK and Cancel then close the
 * open system window; for the numeric keypad, OK also stores the entry. The routines share state
 * through CEditorApp (keypad buffer, input target, window names, repaint flag), and RunInput
 * carries the drag from press to move.
 */
#include "sim/runtime/run_input.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

#include "model/app/editor_app.h"
#include "model/document/draw_doc.h"
#include "model/params/blocks/area_block.h"
#include "model/params/blocks/button_block.h"
#include "model/params/blocks/character_block.h"
#include "model/params/blocks/number_block.h"
#include "model/params/blocks/state_picture_block.h"
#include "model/params/button_functions.h"
#include "model/params/kind_refs.h"
#include "model/params/run_state.h"
#include "model/params/var_refs.h"
#include "model/project/system_windows.h"
#include "model/shape/draw_obj.h"
#include "model/shape/shape_kind.h"
#include "model/vars/hmi_vars.h"
#include "model/vars/system_vars.h"
#include "model/vars/var_types.h"
#include "sim/runtime/keypad_entry.h"
#include "sim/runtime/text_keyboard.h"
#include "sim/runtime/var_write.h"

namespace qv::sim {
namespace {

namespace bb = blocks::button;
namespace bs = blocks::bit_switch;
namespace radio = blocks::radio;
namespace ab = blocks::area;
namespace nb = blocks::number;
namespace cb = blocks::character;


// The references a touch writes through.
constexpr const ControlRef& kButtonValue = bb::kKindRefs.ref(RefRole::Main);
constexpr const ControlRef& kSwitchBit = bs::kKindRefs.ref(RefRole::Main);
constexpr const ControlRef& kSwitchWriteBit = bs::kKindRefs.ref(RefRole::SeparateWrite);
constexpr const ControlRef& kRadioValue = radio::kKindRefs.ref(RefRole::Main);
constexpr const ControlRef& kRadioWriteValue = radio::kKindRefs.ref(RefRole::SeparateWrite);
constexpr const ControlRef& kCharacterClick = cb::kKindRefs.ref(RefRole::Further);

constexpr std::string_view kWarning = syswin::AccessWarning;
constexpr std::string_view kLogin = syswin::Login;
constexpr std::string_view kWrongPassword = syswin::WrongPassword;
constexpr std::string_view kLoggedOut = syswin::LoggedOut;
constexpr std::string_view kLogoutConfirm = syswin::LogoutConfirm;
constexpr std::string_view kSaveConfirm = syswin::SaveConfirm;
constexpr std::string_view kNumericKeypad = syswin::NumericKeypad;
constexpr std::string_view kTextKeyboard = syswin::SystemKeyboard;

// Writing is allowed unless the enable bit is bound and clear.
bool writeAllowed(const CEditorApp& app, const CDrawObj& obj)
{
    // A kind without a write-enable reference, or with it switched off, may always write.
    const ControlRef* r = controlRefFor(obj.Kind(), RefRole::WriteEnable);
    if (!r || !r->on(obj.m_Params))
        return true;
    const std::int64_t address = r->addressIn(obj.m_Params);
    const std::int64_t bit = r->linkIn(obj.m_Params).bit;
    // An address outside 0..0xFFFF counts as unbound, so writing stays allowed.
    if (address < 0 || address > 0xFFFF)
        return true;
    // The bit number may reach past the first byte. For example, bit 11 reads byte address+1, bit
    // 3. A byte the memory cannot read also allows writing.
    const auto byte = app.m_VarMemRun.readByte(address + bit / 8);
    return !byte || ((*byte >> (bit & 7)) & 1) != 0;
}

// Without a project document the user level is 0.
int userLevel(const CEditorApp& app) { return app.ProjectDoc() ? app.ProjectDoc()->m_nUserLevel : 0; }

bool levelTooLow(const CEditorApp& app, const CDrawObj& obj)
{
    const KindRefs* k = kindRefsOf(obj.Kind());
    // Only kinds whose references declare a write level are checked, against the level stored in
    // the object's parameters.
    return k && k->writeLevel.present() && userLevel(app) < k->writeLevelIn(obj.m_Params);
}

void clearKeypad(CEditorApp& app)
{
    app.m_szKeypadText.fill(0);
    app.m_nKeypadLength = 0;
}

void resetPinyin(CEditorApp& app) { ResetPinyinState(app); }

// FindWindowIndex answers 0xFF when the project has no window of that name.
bool hasWindow(const CEditorApp& app, std::string_view name) { return FindWindowIndex(app, name) != 0xFF; }

// The warning (or, without one, the login window) instead of the input; only while no system
// sub-window is open. The object becomes the input target.
void refusePermission(CEditorApp& app, CDrawObj& obj)
{
    // While a system window is open, nothing changes: the input target and keypad text stay as
    // they are.
    if (!app.m_strSimSysWindow.empty())
        return;
    OpenSystemWindow(app, hasWindow(app, kWarning) ? kWarning : kLogin);
    app.m_pInputTarget = &obj;
    clearKeypad(app);
}

// A character control's refusal leaves the input target as it is.
void refuseCharacterInput(CEditorApp& app)
{
    // Opens even over an already open system window, which it replaces.
    OpenSystemWindow(app, hasWindow(app, kWarning) ? kWarning : kLogin);
    app.m_bSimRepaint = 1;
}

// The text keyboard opened at the control's keyboard offset (unless it is already open).
void openTextKeyboard(CEditorApp& app, const CDrawObj& obj)
{
    // An open keyboard is neither moved nor has its pinyin state reset.
    if (app.m_strSimSysWindow == kTextKeyboard)
        return;
    OpenSystemWindow(app, kTextKeyboard);
    // The keyboard offset is taken from the control's parameters and shifted by the simulation
    // margins.
    app.MoveSubWindowDoc(std::string(kTextKeyboard), app.m_nMarginX + obj.Param(cb::kKeyboardX), app.m_nMarginY + obj.Param(cb::kKeyboardY));
    ResetPinyinState(app);
    app.m_bSimRepaint = 1;
}

void takeFocus(CEditorApp& app, CDrawObj& obj, Point p)
{
    app.m_ptCaret = {p.x, p.y};
    app.m_pInputTarget = &obj;
}

// Normalized first, so a rectangle stored with swapped corners still hits.
bool inside(const CDrawObj& obj, Point p) { return obj.m_rcPosition.normalized().contains(p.x, p.y); }

void redraw(CEditorApp& app) { app.m_bSimRepaint = 1; }

// A button's variable operation with the event's operand (set, add or subtract).
void operate(CDrawObj& obj, RunInput& in, const bb::Event& event)
{
    const std::int64_t address = kButtonValue.addressIn(obj.m_Params);
    const int width = hmiVarTypeWidth(kButtonValue.typeIn(obj.m_Params));
    // No address, or a type code with no width, leaves the variable alone.
    if (address == -1 || width == 0)
        return;
    const std::uint64_t operand = obj.Param(event.value);
    const std::uint8_t op = obj.Param(bb::kOperation);
    std::uint64_t value = operand;
    // Operation 0 sets the operand, 1 adds it and any other value subtracts it. The sum or
    // difference wraps in 64 bits, and an unreadable old value writes nothing.
    if (op != 0) {
        const auto old = in.app.m_VarMemRun.read(address, width);
        if (!old)
            return;
        value = op == 1 ? *old + operand : *old - operand;
    }
    // A range past the memory stores nothing, and the control shows the memory as it is.
    (void)WriteRunValue(in.app, in.writer, address, width, value);
}

bool operatesVariable(const CDrawObj& obj)
{
    return bb::functionText(obj.m_strFiles) == buttonfn::kOperateVariable;
}

void setButtonState(CDrawObj& obj, RunInput& in, int state)
{
    SetRunParam(obj, bb::kState, static_cast<std::uint8_t>(state));
    // Redraws only when the new state differs from the one last painted.
    if (obj.Param(bb::kLastPaintedState) != state)
        redraw(in.app);
}

void cursor(RunInput& in, RunCursor shape)
{
    if (in.setCursor)
        in.setCursor(shape);
}

void keyClick(const CDrawObj&, RunInput& in)
{
    // The key-sound switch is read from the design-time memory, not the run memory, and clicks
    // only in run mode with the address in 1..0xFFFE.
    const auto address = SystemVarAddress(in.app, SystemVar::KeySound, 1);
    if (!address || *address < 1 || *address > 0xFFFE || !in.runMode)
        return;
    if (in.app.m_VarMem.readByte(*address).value_or(0) != 0 && in.keyClick)
        in.keyClick();
}

// While a drag runs, the sub-window holding a dragging area control follows the pointer.
void dragWindow(CDrawObj& obj, Point p, RunInput& in)
{
    CDrawDoc* doc = obj.m_pOwnerDoc;
    if (!in.dragging || !doc)
        return;
    CEditorApp& app = in.app;
    const auto clampInt = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    // Moves by the step since the last pointer position; 64-bit differences and the clamp keep
    // far-off points from overflowing int.
    const std::int64_t dx = std::int64_t{p.x} - in.dragLast.x;
    const std::int64_t dy = std::int64_t{p.y} - in.dragLast.y;
    // Updated before the zero check, so the next step is measured from here.
    in.dragLast = p;
    if (dx == 0 && dy == 0)
        return;
    app.MoveSubWindowDoc(doc->GetTitle(), clampInt(std::int64_t{app.m_nMarginX.load()} + doc->m_ptWindowOrigin.x + dx),
                         clampInt(std::int64_t{app.m_nMarginY.load()} + doc->m_ptWindowOrigin.y + dy));
    redraw(app);
}

} // namespace

// An empty name closes the system window.
void OpenSystemWindow(CEditorApp& app, std::string_view name) { app.m_strSimSysWindow = std::string(name); }

namespace {

// What each kind does with the pointer.

std::optional<RunCursor> buttonCursor(const CDrawObj& obj, const RunInput&)
{
    return obj.Param(bb::kHandCursor) != 0 ? std::optional(RunCursor::Hand) : std::nullopt;
}

void pressButton(CDrawObj& obj, Point p, RunInput& in)
{
    if (!inside(obj, p))
        return;
    // The pressed look (state 3) is set even outside run mode; only the variable operation needs
    // run mode.
    setButtonState(obj, in, 3);
    if (operatesVariable(obj) && in.runMode && obj.Param(bb::kPress.on) != 0 && writeAllowed(in.app, obj))
        operate(obj, in, bb::kPress);
}

void doubleClickButton(CDrawObj& obj, Point p, RunInput& in)
{
    // A double-click off the control only returns the button to state 1.
    if (!inside(obj, p)) {
        setButtonState(obj, in, 1);
        return;
    }
    // Only buttons set for double-click run their function here; releaseButton skips them.
    if (obj.Param(bb::kDoubleClick) == 1 && writeAllowed(in.app, obj)) {
        setButtonState(obj, in, 1);
        ExecuteButtonFunction(obj, in);
    }
}

void moveOverButton(CDrawObj& obj, Point p, RunInput& in)
{
    const bool allowed = writeAllowed(in.app, obj);
    const bool doubleClick = obj.Param(bb::kDoubleClick) == 1;
    const int state = obj.Param(bb::kState);
    const int drawn = obj.Param(bb::kLastPaintedState);
    // Buttons set for double-click keep their state while the pointer moves; others hover as 2
    // unless pressed (3), and show 1 outside.
    if (inside(obj, p)) {
        if (state != 3 && !doubleClick)
            setButtonState(obj, in, 2);
    } else if (!doubleClick) {
        setButtonState(obj, in, 1);
    }
    if (!operatesVariable(obj) || !in.runMode || !allowed)
        return;
    const int now = obj.Param(bb::kState);
    // `drawn` was read before the state change. Enter fires on leaving painted state 1, and Leave
    // fires on returning to 1.
    if (obj.Param(bb::kEnter.on) != 0 && drawn == 1 && now != 1)
        operate(obj, in, bb::kEnter), redraw(in.app);
    else if (obj.Param(bb::kLeave.on) != 0 && drawn != 1 && now == 1)
        operate(obj, in, bb::kLeave), redraw(in.app);
}

std::optional<RunCursor> characterCursor(const CDrawObj& obj, const RunInput& in)
{
    // The I-beam shows only in run mode and when the low byte of the auto-sense parameter is set.
    return obj.Param(lowByte(cb::kAutoSense)) != 0 && in.runMode ? std::optional(RunCursor::IBeam) : std::nullopt;
}

void doubleClickCharacter(CDrawObj& obj, Point p, RunInput& in)
{
    if (!inside(obj, p) || obj.Param(cb::kDoubleClickKeyboard) == 0)
        return;
    const bool allowed = writeAllowed(in.app, obj);
    // The level is refused only where writing is allowed; a control that may not be written still
    // takes the focus, but without a keyboard.
    if (levelTooLow(in.app, obj) && allowed)
        return refuseCharacterInput(in.app);
    if (allowed)
        openTextKeyboard(in.app, obj);
    takeFocus(in.app, obj, p);
}

bool dragsWindow(const CDrawObj& obj) { return obj.Param(ab::kBehaviour) == ab::kDragsWindow; }

std::optional<RunCursor> areaCursor(const CDrawObj& obj, const RunInput& in)
{
    return obj.Param(ab::kMouseDetect) != 0 && dragsWindow(obj) && in.runMode ? std::optional(RunCursor::SizeAll) : std::nullopt;
}

// Any area in run mode starts a drag; only one that drags its window moves it.
void pressArea(CDrawObj& obj, Point p, RunInput& in)
{
    // Any area starts a drag here; only an area that drags its window acts on it in moveOverArea.
    if (in.runMode && inside(obj, p)) {
        in.dragging = true;
        in.dragLast = p;
    }
}

void moveOverArea(CDrawObj& obj, Point p, RunInput& in)
{
    if (in.runMode && dragsWindow(obj))
        dragWindow(obj, p, in);
}

// A right-click menu: the sub-window named by the area opens at the pointer.
void rightPressArea(CDrawObj& obj, Point p, RunInput& in)
{
    if (obj.Param(ab::kBehaviour) != ab::kRightClickMenu || !inside(obj, p))
        return;
    CEditorApp& app = in.app;
    const std::string name = obj.m_strName;
    // The sub-window is found by the area's own name; no such window, no menu.
    CDrawDoc* doc = app.FindWindowDocByFileName(name);
    if (!doc)
        return;
    app.MoveSubWindowDoc(doc->GetTitle(), p.x, p.y);
    // A third-layer window opens as the system window without setting the window system variables;
    // any other opens as the sub-window and sets them.
    if (doc->Setting(settings::kThirdLayer) != 0) {
        app.m_strSimSysWindow = name;
    } else {
        app.m_strSimSubWindow = name;
        SetWindowSystemVars(app, in.writer, name);
    }
    redraw(app);
}

void releaseButton(CDrawObj& obj, Point, bool hit, RunInput& in)
{
    // A release off the control returns it to state 1 and runs nothing.
    if (!hit) {
        setButtonState(obj, in, 1);
        return;
    }
    const bool allowed = writeAllowed(in.app, obj);
    SetRunParam(obj, bb::kState, 3);
    // A single-click button runs its function in run mode when allowed, then rests at 2, since the
    // pointer is still on it. A double-click button stays at 3.
    if (obj.Param(bb::kDoubleClick) == 0) {
        if (in.runMode && allowed)
            ExecuteButtonFunction(obj, in);
        SetRunParam(obj, bb::kState, 2);
    }
    // The release operation runs after the button's function.
    if (operatesVariable(obj) && in.runMode && obj.Param(bb::kRelease.on) != 0 && allowed)
        operate(obj, in, bb::kRelease);
    // Writes the final state again so setButtonState compares it with the painted one and asks for
    // a redraw.
    setButtonState(obj, in, obj.Param(bb::kState));
}

void releaseNumber(CDrawObj& obj, Point, bool hit, RunInput& in)
{
    CEditorApp& app = in.app;
    // Nothing happens while any system window is open, or when the field is not writable.
    if (!hit || !writeAllowed(app, obj) || obj.Param(nb::kWritable) == 0 || !app.m_strSimSysWindow.empty())
        return;
    if (levelTooLow(app, obj)) {
        refusePermission(app, obj);
    } else {
        OpenSystemWindow(app, kNumericKeypad);
        app.m_pInputTarget = &obj;
        app.MoveSubWindowDoc(std::string(kNumericKeypad), app.m_nMarginX + obj.Param(nb::kKeypadX),
                             app.m_nMarginY + obj.Param(nb::kKeypadY));
    }
    // Both the keypad and the refusal start with an empty keypad text.
    clearKeypad(app);
    redraw(app);
}

void releaseBitSwitch(CDrawObj& obj, Point, bool hit, RunInput& in)
{
    CEditorApp& app = in.app;
    if (!in.runMode || !hit || !writeAllowed(app, obj) || kSwitchBit.addressIn(obj.m_Params) < 0)
        return;
    if (levelTooLow(app, obj)) {
        refusePermission(app, obj);
        return;
    }
    std::int64_t byte = 0;
    int bit = 0;
    if (kSwitchWriteBit.on(obj.m_Params)) {
        // The offset is read as a signed 32-bit value and shifted arithmetically, so a negative
        // offset reaches earlier bytes. For example, offset 10 gives byte +1, bit 2, and -1 gives
        // byte -1, bit 7.
        const std::int64_t offset = static_cast<std::int32_t>(kSwitchWriteBit.bitIn(obj.m_Params));
        byte = std::int64_t{kSwitchWriteBit.addressIn(obj.m_Params)} + (offset >> 3);
        bit = static_cast<int>(offset & 7);
    } else {
        const auto n = static_cast<int>(kSwitchBit.bitIn(obj.m_Params));
        byte = std::int64_t{kSwitchBit.addressIn(obj.m_Params)} + n / 8;
        bit = n & 7;
    }
    const auto old = app.m_VarMemRun.readByte(byte);
    if (!old)
        return;
    const bool set = ((*old >> bit) & 1) != 0;
    // The byte was just read and the bit is 0..7, so these writes cannot fail.
    switch (obj.Param(bs::kFunction)) {
    case bs::kSet: (void)WriteRunBit(app, in.writer, byte, bit, true); break;
    case bs::kClear:
    // A momentary switch clears its bit on release.
    case bs::kMomentary: (void)WriteRunBit(app, in.writer, byte, bit, false); break;
    case bs::kInvert: (void)WriteRunBit(app, in.writer, byte, bit, !set); break;
    default: { // no action: the bit is announced all the same, and kept
        // With no function, the unchanged byte is still announced with the bit-change flag and the
        // bit number.
        const std::array<std::uint8_t, 1> data{*old};
        NotifyVarWrite(in.writer, byte, kBitChange | static_cast<std::uint32_t>(bit), data);
        break;
    }
    }
    redraw(app);
}

void releaseCharacter(CDrawObj& obj, Point p, bool hit, RunInput& in)
{
    CEditorApp& app = in.app;
    if (!hit)
        return;
    const bool allowed = writeAllowed(app, obj);
    // The click value goes into one byte at the click reference's address.
    if (kCharacterClick.on(obj.m_Params) && kCharacterClick.addressIn(obj.m_Params) != -1 && allowed)
        (void)WriteRunValue(app, in.writer, kCharacterClick.addressIn(obj.m_Params), 1, obj.Param(cb::kClickValue)); // past the memory: nothing stored
    // The keyboard opens only while no system window is open. A refused level returns before the
    // focus is taken; otherwise the control takes the focus even when writing is refused.
    if (obj.Param(cb::kClickKeyboard) != 0 && app.m_strSimSysWindow.empty() && allowed) {
        if (levelTooLow(app, obj))
            return refuseCharacterInput(app);
        openTextKeyboard(app, obj);
    }
    takeFocus(app, obj, p);
}

void releaseArea(CDrawObj& obj, Point p, bool, RunInput& in)
{
    // Only the candidate-bar behaviour acts on release, and only in run mode.
    if (in.runMode && obj.Param(ab::kBehaviour) == ab::kCandidateBar)
        CandidateBarClick(in.app, obj, p.x, p.y);
}

void releaseRadio(CDrawObj& obj, Point, bool hit, RunInput& in)
{
    CEditorApp& app = in.app;
    if (!in.runMode || !hit || !writeAllowed(app, obj))
        return;
    if (levelTooLow(app, obj)) {
        refusePermission(app, obj);
        return;
    }
    // The separate write variable is used when its switch is on, as in the number field.
    const ControlRef& written = kRadioWriteValue.on(obj.m_Params) ? kRadioWriteValue : kRadioValue;
    const std::int64_t address = written.addressIn(obj.m_Params);
    const int width = hmiVarTypeWidth(written.typeIn(obj.m_Params));
    const auto value = static_cast<std::uint32_t>(obj.Param(radio::kOwnValue));
    // A width of 0 still reads one byte, but then returns without writing.
    const auto old = app.m_VarMemRun.read(address, width == 0 ? 1 : width);
    // The own value is masked to the variable's width before the comparison: width 1 and value
    // 0x1FF compare as 0xFF. Width 4 skips the mask, whose shift would be 32 bits. An equal value
    // writes nothing and asks no redraw.
    if (width == 0 || !old || *old == (width == 4 ? value : value & ((1u << (8 * width)) - 1)))
        return;
    (void)WriteRunValue(app, in.writer, address, width, value); // the range was just read: cannot fail
    redraw(app);
}

using PointerAction = void (*)(CDrawObj& obj, Point p, RunInput& in);

// A kind's answers to the pointer; nullptr: it does nothing.
struct KindInput {
    ShapeKind kind;
    std::optional<RunCursor> (*cursor)(const CDrawObj& obj, const RunInput& in) = nullptr;  // under the pointer
    PointerAction press = nullptr;
    void (*release)(CDrawObj& obj, Point p, bool hit, RunInput& in) = nullptr;  // `hit`: on the control
    PointerAction doubleClick = nullptr;
    PointerAction move = nullptr;
    PointerAction rightPress = nullptr;
};

// Every control but those the pointer leaves alone.
constexpr KindSet kKindsTakingInput = kControlKinds.without(KindSet::Of(
    {ShapeKind::DynamicPicture, ShapeKind::NumericInput, ShapeKind::Curve, ShapeKind::Indicator, ShapeKind::ProgressBar}));

// A kind found without a row here takes no action on any event.
constexpr KindTable<KindInput, kKindsTakingInput> kInputs{{
    {.kind = ShapeKind::Button, .cursor = buttonCursor, .press = pressButton, .release = releaseButton,
     .doubleClick = doubleClickButton, .move = moveOverButton},
    {.kind = ShapeKind::RealTimeNumber, .release = releaseNumber},
    {.kind = ShapeKind::BitSwitch, .release = releaseBitSwitch},
    {.kind = ShapeKind::RadioButton, .release = releaseRadio},
    {.kind = ShapeKind::Character, .cursor = characterCursor, .release = releaseCharacter, .doubleClick = doubleClickCharacter},
    {.kind = ShapeKind::AreaControl, .cursor = areaCursor, .press = pressArea, .release = releaseArea, .move = moveOverArea,
     .rightPress = rightPressArea},
}};

// The cursor the control asks for under the pointer.
void controlCursor(const CDrawObj& obj, RunInput& in)
{
    // A routine that answers no shape leaves the current cursor as it is.
    if (const KindInput* row = kInputs.find(obj.Kind()); row && row->cursor)
        if (const std::optional<RunCursor> shape = row->cursor(obj, in))
            cursor(in, *shape);
}

// The member pointer picks one of the same-signature columns; release has its own signature and is
// called in OnRunLButtonUp.
void pointerAction(PointerAction KindInput::*action, CDrawObj& obj, Point p, RunInput& in)
{
    if (const KindInput* row = kInputs.find(obj.Kind()); row && row->*action)
        (row->*action)(obj, p, in);
}

} // namespace

void OnRunLButtonDown(CDrawObj& obj, Point p, RunInput& in)
{
    // The key click sounds on every press, on the control or not; only the cursor needs the
    // pointer inside.
    keyClick(obj, in);
    if (inside(obj, p))
        controlCursor(obj, in);
    pointerAction(&KindInput::press, obj, p, in);
}

void OnRunLButtonUp(CDrawObj& obj, Point p, RunInput& in)
{
    // Computed once and passed on, so release routines can undo a press that ended off the
    // control.
    const bool hit = inside(obj, p);
    if (hit)
        controlCursor(obj, in);
    if (const KindInput* row = kInputs.find(obj.Kind()); row && row->release)
        row->release(obj, p, hit, in);
}

void OnRunLButtonDblClk(CDrawObj& obj, Point p, RunInput& in) { pointerAction(&KindInput::doubleClick, obj, p, in); }

void OnRunMouseMove(CDrawObj& obj, Point p, RunInput& in)
{
    if (inside(obj, p))
        controlCursor(obj, in);
    pointerAction(&KindInput::move, obj, p, in);
}

void OnRunRButtonDown(CDrawObj& obj, Point p, RunInput& in) { pointerAction(&KindInput::rightPress, obj, p, in); }

namespace {

// What a system function does when its button is pressed.
void RunSystemFunction(buttonfn::SystemAction action, CEditorApp& app, CDrawDoc& project)
{
    using enum buttonfn::SystemAction;
    switch (action) {
    case TouchCalibration: project.m_TouchCalibration[41] = 1; break;
    case Login: OpenSystemWindow(app, kLogin); break;
    case Logout:
        // A user already at level 0 sees the logged-out window. Otherwise the confirmation window
        // opens when the project has one; without it the level drops to 0 at once.
        if (userLevel(app) == 0)
            OpenSystemWindow(app, kLoggedOut);
        else if (hasWindow(app, kLogoutConfirm))
            OpenSystemWindow(app, kLogoutConfirm);
        else
            project.m_nUserLevel = 0;
        break;
    case SaveSettings:
        // With a confirmation window the save waits for its OK; without one the system variables
        // are saved at once.
        if (hasWindow(app, kSaveConfirm))
            OpenSystemWindow(app, kSaveConfirm);
        else
            SaveSystemVariablesAsInitial(app);
        break;
    case OperateVariable: break; // the press and release operate the variable
    case UserCode: break;        // the user code sees the button through the variable memory
    }
}

} // namespace

void ExecuteButtonFunction(CDrawObj& obj, RunInput& in)
{
    CEditorApp& app = in.app;
    CDrawDoc* project = app.ProjectDoc();
    const std::string text(bb::functionText(obj.m_strFiles));
    const std::optional<std::string_view> key = buttonfn::keyOfFunctionText(text);
    // The function text and its key are read before the project check; without a project nothing
    // at all happens, not even a redraw.
    if (!project)
        return;
    // The button's own user-level parameter is checked here, apart from the write level of
    // levelTooLow.
    if (userLevel(app) < obj.Param(bb::kUserLevel)) {
        refusePermission(app, obj);
        redraw(app);
        return;
    }
    const auto& screens = project->m_screenNames;
    // Screen names are tried first; a switch closes both the sub-window and the system window.
    if (std::any_of(screens.begin(), screens.end(), [&](const auto& entry) { return entry->m_strName == text; })) {
        app.m_strSimSubWindow.clear();
        app.m_strSimSysWindow.clear();
        app.m_strSimScreen = text;
        SetWindowSystemVars(app, in.writer, text);
        clearKeypad(app);
        redraw(app);
        return;
    }
    for (const auto& entry : project->m_subWindowNames) {
        if (entry->m_strName != text)
            continue;
        CDrawDoc* doc = app.FindWindowDocByFileName(text);
        // A matching name whose window document is missing returns without a redraw.
        if (!doc)
            return;
        if (doc->Setting(settings::kThirdLayer) != 0) {
            app.m_strSimSysWindow = text;
        } else {
            app.m_strSimSubWindow = text;
            SetWindowSystemVars(app, in.writer, text);
            app.m_strSimSysWindow.clear();
        }
        clearKeypad(app);
        redraw(app);
        return;
    }
    // Not a window: a system function runs, or else the key goes to the input target: CharacterKey
    // for a character control, NumericKeypadKey for any other.
    if (const buttonfn::SystemFunction* f = buttonfn::systemFunction(text)) {
        RunSystemFunction(f->action, app, *project);
    } else if (key) {
        if (app.m_pInputTarget && app.m_pInputTarget->Kind() == ShapeKind::Character)
            CharacterKey(app, *app.m_pInputTarget, *key);
        else if (app.m_pInputTarget)
            NumericKeypadKey(app, *app.m_pInputTarget, *key);
    }

    // OK is acted on after the key went to the target. The buffer always keeps a terminating zero,
    // so data() reads a whole string.
    if (key == buttonfn::key::Ok) {
        const std::string typed(app.m_szKeypadText.data());
        clearKeypad(app);
        resetPinyin(app);
        // Copied because OpenSystemWindow below changes the member.
        const std::string sys = app.m_strSimSysWindow;
        if (sys == kLogin) {
            std::int64_t password = 0; // what an empty entry or a lone '-' reads as
            // An empty entry or a lone '-' tries password 0. Text that does not read as an
            // integer, or a nonzero answer from CheckUserPassword, opens the wrong-password
            // window.
            const bool read = typed.empty() || typed == "-" || ScaledInteger(typed, 0, password);
            if (!read || CheckUserPassword(app, password) != 0)
                OpenSystemWindow(app, kWrongPassword);
            else
                OpenSystemWindow(app, "");
        } else if (sys == kLogoutConfirm) {
            OpenSystemWindow(app, "");
            project->m_nUserLevel = 0;
        } else if (sys == kSaveConfirm) {
            OpenSystemWindow(app, "");
            SaveSystemVariablesAsInitial(app);
        } else if (sys == kNumericKeypad) {
            // Closed first; an out-of-range entry opens the keypad again below.
            OpenSystemWindow(app, "");
            if (app.m_pInputTarget) {
                // The typed text goes back for the store, which reads the keypad buffer.
                std::copy_n(typed.begin(), std::min(typed.size(), app.m_szKeypadText.size() - 1), app.m_szKeypadText.begin());
                app.m_nKeypadLength = static_cast<int>(std::strlen(app.m_szKeypadText.data()));
                if (StoreKeypadEntry(app, in.writer, *app.m_pInputTarget) == KeypadStore::OutOfRange) {
                    // Refused by the limits: the keypad stays with the text, and the output
                    // bar says what the field takes; closed without a word, the keypad would
                    // look like a stored entry while the variable kept its old value.
                    OpenSystemWindow(app, kNumericKeypad);
                    app.AppendOutput(KeypadRangeRefusal(*app.m_pInputTarget));
                } else {
                    // Stored or not stored, the keypad closes with its text cleared.
                    clearKeypad(app);
                }
            }
        }
    } else if (key == buttonfn::key::Cancel) {
        // Cancel closes the system window when one is open. Otherwise it closes the sub-window and
        // writes 255 to the child-window system variable.
        if (!app.m_strSimSysWindow.empty()) {
            OpenSystemWindow(app, "");
        } else {
            app.m_strSimSubWindow.clear();
            if (const auto address = SystemVarAddress(app, SystemVar::ChildWindow, 1)) {
                (void)WriteRunValue(app, in.writer, *address, 1, 255, true); // a system variable's byte: in memory
            }
        }
        clearKeypad(app);
        resetPinyin(app);
        // Cancel also switches pinyin mode off, which OK leaves as it is.
        app.m_bPinyinMode = 0;
    }
    // Every path past the permission and window checks ends in a redraw.
    redraw(app);
}

} // namespace qv::sim
