/*
 * Fills the item compiler table from one row per control kind. Each row holds an installer: plain
 * installs the compile function directly, and withFonts installs a lambda that keeps the registry
 * pointer. For that reason, a registry passed in must outlive the table.
 */
#include "compiler/items/install_items.h"

#include "compiler/items/area_item.h"
#include "compiler/items/button_item.h"
#include "compiler/items/character_item.h"
#include "compiler/items/curve_item.h"
#include "compiler/items/number_item.h"
#include "compiler/items/dynamic_picture_item.h"
#include "compiler/items/numeric_input_item.h"
#include "compiler/items/progress_bar_item.h"
#include "compiler/items/state_picture_items.h"
#include "model/shape/shape_kind.h"

namespace qv::items {
namespace {

using Install = void (*)(screen::ItemCompilerTable&, ShapeKind, ControlFontRegistry*);

// The registry argument is ignored: these kinds take no font tables.
template <void (*Compile)(screen::ItemCompileArgs&)>
void plain(screen::ItemCompilerTable& table, ShapeKind kind, ControlFontRegistry*)
{
    table.install(kind, Compile);
}

// The area and character controls share their font tables through the compile's registry:
// without one they get the item that names only their type.
template <void (*Compile)(screen::ItemCompileArgs&, ControlFontRegistry&)>
void withFonts(screen::ItemCompilerTable& table, ShapeKind kind, ControlFontRegistry* fonts)
{
    // With a null registry, nothing is installed for the kind.
    if (fonts != nullptr)
        table.install(kind, [fonts](screen::ItemCompileArgs& a) { Compile(a, *fonts); });
}

// Rows are keyed by kind; kIndicator, kBitSwitch and kRadioButton share plain installation with
// the rest.
constexpr KindTable<KindRow<Install>, kControlKinds> kInstalls{{
    {ShapeKind::Button, plain<CompileButton>},
    {ShapeKind::DynamicPicture, plain<CompileDynamicPicture>},
    {ShapeKind::RealTimeNumber, plain<CompileNumber>},
    {ShapeKind::NumericInput, plain<CompileNumericInput>},
    {ShapeKind::Curve, plain<CompileCurve>},
    {ShapeKind::Indicator, plain<CompileIndicator>},
    {ShapeKind::BitSwitch, plain<CompileBitSwitch>},
    {ShapeKind::RadioButton, plain<CompileRadioButton>},
    {ShapeKind::ProgressBar, plain<CompileProgressBar>},
    {ShapeKind::Character, withFonts<CompileCharacter>},
    {ShapeKind::AreaControl, withFonts<CompileAreaControl>},
}};

} // namespace

void installItemCompilers(screen::ItemCompilerTable& table, ControlFontRegistry* fonts)
{
    // Each row's installer runs once, in table order.
    for (const auto& row : kInstalls)
        row.value(table, row.kind, fonts);
}

screen::ItemCompilerTable itemCompilerTable(ControlFontRegistry* fonts)
{
    screen::ItemCompilerTable table;
    installItemCompilers(table, fonts);
    return table;
}

} // namespace qv::items
