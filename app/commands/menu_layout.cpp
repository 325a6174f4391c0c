/*
 * Holds the menu bars and the toolbar command groups as constant arrays of entries. Each entry is
 * a command key, a separator (id 0) or a pointer to a sub-menu, and a MenuDef pairs a title with a
 * span over one such array. menuBar picks one of two bar arrays by id. The three group accessors
 * return spans that toolbars share with the menus, and one of them is cut straight from the Draw
 * menu.
 */
#include "app/commands/menu_layout.h"

#include <iterator>

namespace qv::cmd {
namespace {

// The separator entry, marked by its id 0 and used wherever a menu or group needs a divider.
constexpr MenuEntry kSep{Owner::App, 0};

constexpr MenuEntry kFileMenuWithoutProject[] = {FileNewProject, FileOpenProject, kSep, RecentFile, kSep, Exit};
constexpr MenuEntry kViewMenuWithoutProject[] = {ViewStandardBar, ViewStatusBar, ViewProjectBar, ViewOutputBar};
constexpr MenuEntry kHelp[] = {About};

constexpr MenuEntry kProject[] = {ProjectNew, ProjectOpen, ProjectClose, ProjectSave, ProjectSaveAs,
                                  kSep, SystemSettings, kSep, RecentFile, kSep, Exit};
constexpr MenuEntry kEdit[] = {Undo, Redo, kSep, Cut, Copy, Paste, Clear, SelectAll, kSep, Properties,
                               LockSelection, UnlockSelection, kSep, LockProject, UnlockProject, kSep,
                               SystemSettings};
constexpr MenuEntry kViewMenu[] = {ViewStandardBar, ViewDrawingBar, ViewControlsBar, ViewLayoutBar,
                                  ViewProjectBar, ViewOutputBar, ViewStatusBar, kSep, FullScreen,
                                  FullScreenSimulation, kSep, ShowCtrlNumbers};
// The drawing toolbar's commands, then the menu's own end: the window's paper colour, which
// has no toolbar button.
constexpr MenuEntry kDrawMenu[] = {ToolSelect, kSep, ToolLine, ToolRect, ToolRoundRect, ToolEllipse,
                                   ToolCircle, ToolPicture, ToolText, kSep, ToolPipeJoint, ToolPipe,
                                   ToolScale, ToolNeedle, kSep, BackgroundColor};
// Number of trailing Draw menu entries the toolbar leaves out: the last separator and
// BackgroundColor. They must stay the last two entries of kDrawMenu, or the toolbar drops a real
// tool or gains them.
constexpr std::size_t kDrawMenuOnly = 2;
// The 16 menu entries minus 2 leave the first 14, ending at ToolNeedle. Deriving the toolbar group
// from the menu array keeps both in one order without a second list.
constexpr std::span<const MenuEntry> kDraw = std::span(kDrawMenu).first(std::size(kDrawMenu) - kDrawMenuOnly);
constexpr MenuEntry kControls[] = {ToolButton, ToolDynamicPicture, ToolNumber, ToolNumericInput,
                                   ToolCurve, ToolLight, ToolBitSwitch, ToolRadio, ToolProgress,
                                   ToolTable, ToolCharacter, ToolArea};
// The toolbar layout group is a separate list from kLayoutMenu, so its order and the menu's
// leading entries must be kept matching by hand. Here the two centring commands sit flat instead
// of under a sub-menu.
constexpr MenuEntry kLayout[] = {StackBackward, StackForward, StackToBack, StackToFront, kSep,
                                 AlignLeft, AlignRight, AlignTop, AlignBottom, AlignOnVerticalLine,
                                 AlignOnHorizontalLine, kSep, SameWidth, SameHeight, SameSize, kSep,
                                 CentreInWindowH, CentreInWindowV};
constexpr MenuEntry kCentreInWindow[] = {CentreInWindowH, CentreInWindowV};
// Declared ahead so kCentreSubmenu can hold its address before the definition further down.
extern const MenuDef kCentreInWindowMenu;
// A sub-menu item: with submenu set, the -1 id is not used as a command.
constexpr MenuEntry kCentreSubmenu{Owner::View, -1, &kCentreInWindowMenu};
// The menu also offers the in-cell placements, which have no toolbar buttons; the two
// centring commands sit under their parent item there.
constexpr MenuEntry kLayoutMenu[] = {StackBackward, StackForward, StackToBack, StackToFront, kSep,
                                     AlignLeft, AlignRight, AlignTop, AlignBottom,
                                     AlignOnVerticalLine, AlignOnHorizontalLine, kSep, SameWidth,
                                     SameHeight, SameSize, kSep, kCentreSubmenu, kSep, CellLeft,
                                     CellRight, CellTop, CellBottom, CellCentreX, CellCentreY,
                                     CellSameWidth, CellSameHeight};
constexpr MenuEntry kVariables[] = {HmiVariables};
constexpr MenuEntry kHardware[] = {CompileProject, DownloadProject, AbortCompile, kSep,
                                   DownloadPictures};
constexpr MenuEntry kTools[] = {SerialDebug, SyncClock, FpgaUpdate, ClearFlash, BuzzerTest, kSep,
                                SaveAsBitmap, VoiceAssistant, Calculator, RecipeManager};

// Gives the centring sub-menu its title over the same two commands the toolbar group lists flat.
const MenuDef kCentreInWindowMenu{u8"居中于窗口", kCentreInWindow};

const MenuDef kMenuBarWithoutProject[] = {
    {u8"文件(&F)", kFileMenuWithoutProject},
    {u8"查看(&V)", kViewMenuWithoutProject},
    {u8"帮助(&H)", kHelp},
};

// Both bars point at kHelp, so a change to that array shows in each of them.
const MenuDef kMenuBarWithProject[] = {
    {u8"工程(&P)", kProject},
    {u8"编辑(&E)", kEdit},
    {u8"查看(&V)", kViewMenu},
    {u8"绘图(&D)", kDrawMenu},
    {u8"控件(&C)", kControls},
    {u8"布局(&L)", kLayoutMenu},
    {u8"", kVariables},
    {u8"硬件(&H)", kHardware},
    {u8"工具(&T)", kTools},
    {u8"帮助(&A)", kHelp},
};

} // namespace

std::span<const MenuEntry> drawingToolCommands() { return kDraw; }
std::span<const MenuEntry> controlToolCommands() { return kControls; }
std::span<const MenuEntry> layoutCommands() { return kLayout; }

// Only NoDocument selects the bar without a project. Document and any other value get the project
// bar.
std::span<const MenuDef> menuBar(MenuBarId which)
{
    if (which == MenuBarId::NoDocument)
        return kMenuBarWithoutProject;
    return kMenuBarWithProject;
}

} // namespace qv::cmd
