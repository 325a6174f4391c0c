// The controls' sheets opened by a double click in the editing view: the pages' widgets
// reach the block at the offsets of each kind's layout, OK without changes and Cancel leave
// everything as it was, bad input keeps the sheet open with nothing stored, and a PLC link
// creates its hidden variable once.
#include "app/drawing_tools/edit_tool.h"
#include "app/drawing_tools/tool_shapes.h"
#include "compiler/headers/var_header_files.h"
#include "model/app/header_writers.h"
#include "model/params/block_bytes.h"
#include "model/params/blocks/character_block.h"
#include "model/params/blocks/number_block.h"
#include "model/params/blocks/state_picture_block.h"
#include "model/vars/hmi_var_table.h"
#include "model/params/object_var_refs.h"
#include "model/vars/hmi_vars.h"
#include "platform/archive/archive.h"
#include "platform/qt/qtext.h"
#include "props/control_pages.h"
#include "props/ui/address_group_widget.h"
#include "props/ui/control_page_widgets.h"
#include "props/ui/page_seams.h"
#include "tests/props/ui/control_sheet_fixture.h"
#include "tests/app/modal_driver.h"
#include "config/adjust/var_layout.h"
#include "tests/fixtures/result_check.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <cstdlib>
#include <fstream>
#include <variant>

namespace qv::test {
namespace {

// A text field of a page and where it lands: the object's name (entry -1) or an entry of
// its string list.
struct TextRow {
    // Index of the sheet's page that holds the field; the first test passes it with the widget
    // name to find<QLineEdit>.
    int tab;
    const char* widget;
    // UTF-8 text typed into the field. The test converts it with u8q for the widget and with
    // fromQString for the string it expects to be stored.
    const char8_t* text;
    // -1 sends the text to m_strName. Any other value indexes m_strFiles, so it must stay below
    // the list size the test sets up (4 entries whenever a kind has texts).
    int entry;
};

// One control kind for the first test. The rows say which widgets to drive and what bytes they
// store. The other members list the bytes that OK may also rewrite, so the whole block can be
// compared.
struct KindCase {
    // Kind passed to addObject and printed by SCOPED_TRACE.
    ShapeKind kind;
    // Each row is applied to its page's widget. Its expected value is written at offset/width into
    // the expected block. Before the sheet opens, the field is preset to 1 for Set::Uncheck rows
    // and 0 for the others, so every row makes a visible change.
    std::vector<FieldRow> rows;
    std::vector<TextRow> texts = {};
    int fontTab = -1;                 // the page whose "font" button changes the object's font
    // The variable references' cached address and type code (offsets), which OK refreshes
    // from their indices.
    std::vector<std::pair<int, int>> references = {};
    // Width codes the common groups whose use the rows turn on write back with them.
    std::vector<std::pair<int, std::uint32_t>> groupWidths = {};
    // Offset of a 4-byte colour that the test expects XORed with 0x00102030 after the font button;
    // -1 skips it. Only the button (0) and the number (32) set it.
    int fontColorAt = -1;  // the colour the font dialog picks too
};

// Offsets written from the pages' block layouts.
const KindCase kKindCases[] = {
    {ShapeKind::BitSwitch,
     {{0, "transparentOn", Set::Check, 0, 0, 4, 1}, {0, "transparentOff", Set::Check, 0, 4, 4, 1},
      {0, "transparentColorOn", Set::Color, 0x010203, 8, 4, 0x010203},
      {0, "transparentColorOff", Set::Color, 0x040506, 12, 4, 0x040506},
      {0, "textColorOn", Set::Color, 0x070809, 68, 4, 0x070809}, {0, "textColorOff", Set::Color, 0x0A0B0C, 72, 4, 0x0A0B0C},
      {1, "function", Set::Radio, 3, 26, 1, 3}, {1, "password", Set::Combo, 2, 27, 1, 2},
      {1, "differentWrite", Set::Check, 0, 96, 4, 1},
      {2, "hide", Set::Check, 0, 30, 1, 1}, {3, "writeEnable", Set::Check, 0, 52, 4, 1}},
     {{0, "textOn", u8"开", 2}, {0, "textOff", u8"关", 3}},
     0,
     {{60, 64}, {48, 41}, {20, 24}, {124, 128}},
     {{156, 1}, {184, 1}}},
    {ShapeKind::Indicator,
     {{0, "transparentOn", Set::Check, 0, 0, 4, 1}, {0, "transparentColorOff", Set::Color, 0x040506, 12, 4, 0x040506},
      {0, "textColorOn", Set::Color, 0x070809, 48, 4, 0x070809}, {0, "textColorOff", Set::Color, 0x0A0B0C, 52, 4, 0x0A0B0C},
      {2, "hide", Set::Check, 0, 27, 1, 1}},
     {{0, "textOn", u8"亮", 2}, {0, "textOff", u8"灭", 3}},
     0,
     {{44, 37}, {20, 24}},
     {{96, 1}}},
    {ShapeKind::RadioButton,
     {{0, "mode", Set::Combo, 1, 60, 4, 1}, {0, "transparentOn", Set::Uncheck, 0, 24, 4, 0},
      {0, "transparentColorOn", Set::Color, 0x112233, 32, 4, 0x112233},
      {0, "transparentColorOff", Set::Color, 0x445566, 36, 4, 0x445566},
      {1, "value", Set::Text, -7, 4, 4, static_cast<std::uint32_t>(-7)}, {1, "password", Set::Combo, 3, 13, 1, 3},
      {1, "differentWrite", Set::Check, 0, 100, 4, 1}, {2, "hide", Set::Check, 0, 15, 1, 1},
      {3, "writeEnable", Set::Check, 0, 64, 4, 1}},
     {},
     -1,
     {{72, 76}, {56, 49}, {8, 12}, {128, 132}},
     {{156, 1}, {184, 1}}},
    {ShapeKind::Button,
     {{0, "borderTypeNormal", Set::Combo, 1, 94, 1, 1}, {0, "borderTypeOver", Set::Combo, 1, 92, 1, 1},
      {0, "borderTypePressed", Set::Combo, 1, 93, 1, 1}, {0, "borderWidthNormal", Set::Text, 5, 76, 4, 5},
      {0, "borderWidthOver", Set::Text, 6, 72, 4, 6}, {0, "borderWidthPressed", Set::Text, 7, 68, 4, 7},
      {0, "borderColorNormal", Set::Color, 0x10, 88, 4, 0x10}, {0, "fillColorOver", Set::Color, 0x20, 44, 4, 0x20},
      {0, "highlightColorPressed", Set::Color, 0x30, 52, 4, 0x30}, {0, "usePictureOver", Set::Check, 0, 8, 4, 1},
      {0, "transparentPressed", Set::Check, 0, 24, 4, 1}, {0, "transparentColorNormal", Set::Color, 0x40, 36, 4, 0x40},
      {0, "noFillOver", Set::Check, 0, 204, 4, 1}, {0, "noBorderPressed", Set::Check, 0, 196, 4, 1},
      {1, "password", Set::Combo, 1, 123, 1, 1}, {1, "operation", Set::Combo, 2, 127, 1, 2},
      {1, "doubleClick", Set::Check, 0, 122, 1, 1}, {1, "handCursor", Set::Check, 0, 124, 1, 1},
      {1, "press", Set::Check, 0, 132, 4, 1}, {1, "pressValue", Set::Text, 200, 136, 1, 200},
      {1, "release", Set::Check, 0, 140, 4, 1}, {1, "releaseValue", Set::Text, 201, 144, 1, 201},
      {1, "enter", Set::Check, 0, 148, 4, 1}, {1, "enterValue", Set::Text, 202, 152, 1, 202},
      {1, "leave", Set::Check, 0, 156, 4, 1}, {1, "leaveValue", Set::Text, 255, 160, 1, 255},
      {2, "hide", Set::Check, 0, 126, 1, 1}, {3, "writeEnable", Set::Check, 0, 212, 4, 1}},
     {{0, "text", u8"启动", -1}},
     0,
     {{220, 224}, {184, 177}, {164, 161}},
     {{268, 1}, {296, 1}},
     0},
    {ShapeKind::RealTimeNumber,
     {{0, "borderColor", Set::Color, 0x102030, 44, 4, 0x102030}, {0, "backColor", Set::Color, 0x405060, 56, 4, 0x405060},
      {0, "borderType", Set::Combo, 1, 48, 1, 1}, {0, "borderWidth", Set::Text, 3, 40, 4, 3},
      {0, "backTransparent", Set::Check, 0, 52, 4, 1}, {0, "alignment", Set::Radio, 2, 60, 4, 2},
      {0, "leadingFill", Set::Radio, 1, 64, 4, 1}, {0, "digits", Set::Text, 8, 68, 4, 8},
      {0, "decimals", Set::Text, 3, 72, 4, 3}, {0, "writeAllowed", Set::Check, 0, 36, 1, 1},
      {0, "plusSign", Set::Check, 0, 37, 1, 1}, {0, "rotated", Set::Check, 0, 105, 1, 1},
      {0, "pictureFont", Set::Check, 0, 136, 4, 1}, {0, "keyboardX", Set::Text, 300, 192, 4, 300},
      {0, "keyboardY", Set::Text, 400, 196, 4, 400}, {0, "toFloat", Set::Check, 0, 396, 4, 1},
      {0, "byteOrder", Set::Combo, 5, 392, 4, 5}, {0, "limit", Set::Check, 0, 400, 4, 0},
      {0, "minimum", Set::Text, -20, 200, 4, static_cast<std::uint32_t>(-20)}, {0, "maximum", Set::Text, 900, 204, 4, 900},
      {1, "password", Set::Combo, 2, 104, 1, 2}, {1, "differentWrite", Set::Check, 0, 228, 4, 1},
      {2, "fontColor", Set::Check, 0, 144, 4, 1}, {2, "backColor", Set::Check, 0, 160, 4, 1},
      {3, "hide", Set::Check, 0, 107, 1, 1}, {4, "move", Set::Check, 0, 106, 1, 1},
      {5, "writeEnable", Set::Check, 0, 176, 4, 1}},
     {},
     0,
     {{184, 188}, {124, 117}, {152, 156}, {168, 172}, {120, 116}, {80, 76}, {256, 260}},
     {{284, 2}, {308, 2}, {332, 2}, {356, 1}, {384, 1}},
     32},
};

// Runs every kind in kKindCases through one sheet: drive each row's widget, type the texts, press
// the font button and OK. It then compares the whole block byte by byte with an image built from
// the preset block. Strings, font, the modified flag and a single Undo are checked as well.
TEST_F(ControlSheetDialogTest, EveryPageWidgetReachesItsBlockOffset)
{
    for (const KindCase& c : kKindCases) {
        // Failures inside the loop carry the kind, since one test covers all five.
        SCOPED_TRACE(c.kind);
        // Each kind starts from a fresh object; clearObjects at the end of the iteration removes
        // it again.
        CDrawObj* obj = addObject({100, 100, 180, 150}, c.kind);
        // Two pictures, and the state texts for the kinds that show them; the radio's
        // defaults are their own test.
        obj->m_strFiles.assign(c.texts.empty() ? 2 : 4, std::string());
        // The expected list starts from these entries, and only the entries named by TextRows are
        // replaced.
        const std::vector<std::string> filesBefore = obj->m_strFiles;
        // Kept for the kinds without a font button, whose height must come back unchanged.
        const LogFont fontBefore = obj->m_logfont;
        // Use flags and the fields the rows set start from values they change.
        for (const FieldRow& row : c.rows)
            blockWriteU(obj->m_Params, row.offset, row.width, row.how == Set::Uncheck ? 1 : 0);
        // Runs after the preset loop, so the number's limit field at 400 starts at 1 with its
        // check clear. That row's Check is expected to store 0 (the row's last value). Every other
        // kind gets the 1 here too, and it stays in 'before' and 'expected'.
        blockWriteI32(obj->m_Params, 400, 1);  // no limit: "限值" clear
        // Serves twice: as the base of the expected block, and as what Undo must bring back.
        auto before = obj->m_Params;
        // Undo at the end returns to this snapshot, which already holds the presets, not to the
        // fresh object.
        doc->TakeUndoSnapshot();
        view->SelectShape(obj);
        openSheet(*obj, [&](CMyPropertySheet& sheet) {
            // The font first: the number's picture font row disables its button.
            if (c.fontTab >= 0)
                find<QPushButton>(sheet, c.fontTab, "font")->click();
            // A write address the rows switch on asks for its variable: the one it held.
            auto* write = sheet.tabs()->widget(1)->findChild<AddressGroupWidget*>(QStringLiteral("write"));
            // Read before the rows run. Turning a write address on leaves its variable unchosen,
            // and OK would then ask for one. Setting the held index back lets OK pass with no
            // message.
            const int writeIndex = write ? write->working().state.varIndex : -1;
            // Rows are applied in table order, after the font, so the picture-font row can disable
            // the font button without stopping the click.
            for (const FieldRow& row : c.rows)
                apply(sheet.tabs()->widget(row.tab), row);
            // The index is set only when a row made the write group visible; for kinds without
            // differentWrite, write is null or hidden.
            if (write && write->isVisibleTo(sheet.tabs()->widget(1)))
                write->variable()->setCurrentIndex(writeIndex);
            // Texts are typed after the rows; none of them shares a widget with a row.
            for (const TextRow& t : c.texts)
                find<QLineEdit>(sheet, t.tab, t.widget)->setText(u8q(t.text));
            // OK must close the sheet. Any refusal would leave a page message, which the next
            // check reports.
            press(sheet, QDialogButtonBox::Ok);
        });
        // The joined messages are printed when the check fails, to show which page refused.
        EXPECT_TRUE(pageMessages.isEmpty()) << pageMessages.join(u'|').toStdString();
        // Every other byte stays: the rows' fields and the refreshed references aside.
        auto expected = before;
        // Later writes win, so a row overlapping a group width or a reference would be overwritten
        // by them.
        for (const FieldRow& row : c.rows)
            blockWriteU(expected, row.offset, row.width, row.expected);
        // Every width is a 4-byte field. For example, the bit switch expects 1 at 156 and 184; the
        // number expects 2 at 284, 308 and 332.
        for (const auto& [offset, width] : c.groupWidths)
            blockWriteU(expected, offset, 4, width);
        if (c.fontColorAt >= 0)  // the scripted colour dialog turns the colour it is given
            blockWriteU(expected, c.fontColorAt, 4, blockReadU(before, c.fontColorAt, 4) ^ 0x00102030u);
        // Addresses and type codes are copied from the result rather than predicted. The
        // comparison then ignores them and checks that nothing else moved. 'address' is a 4-byte
        // field and 'type' a single byte.
        for (const auto& [address, type] : c.references) {
            blockWriteI32(expected, address, blockReadI32(obj->m_Params, address));
            expected[static_cast<std::size_t>(type)] = obj->m_Params[static_cast<std::size_t>(type)];
        }
        // One expectation per byte, so a failure names the offset that differs.
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(obj->m_Params[i], expected[i]) << "byte " << i;
        // Expected strings: each TextRow replaces its list entry, or the object's name when its
        // entry is -1.
        std::vector<std::string> files = filesBefore;
        std::string name;
        for (const TextRow& t : c.texts)
            (t.entry < 0 ? name : files[static_cast<std::size_t>(t.entry)]) = fromQString(u8q(t.text)).value_or("?");
        EXPECT_EQ(obj->m_strFiles, files);
        // Only the button has a name row; for the others m_strName is not checked.
        if (!name.empty()) {
            EXPECT_EQ(obj->m_strName, name);
        }
        if (c.fontTab >= 0) {
            // abs because the stored height may be negative. The scripted font dialog gives a bold
            // font of kScriptedFontPixels, and weight 600 or more counts as bold.
            EXPECT_EQ(std::abs(obj->m_logfont.lfHeight), kScriptedFontPixels);
            EXPECT_GE(obj->m_logfont.lfWeight, 600);
        } else {
            // Without a font page the height must be the one the object had before.
            EXPECT_EQ(obj->m_logfont.lfHeight, fontBefore.lfHeight);
        }
        // OK has to mark the document modified, otherwise the sheet's change could be lost without
        // a prompt.
        EXPECT_TRUE(doc->IsModified());
        // One Undo has to undo the whole sheet, not just one row.
        ASSERT_TRUE(doc->Undo());
        ASSERT_FALSE(doc->m_objects.empty());
        // back() because the object was the last one added.
        EXPECT_EQ(doc->m_objects.back()->m_Params, before);
        // A fresh snapshot of the emptied document, so the next kind's Undo does not go back into
        // this one.
        clearObjects();
        doc->TakeUndoSnapshot();
    }
}

// A font button that keeps a text colour asks for it after the font, on the shapes'
// appearance pages as on the controls' (the scripted colour dialog turns the colour).
TEST_F(ControlSheetDialogTest, ShapeFontButtonsAskForTheTextColourAfterTheFont)
{
    // A shape kind and a getter for where that kind keeps its text colour.
    struct Case {
        ShapeKind kind;
        // The Text shape keeps the colour in its pen; the numeric input keeps it in the first 4
        // bytes of its block.
        ColorRef (*textColor)(const CDrawObj&);
    };
    const Case cases[] = {
        {ShapeKind::Text, [](const CDrawObj& o) { return o.m_penInfo.color; }},
        {ShapeKind::NumericInput, [](const CDrawObj& o) { return blockReadU(o.m_Params, 0, 4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CDrawObj* obj = addObject({100, 100, 180, 150}, c.kind);
        // Read before the sheet. The expected colour is this value turned by the scripted colour
        // dialog.
        const ColorRef before = c.textColor(*obj);
        doc->TakeUndoSnapshot();
        view->SelectShape(obj);
        // Counts buttons by caption, so the test shows there is exactly one font button on the
        // first page.
        int fontButtons = 0;
        openSheet(*obj, [&](CMyPropertySheet& sheet) {
            // Only the first page is searched; clicking runs the scripted font dialog and then the
            // colour dialog.
            for (QPushButton* button : sheet.tabs()->widget(0)->findChildren<QPushButton*>())
                if (button->text() == u8q(u8"字体...")) {
                    ++fontButtons;
                    button->click();
                }
            press(sheet, QDialogButtonBox::Ok);
        });
        // A second font button would run the colour dialog twice and turn the colour back.
        EXPECT_EQ(fontButtons, 1);
        EXPECT_EQ(std::abs(obj->m_logfont.lfHeight), kScriptedFontPixels);
        // For example, a colour of 0x000000 becomes 0x102030; a second turn would give 0x000000
        // again.
        EXPECT_EQ(c.textColor(*obj), before ^ 0x00102030u);
        clearObjects();
        doc->TakeUndoSnapshot();
    }
}

// Fills each control's block with a byte pattern and some out-of-range values. Then either presses
// OK untouched, or changes every page and presses Cancel. Afterwards the object, the variable
// table, the project file and the modified flags must match what they were.
TEST_F(ControlSheetDialogTest, OkWithoutChangesAndCancelLeaveOddBlocksAsTheyWere)
{
    // Port 1 on protocol 5 (Mitsubishi elsewhere in this file), which the hide page's PLC link
    // needs.
    project->SetSetting(settings::kPorts[0].protocol, 5);
    for (ShapeKind kind : {ShapeKind::Button, ShapeKind::RealTimeNumber, ShapeKind::Indicator, ShapeKind::BitSwitch, ShapeKind::RadioButton}) {
        for (bool ok : {true, false}) {
            SCOPED_TRACE(testing::Message() << kind << (ok ? " OK" : " Cancel"));
            CDrawObj* obj = addObject({100, 100, 180, 150}, kind);
            // Pattern i*29 plus the kind's code, cut to a byte; for example, byte 10 is 290 + code
            // mod 256. Values no page writes by itself, so any rewrite shows.
            for (std::size_t i = 0; i < obj->m_Params.size(); ++i)
                obj->m_Params[i] = static_cast<std::uint8_t>(i * 29 + KindCode(kind));
            // A flag of 7, an index past the table, a target past the list, a stored
            // element type past its family's list.
            obj->m_Params[30] = 7;
            // Written after the pattern, at the same offsets for every kind.
            blockWriteI32(obj->m_Params, 16, -1);
            blockWriteI32(obj->m_Params, 76, 1);
            blockWriteI32(obj->m_Params, 80, 9);
            obj->m_strFiles.clear();  // the radio's empty list too
            if (kind == ShapeKind::RealTimeNumber) {  // digits and decimals the check accepts
                // Picked so the digits/decimals check passes; otherwise OK would refuse and the
                // test would never get to compare.
                blockWriteI32(obj->m_Params, 68, 6);
                blockWriteI32(obj->m_Params, 72, 2);
            }
            // The references' cached addresses as a stored project holds them: OK follows
            // them from their indices.
            refreshVarRefs(kind, obj->m_Params, resolverFor(&project->m_varTable));
            // Compared after the sheet, whichever button closed it.
            const std::string before = bytesOf(*obj);
            // Only names and addresses are compared; a hidden variable made by OK would add a row
            // to both.
            const HmiVarTable table = project->m_varTable;
            // Both flags are cleared so the checks below see only what the sheet did.
            doc->SetModifiedFlag(false);
            project->SetModifiedFlag(false);
            // The file on disk; a save during OK or Cancel would change it.
            const std::string projectFile = projectFileBytes();
            // An empty read would make the later comparison pass trivially.
            ASSERT_FALSE(projectFile.empty());
            view->SelectShape(obj);
            openSheet(*obj, [&](CMyPropertySheet& sheet) {
                if (!ok) {
                    // Change something on every page first, and a PLC link whose hidden
                    // variable OK would create.
                    toggleEveryCheck(sheet);
                    linkHideToPlc(sheet, kind);
                }
                // OK runs only with no changes, so it has nothing to store; Cancel runs after the
                // changes, so it must drop them.
                closeSheet(sheet, ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
            });
            if (kind == ShapeKind::RadioButton) {
                // The default pictures are stored before the sheet when the base folder has
                // them; the block is left alone while it has none.
                EXPECT_TRUE(obj->m_strFiles.empty());
            }
            // OK with no changes must keep the odd values and the pattern as they were.
            EXPECT_EQ(bytesOf(*obj), before);
            EXPECT_EQ(project->m_varTable.name, table.name);
            EXPECT_EQ(project->m_varTable.address, table.address);
            // Shows that no save happened.
            EXPECT_EQ(projectFileBytes(), projectFile);
            EXPECT_FALSE(project->IsModified());
            // After OK the document flag is not checked; only Cancel has to leave it clear.
            if (!ok) {
                EXPECT_FALSE(doc->IsModified());
            }
            clearObjects();
        }
    }
}

// One case for the bad-input test: an action on the open sheet and the message expected when OK is
// pressed.
struct BadInput {
    // Label printed by SCOPED_TRACE.
    const char* what;
    ShapeKind kind;
    // Runs after the hide link has been set, so a refusal also has to drop that link's hidden
    // variable.
    std::function<void(CMyPropertySheet&)> act;
    const char8_t* message;  // on the page, or through the application's prompts; none: accepted
    // When set, the message is searched for at the start of the first application prompt rather
    // than in the page messages; every case in this test leaves it false.
    bool appPrompt = false;
    std::vector<std::string> files = {};  // the object's string list, when the case needs one
};

// Each case changes one field, presses OK and checks the outcome. For a bad value the sheet stays
// open with the block and variable table untouched. For an accepted one it closes, stores, and
// adds exactly one hidden variable.
TEST_F(ControlSheetDialogTest, BadInputKeepsTheSheetOpenAndStoresNothing)
{
    // Port 1 on protocol 5 gives the "m_PlcCom1SlaveAdr1MB1" name the accepted cases expect.
    project->SetSetting(settings::kPorts[0].protocol, 5);
    // Finds an address group by object name on one page; returns null if the page has no such
    // group.
    auto group = [](CMyPropertySheet& s, int tab, const char* name) {
        return s.tabs()->widget(tab)->findChild<AddressGroupWidget*>(QString::fromLatin1(name));
    };
    // Switches the read group on page 1 to target 1, the PLC, so its station and element fields
    // are checked.
    auto plcRead = [group](CMyPropertySheet& s) {
        AddressGroupWidget* g = group(s, 1, "read");
        g->target()->setCurrentIndex(1);
        return g;
    };
    // Types into a line edit found by page and object name.
    auto edit = [](CMyPropertySheet& s, int tab, const char* name, const char* text) {
        s.tabs()->widget(tab)->findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QString::fromLatin1(text));
    };
    // An existing HEX file beside the project folder, and one inside it.
    std::ofstream(app->m_strProjectDir.parent_path() / "elsewhere.hex") << ":00000001FF\n";
    // The project's own code folder, where the accepted user-code case points.
    std::filesystem::create_directories(app->m_strProjectDir / "code");
    std::ofstream(app->m_strProjectDir / "code" / "u.hex") << ":00000001FF\n";
    // Entry 3 holds the user-code action; withFile appends the file as entry 4.
    const std::vector<std::string> userCode = {"", "", "", kUserCodeAction};
    auto withFile = [&](const char* file) {
        std::vector<std::string> files = userCode;
        files.emplace_back(file);
        return files;
    };
    const BadInput cases[] = {
        {"accepted: the hide link alone", ShapeKind::BitSwitch, [](CMyPropertySheet&) {}, nullptr},
        {"accepted: a user code file inside the project", ShapeKind::Button, [](CMyPropertySheet&) {}, nullptr, false,
         withFile("\\code\\u.hex")},
        {"text in an event value", ShapeKind::Button, [edit](CMyPropertySheet& s) { edit(s, 1, "pressValue", "abc"); },
         u8"请填入一个正整数。"},
        {"event value 256", ShapeKind::Button, [edit](CMyPropertySheet& s) { edit(s, 1, "leaveValue", "256"); },
         u8"请填入一个在0和255之间的整数。"},
        {"text in the station", ShapeKind::BitSwitch, [plcRead](CMyPropertySheet& s) { plcRead(s)->station()->setText(QStringLiteral("1x")); },
         u8"请填入一个正整数。"},
        {"station 256", ShapeKind::BitSwitch, [plcRead](CMyPropertySheet& s) { plcRead(s)->station()->setText(QStringLiteral("256")); },
         u8"请填入一个在0和255之间的整数。"},
        {"text in the element number", ShapeKind::BitSwitch,
         [plcRead](CMyPropertySheet& s) {
             // Target 1 first: the element fields are only checked for a PLC link.
             AddressGroupWidget* g = plcRead(s);
             g->elementType()->setCurrentIndex(2);  // "M"
             // A letter o, so the text is not a number.
             g->elementNumber()->setText(QStringLiteral("1o"));
         },
         u8"请填入一个正整数。"},
        {"element 65536", ShapeKind::BitSwitch,
         [plcRead](CMyPropertySheet& s) {
             AddressGroupWidget* g = plcRead(s);
             g->elementType()->setCurrentIndex(2);  // "M"
             // One past the range the prompt names.
             g->elementNumber()->setText(QStringLiteral("65536"));
         },
         u8"请填入一个在0和65535之间的整数。"},
        {"text in the bit", ShapeKind::Indicator,
         [group](CMyPropertySheet& s) {
             AddressGroupWidget* g = group(s, 1, "read");
             // Target 0 is the HMI variable, the target for which the bit field is enabled.
             g->target()->setCurrentIndex(0);
             g->bit()->setText(QStringLiteral("b"));
         },
         u8"请填入一个正整数。"},
        {"bit 32", ShapeKind::Indicator,
         [group](CMyPropertySheet& s) {
             AddressGroupWidget* g = group(s, 1, "read");
             g->target()->setCurrentIndex(0);
             // One past the 0 to 31 range the prompt names.
             g->bit()->setText(QStringLiteral("32"));
         },
         u8"请填入一个在0和31之间的整数。"},
        {"radio value not an integer", ShapeKind::RadioButton, [edit](CMyPropertySheet& s) { edit(s, 1, "value", "1.5"); },
         u8"请键入一个整数。"},
        {"text in the digits", ShapeKind::RealTimeNumber, [edit](CMyPropertySheet& s) { edit(s, 0, "digits", "8a"); },
         u8"请填入一个正整数。"},
        {"text in the minimum", ShapeKind::RealTimeNumber, [edit](CMyPropertySheet& s) { edit(s, 0, "minimum", "-x"); },
         u8"请键入一个整数。"},
        {"accepted: minimum above the maximum, the user's own limits", ShapeKind::RealTimeNumber,
         [edit](CMyPropertySheet& s) {
             // Refused limits would need a message; this case expects none.
             edit(s, 0, "minimum", "10");
             edit(s, 0, "maximum", "9");
         },
         nullptr},
        {"accepted: minimum equal to the maximum", ShapeKind::RealTimeNumber,
         [edit](CMyPropertySheet& s) {
             edit(s, 0, "minimum", "9");
             edit(s, 0, "maximum", "9");
         },
         nullptr},
        {"accepted: digits 0 take any decimals", ShapeKind::RealTimeNumber,
         [edit](CMyPropertySheet& s) {
             // With 0 digits the decimals/digits rule is not applied, so 200 passes.
             edit(s, 0, "digits", "0");
             edit(s, 0, "decimals", "200");
         },
         nullptr},
        {"button text GBK cannot hold", ShapeKind::Button,
         [](CMyPropertySheet& s) { s.tabs()->widget(0)->findChild<QLineEdit*>(QStringLiteral("text"))->setText(QString::fromUtf8(u8"按钮\U0001F600")); },
         u8"内容中有无法保存的字符。"},
    };
    // Each case gets a new object and fresh message lists, so no case sees another's output.
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawObj* obj = addObject({100, 100, 180, 150}, c.kind);
        // Two empty entries unless the case gives its own list.
        obj->m_strFiles = c.files.empty() ? std::vector<std::string>(2) : c.files;
        const std::string before = bytesOf(*obj);
        // The accepted cases add exactly one row on top of this count.
        const std::size_t rows = project->m_varTable.size();
        pageMessages.clear();
        prompts.messages.clear();
        bool stayedOpen = false;
        view->SelectShape(obj);
        // Pressing OK and then reading isVisible tells whether OK was refused. Cancel then closes
        // a refused sheet so openSheet returns.
        openSheet(*obj, [&](CMyPropertySheet& sheet) {
            // A valid PLC link on the hide page: its hidden variable is made only once every
            // check passed.
            linkHideToPlc(sheet, c.kind);
            c.act(sheet);
            press(sheet, QDialogButtonBox::Ok);
            stayedOpen = sheet.isVisible();
            if (stayedOpen)
                press(sheet, QDialogButtonBox::Cancel);
        });
        // Accepted: the sheet closed and stored, at least the hide link, so the bytes differ.
        // Exactly one hidden variable was appended.
        if (!c.message) {
            EXPECT_FALSE(stayedOpen) << pageMessages.join(u'|').toStdString();
            EXPECT_NE(bytesOf(*obj), before);
            EXPECT_EQ(project->m_varTable.size(), rows + 1);
            EXPECT_EQ(project->m_varTable.name.back(), "m_PlcCom1SlaveAdr1MB1");
            // The user-code case also checks that the file entry was kept.
            if (!c.files.empty()) {
                EXPECT_EQ(obj->m_strFiles, c.files);
            }
        } else {
            // Refused: the message is checked, and neither the bytes nor the table changed, even
            // though the hide link was valid.
            EXPECT_TRUE(stayedOpen);
            const QString expected = u8q(c.message);
            if (c.appPrompt) {
                ASSERT_FALSE(prompts.messages.empty());
                EXPECT_TRUE(toQString(prompts.messages.front()).startsWith(expected)) << toQString(prompts.messages.front()).toStdString();
            } else {
                // value(0) gives an empty string when no message came, so the comparison fails
                // instead of reading past the list.
                EXPECT_EQ(pageMessages.value(0), expected);
            }
            EXPECT_EQ(bytesOf(*obj), before);
            EXPECT_EQ(project->m_varTable.size(), rows);
        }
        clearObjects();
        // The accepted cases made the hidden variable; the next case starts without it.
        if (const std::optional<int> row = findVarRow(project->m_varTable, "m_PlcCom1SlaveAdr1MB1"))
            project->m_varTable.EraseRow(static_cast<std::size_t>(*row));
    }
}

// Decimals not below the digits are refused once the sheet has closed: the message says so
// and the whole edit is dropped, the other pages' changes with it.
TEST_F(ControlSheetDialogTest, DecimalsNotBelowTheDigitsDropTheWholeEdit)
{
    // Digits and decimals both 5: the OK passes the page but the check after closing refuses it.
    // keyboardX proves the other changes are dropped as well.
    CDrawObj* number = addObject({100, 100, 180, 150}, ShapeKind::RealTimeNumber);
    const std::string before = bytesOf(*number);
    prompts.messages.clear();
    // Starts true, so the check below also fails if the script never ran.
    bool stayedOpen = true;
    view->SelectShape(number);
    openSheet(*number, [&](CMyPropertySheet& sheet) {
        find<QLineEdit>(sheet, 0, "digits")->setText(QStringLiteral("5"));
        find<QLineEdit>(sheet, 0, "decimals")->setText(QStringLiteral("5"));
        // A change on the same page that has to be lost with the rest.
        find<QLineEdit>(sheet, 0, "keyboardX")->setText(QStringLiteral("77"));
        press(sheet, QDialogButtonBox::Ok);
        stayedOpen = sheet.isVisible();
        if (stayedOpen)
            press(sheet, QDialogButtonBox::Cancel);
    });
    // The sheet closes; this refusal is not a page check that keeps it open.
    EXPECT_FALSE(stayedOpen);
    // Exactly one application prompt, with the text below.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(toQString(prompts.messages.front()), u8q(u8"“小数位”不能大于“总位数”"));
    // keyboardX would have changed the bytes if any part of the edit were stored.
    EXPECT_EQ(bytesOf(*number), before);
}

// A user-code file that is not in the project does not keep the sheet open: OK says which
// file is missing, keeps the button's stored action and file, and stores everything else.
TEST_F(ControlSheetDialogTest, MissingUserCodeFileKeepsItsEntriesAndStoresTheRest)
{
    // A real file one folder above the project, for the case whose stored path climbs out of it.
    std::ofstream(app->m_strProjectDir.parent_path() / "elsewhere.hex") << ":00000001FF\n";
    const struct {
        const char* what;
        const char* stored;
    } cases[] = {{"no such file", "\\nofile.hex"}, {"a file beside the project", "\\..\\elsewhere.hex"}};
    // The button's press event, the same row and offset 132 as in kKindCases.
    const FieldRow pressEvent{1, "press", Set::Check, 0, 132, 4, 1};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawObj* button = addObject({100, 100, 180, 150}, ShapeKind::Button);
        const std::vector<std::string> files = {"", "", "", kUserCodeAction, c.stored};
        button->m_strFiles = files;
        // Cleared, so reading 1 after OK proves that the rest of the edit was stored.
        blockWriteU(button->m_Params, pressEvent.offset, pressEvent.width, 0);
        prompts.messages.clear();
        // Set inside the script; false unless OK closed the sheet.
        bool closed = false;
        view->SelectShape(button);
        openSheet(*button, [&](CMyPropertySheet& sheet) {
            apply(sheet.tabs()->widget(pressEvent.tab), pressEvent);
            press(sheet, QDialogButtonBox::Ok);
            closed = !sheet.isVisible();
            if (!closed)
                press(sheet, QDialogButtonBox::Cancel);
        });
        EXPECT_TRUE(closed) << pageMessages.join(u'|').toStdString();
        // One prompt whose start and end wrap the file's name between quotes.
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_TRUE(toQString(prompts.messages[0]).startsWith(u8q(u8"用户代码文件\r\n“")));
        EXPECT_TRUE(toQString(prompts.messages[0]).endsWith(u8q(u8"”\r\n不存在!!!")));
        // Action and file stay exactly as stored, even though the file was not found.
        EXPECT_EQ(button->m_strFiles, files);
        EXPECT_EQ(blockReadU(button->m_Params, pressEvent.offset, pressEvent.width), 1u) << "the rest is stored";
        clearObjects();
    }
}

// Choosing a file outside the project folder is refused at once, leaving the field empty. A file
// inside it is stored relative to the folder, with backslashes, and the list grows to hold it. A
// typed name and the Qt file dialog's added extension are taken too.
TEST_F(ControlSheetDialogTest, UserCodeFileOutsideTheProjectIsRefusedOnChoosing)
{
    CDrawObj* button = addObject({100, 100, 180, 150}, ShapeKind::Button);
    // Four entries: the action is at 3 and there is no file entry yet.
    button->m_strFiles = {"", "", "", kUserCodeAction};
    // A real file inside the project, the one the second pick chooses.
    const std::filesystem::path inside = app->m_strProjectDir / "code" / "u.hex";
    std::filesystem::create_directories(inside.parent_path());
    std::ofstream(inside) << ":00000001FF\n";
    view->SelectShape(button);
    openSheet(*button, [&](CMyPropertySheet& sheet) {
        auto* choose = find<QPushButton>(sheet, 1, "chooseUserCode");
        auto* file = find<QLineEdit>(sheet, 1, "userCodeFile");
        // The choose button must show for a button whose list holds the user-code action.
        EXPECT_TRUE(choose->isVisibleTo(sheet.tabs()->widget(1)));
        // The scripted open-file dialog returns chosenFile; this path is outside the project
        // folder.
        chosenFile = QString::fromStdU16String((dir.path().parent_path() / "elsewhere.hex").u16string());
        choose->click();
        // A single page message, naming the folder the project has to be copied into.
        ASSERT_EQ(pageMessages.size(), 1);
        EXPECT_TRUE(pageMessages[0].startsWith(u8q(u8"请先将该51单片机的工程拷贝到下面目录下：\r\n“")));
        EXPECT_TRUE(file->text().isEmpty());
        chosenFile = QString::fromStdU16String(inside.u16string());
        choose->click();
        // The path relative to the project folder, with backslashes.
        EXPECT_EQ(file->text(), QStringLiteral("\\code\\u.hex"));
        press(sheet, QDialogButtonBox::Ok);
    });
    // The list had no file entry: it grows to hold it.
    EXPECT_EQ(button->m_strFiles, (std::vector<std::string>{"", "", "", kUserCodeAction, "\\code\\u.hex"}));

    // The file's field takes a name typed in as well.
    std::ofstream(inside.parent_path() / "typed.hex") << ":00000001FF\n";
    openSheet(*button, [&](CMyPropertySheet& sheet) {
        auto* file = find<QLineEdit>(sheet, 1, "userCodeFile");
        // The field is editable, so the typed name below is what OK stores.
        EXPECT_FALSE(file->isReadOnly());
        file->setText(QStringLiteral("\\code\\typed.hex"));
        closeSheet(sheet, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(button->m_strFiles.at(4), "\\code\\typed.hex");

    // The file dialog adds "HEX" to a name typed without an extension.
    std::ofstream(inside.parent_path() / "u2.HEX") << ":00000001FF\n";
    // SetPageDialogs returns the set it replaces; that set is kept to be installed again at the
    // end.
    PageDialogs scripted = SetPageDialogs({});
    PageDialogs qtFileDialog = scripted;
    // With no scripted file picker, the page opens a real QFileDialog, which whenModal drives.
    qtFileDialog.pickOpenFile = nullptr;
    SetPageDialogs(qtFileDialog);
    openSheet(*button, [&](CMyPropertySheet& sheet) {
        whenModal<QFileDialog>([&](QFileDialog& d) {
            auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            // Typed without an extension; the file on disk is u2.HEX.
            name->setText(QString::fromStdU16String((inside.parent_path() / "u2").u16string()));
            static_cast<QDialog&>(d).accept();
        });
        find<QPushButton>(sheet, 1, "chooseUserCode")->click();
        // The dialog completed the name to u2.HEX, and the page stored it relative to the project.
        EXPECT_EQ(find<QLineEdit>(sheet, 1, "userCodeFile")->text(), QStringLiteral("\\code\\u2.HEX"));
        // Cancel, so the list keeps the typed.hex entry from before.
        closeSheet(sheet, QDialogButtonBox::Cancel);
    });
    // Puts the scripted dialogs back for the rest of the fixture.
    SetPageDialogs(scripted);
}

// Two bit switches linked to M elements 10 and 11 of the same station on port 2 share one hidden
// byte variable. The first link adds it, lays out the addresses, saves the project and writes the
// header naming it. The second link reuses the row and only changes the bit.
TEST_F(ControlSheetDialogTest, BitSwitchOnMitsubishiMCreatesOneSharedHiddenVariable)
{
    // Port 2 on protocol 5, so the generated names carry Com2.
    project->SetSetting(settings::kPorts[1].protocol, 5);
    // Address adjustment left on, so the table's addresses are laid out again after the new row.
    project->SetSetting(settings::kNoAutoAddressAdjust, 0);
    // The program's header writers, as its start installs them.
    const HeaderWriters savedWriters = GetHeaderWriters();
    InstallVarHeaderWriters();
    // Restores the saved header writers when the test leaves, including after a failed ASSERT.
    struct RestoreWriters {
        HeaderWriters saved;
        ~RestoreWriters() { SetHeaderWriters(saved); }
    } restore{savedWriters};
    const std::filesystem::path header = app->m_strProjectDir / "HmiVar.h";
    // Removed first, so finding the name in the header proves that it was written during the test.
    std::filesystem::remove(header);
    CDrawObj* first = addObject({100, 100, 180, 150}, ShapeKind::BitSwitch);
    CDrawObj* second = addObject({300, 100, 380, 150}, ShapeKind::BitSwitch);
    const std::size_t rows = project->m_varTable.size();
    // Links one switch's read address to M element 'element' at station 1 on the PLC, checks the
    // derived fields, and presses OK.
    auto link = [&](CDrawObj* obj, int element) {
        view->SelectShape(obj);
        openSheet(*obj, [&](CMyPropertySheet& sheet) {
            auto* read = find<AddressGroupWidget>(sheet, 1, "read");
            // Two targets: index 1 is the PLC.
            EXPECT_EQ(read->target()->count(), 2);
            read->target()->setCurrentIndex(1);
            read->elementType()->setCurrentIndex(2);  // "M"
            read->station()->setText(QStringLiteral("1"));
            read->elementNumber()->setText(QString::number(element));
            EXPECT_FALSE(read->bit()->isEnabled());
            // The bit is the element's low 3 bits: 10 & 7 = 2 and 11 & 7 = 3. Both elements give
            // the same variable.
            EXPECT_EQ(read->bit()->text(), QString::number(element & 7));
            EXPECT_EQ(read->variable()->currentText(), QStringLiteral("m_PlcCom2SlaveAdr1MB1"));
            // The variable is derived from the PLC fields, not chosen.
            EXPECT_FALSE(read->variable()->isEnabled());
            press(sheet, QDialogButtonBox::Ok);
        });
    };
    link(first, 10);
    // One new row for the first link.
    ASSERT_EQ(project->m_varTable.size(), rows + 1);
    EXPECT_EQ(project->m_varTable.name.back(), "m_PlcCom2SlaveAdr1MB1");
    EXPECT_EQ(project->m_varTable.type.back(), "unsigned char");
    // Byte 25 holds the bit: 2 for element 10.
    EXPECT_EQ(first->m_Params[25], 2);
    // Offset 16 holds the index of the new row, the last one.
    EXPECT_EQ(blockReadI32(first->m_Params, 16), static_cast<int>(rows));
    std::int32_t address = -1;
    std::uint8_t type = 0;
    // The address the table gives that row, which the block's cached address at 20 must match.
    GetVariableAddress(*app, static_cast<int>(rows), address, type);
    EXPECT_EQ(blockReadI32(first->m_Params, 20), address);  // the reference follows the table
    EXPECT_FALSE(project->IsModified());                      // saved
    // The addresses are laid out again: the table holds the layout of its types.
    const VarLayout layout = LayOutVarAddresses(project->m_varTable.type, {});
    // Every row, not only the new one, holds the address from the layout of the table's types.
    for (std::size_t i = 0; i < project->m_varTable.size(); ++i)
        EXPECT_EQ(project->m_varTable.address[i], std::to_string(layout.addresses[i])) << project->m_varTable.name[i];
    // The project file holds the variable at that address, and the header names it.
    CDrawDoc saved;
    // Reopens the saved project from disk to show that the saved table matches the one in memory.
    ASSERT_TRUE(Succeeded(saved.OnOpenDocument(project->GetPathName())));
    EXPECT_EQ(saved.m_varTable.name, project->m_varTable.name);
    EXPECT_EQ(saved.m_varTable.address, project->m_varTable.address);
    // Read whole as binary, then searched for the variable's name.
    std::ifstream in(header, std::ios::binary);
    const std::string headerText{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(headerText.find("m_PlcCom2SlaveAdr1MB1"), std::string::npos) << headerText;

    link(second, 11);
    // No second row: element 11 maps to the same variable.
    EXPECT_EQ(project->m_varTable.size(), rows + 1);
    EXPECT_EQ(blockReadI32(second->m_Params, 16), static_cast<int>(rows));
    // Only the bit differs: 11 & 7 = 3.
    EXPECT_EQ(second->m_Params[25], 3);
}

// The number's own write group shows only once differentWrite is checked. The picture font check
// disables the plain font button and enables the picture one. The picture font dialog's choice for
// symbol 7 is previewed, then copied and stored on OK.
TEST_F(ControlSheetDialogTest, WriteGroupAndPictureFontFollowTheirChecks)
{
    CDrawObj* number = addObject({100, 100, 180, 150}, ShapeKind::RealTimeNumber);
    number->m_strFiles.clear();
    // differentWrite (offset 228) cleared, so the write group opens hidden.
    blockWriteI32(number->m_Params, 228, 0);
    const std::filesystem::path pic = dir.path() / "p7.bmp";
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    // An 8 by 8 red picture for the preview's pixel checks.
    ASSERT_TRUE(red.save(QString::fromStdU16String(pic.u16string()), "BMP"));
    view->SelectShape(number);
    openSheet(*number, [&](CMyPropertySheet& sheet) {
        QWidget* control = sheet.tabs()->widget(1);
        auto* write = find<AddressGroupWidget>(sheet, 1, "write");
        EXPECT_FALSE(write->target()->isVisibleTo(control));
        find<QCheckBox>(sheet, 1, "differentWrite")->setChecked(true);
        EXPECT_TRUE(write->target()->isVisibleTo(control));
        // A variable is chosen, otherwise OK would ask for one and keep the sheet open.
        write->variable()->setCurrentIndex(0);

        QWidget* shape = sheet.tabs()->widget(0);
        auto* fontButton = find<QPushButton>(sheet, 0, "font");
        auto* pictureFontButton = find<QPushButton>(sheet, 0, "pictureFontButton");
        find<QCheckBox>(sheet, 0, "pictureFont")->setChecked(true);
        EXPECT_FALSE(fontButton->isEnabled());
        EXPECT_TRUE(pictureFontButton->isEnabled());
        auto* byteOrder = find<QComboBox>(sheet, 0, "byteOrder");
        // The byte order combo stays hidden on the page in this state.
        EXPECT_FALSE(byteOrder->isVisibleTo(shape));
        // "无边框" is a plain border of width 0.
        find<QComboBox>(sheet, 0, "borderType")->setCurrentIndex(2);
        EXPECT_EQ(find<QComboBox>(sheet, 0, "borderType")->currentIndex(), 0);
        EXPECT_EQ(find<QLineEdit>(sheet, 0, "borderWidth")->text(), QStringLiteral("0"));

        // Runs when the picture font dialog opens; it returns false for any other dialog.
        dialogScript = [&](QDialog& d) {
            auto* font = dynamic_cast<CDlgPicFont*>(&d);
            EXPECT_NE(font, nullptr);
            if (!font)
                return false;
            // Without any picture no symbol starts selected.
            pageMessages.clear();
            // With no row selected, ChangeSelected only prompts.
            font->ChangeSelected();
            EXPECT_EQ(pageMessages.value(0), u8q(u8"请先选中需修改的符号"));
            font->list()->selectRow(7);
            auto* preview = d.findChild<QWidget*>(QStringLiteral("preview"));
            // A fixed size, so the pixel positions below do not depend on the layout.
            preview->resize(80, 80);
            const QColor area(0xEC, 0xE9, 0xD8);
            EXPECT_EQ(preview->grab().toImage().pixelColor(3, 3), area); // no picture for this symbol yet
            chosenFile = QString::fromStdU16String(pic.u16string());
            font->ChangeSelected();
            // Column 1 of row 7 shows the chosen file's name.
            EXPECT_EQ(font->list()->item(7, 1)->text(), QStringLiteral("p7.bmp"));
            // The chosen picture is previewed at once, the row staying where it is: at its own
            // 8 x 8 pixels, 3 pixels inside the area.
            const QImage shown = preview->grab().toImage();
            // With the picture 3 pixels in, it covers 3 to 10 (3 + 8 - 1). So 1 and 11 show the
            // area and 3 and 10 show red.
            EXPECT_EQ(shown.pixelColor(1, 1), area);
            EXPECT_EQ(shown.pixelColor(3, 3), QColor(Qt::red));
            EXPECT_EQ(shown.pixelColor(10, 10), QColor(Qt::red));
            EXPECT_EQ(shown.pixelColor(11, 11), area);
            return true;
        };
        pictureFontButton->click();
        press(sheet, QDialogButtonBox::Ok);
    });
    // Fourteen entries, with row 7's picture copied under UserPicture and stored at index 7.
    ASSERT_EQ(number->m_strFiles.size(), 14u);
    EXPECT_EQ(number->m_strFiles[7], "\\UserPicture\\p7.bmp");
    // differentWrite stored.
    EXPECT_EQ(blockReadI32(number->m_Params, 228), 1);
    EXPECT_EQ(blockReadI32(number->m_Params, 136), 1);
    // The border width 0 that the no-border choice set.
    EXPECT_EQ(blockReadI32(number->m_Params, 40), 0);
}

// Each state of the button's look shows its fill style as the gradient from its fill to its
// highlight colour, vertical for style 0 and horizontal for style 1, and follows the style
// dialog and the two colours at once. The page's colour dialogs open on no preset colour.
TEST_F(ControlSheetDialogTest, ButtonFillStyleSwatchShowsTheGradientOfEachState)
{
    // Each of the three look states is checked in turn: the swatch's direction, its first pixel
    // after each colour change, and the colour dialogs opening on no preset. The fill style 1
    // chosen for each state is then stored.
    CDrawObj* button = addObject({100, 100, 180, 150}, ShapeKind::Button);
    view->SelectShape(button);
    // Two colours far apart, so the gradient changes along the axis it runs on.
    const ColorRef fill = 0x0000F0, highlight = 0xF00000;
    // Which way the swatch runs: the colour changes down its first column, or along its first row.
    enum class Runs { Down, Across, Nowhere };
    // Down means the first column changes while the first row stays the same; Across is the
    // reverse. A null pixmap, or both or neither changing, gives Nowhere.
    auto runs = [](QLabel* swatch) {
        const QImage image = swatch->pixmap().toImage();
        if (image.isNull())
            return Runs::Nowhere;
        const QColor first = image.pixelColor(0, 0);
        if (image.pixelColor(0, image.height() - 1) != first && image.pixelColor(image.width() - 1, 0) == first)
            return Runs::Down;
        if (image.pixelColor(image.width() - 1, 0) != first && image.pixelColor(0, image.height() - 1) == first)
            return Runs::Across;
        return Runs::Nowhere;
    };
    // The top-left pixel, where the gradient starts at the fill colour.
    auto firstPixel = [](QLabel* swatch) { return swatch->pixmap().toImage().pixelColor(0, 0); };
    openSheet(*button, [&](CMyPropertySheet& sheet) {
        for (const char* state : {"Normal", "Over", "Pressed"}) {
            SCOPED_TRACE(state);
            const std::string suffix(state);
            // The page's widgets share a stem, with the state name appended.
            auto* swatch = find<QLabel>(sheet, 0, ("fillStyleSwatch" + suffix).c_str());
            auto* fillButton = find<ColorButton>(sheet, 0, ("fillColor" + suffix).c_str());
            auto* highlightButton = find<ColorButton>(sheet, 0, ("highlightColor" + suffix).c_str());
            if (!swatch || !fillButton || !highlightButton)
                continue;  // named by find; the sheet must still close
            fillButton->setColor(fill);
            highlightButton->setColor(highlight);
            // Style 0, the default, runs down the swatch and starts at the fill colour.
            EXPECT_EQ(runs(swatch), Runs::Down);
            EXPECT_EQ(firstPixel(swatch), toQColor(fill));

            // Picks style 1 in the fill style dialog; any other dialog fails the check.
            dialogScript = [](QDialog& d) {
                auto* style = dynamic_cast<CDlgFillStyle*>(&d);
                EXPECT_NE(style, nullptr);
                if (!style)
                    return false;
                style->styleRadio(1)->setChecked(true);
                return true;
            };
            find<QPushButton>(sheet, 0, ("fillStyle" + suffix).c_str())->click();
            // The swatch follows the dialog's choice at once.
            EXPECT_EQ(runs(swatch), Runs::Across);

            // The scripted colour dialog turns the colour it opens on, which here is none
            // (black), whatever the button holds.
            fillButton->click();
            // The dialog opened on black, so the result is 0 ^ 0x00102030 = 0x00102030, not the
            // fill set above.
            EXPECT_EQ(fillButton->color(), 0x00102030u);
            EXPECT_EQ(firstPixel(swatch), toQColor(0x00102030));
            // The other colour buttons are first set to 0x00445566; getting 0x00102030 shows that
            // they also open on black.
            for (const char* other : {"borderColor", "highlightColor", "transparentColor"}) {
                auto* colour = find<ColorButton>(sheet, 0, (other + suffix).c_str());
                colour->setColor(0x00445566);
                colour->click();
                EXPECT_EQ(colour->color(), 0x00102030u) << other;
            }
        }
        press(sheet, QDialogButtonBox::Ok);
    });
    // Style 1 for each state, stored one byte each.
    EXPECT_EQ(blockReadU(button->m_Params, 64, 1), 1u);  // over
    EXPECT_EQ(blockReadU(button->m_Params, 65, 1), 1u);  // pressed
    EXPECT_EQ(blockReadU(button->m_Params, 66, 1), 1u);  // normal
}

// A common page's group: the use check and the group box always show; with use set the
// "PLC " and "HMI变量 " frames and the link target show, and the PLC fields only for a PLC
// target.
TEST_F(ControlSheetDialogTest, CommonGroupShowsItsFramesAndFieldsByUseAndTarget)
{
    // Sources for a group built on its own: port 1 on protocol 5 and two variable names.
    SheetSources sources;
    sources.protocol1 = 5;
    sources.varNames = {"a", "b"};
    struct Case {
        const char* what;
        std::uint32_t use;
        int target;
        bool group, plcFields;
    };
    // Use clear hides all but the check and box; use set shows the frames and target; the PLC
    // fields need target 1 as well.
    const Case cases[] = {
        {"use clear, PLC stored", 0, 1, false, false},
        {"use set, HMI variable", 1, 0, true, false},
        {"use set, PLC", 1, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A zeroed block; the loaded group is then overridden field by field.
        std::array<std::uint8_t, 1024> block{};
        AddressGroup model = LoadCommonGroup(CommonGroup::Hide, ShapeKind::BitSwitch, block);
        model.use = c.use;
        model.state.linkTarget = c.target;
        QWidget page;
        // The group is built straight onto a page, without a sheet.
        AddressGroupWidget group(model, sources, {u8"读取地址", u8"使用隐藏/显示控制", true}, &page);
        EXPECT_TRUE(group.isVisibleTo(&page));
        EXPECT_TRUE(group.use()->isVisibleTo(&page));
        EXPECT_EQ(group.plcFrame()->title(), QStringLiteral("PLC "));
        EXPECT_EQ(group.variableFrame()->title(), u8q(u8"HMI变量 "));
        // Widgets that show whenever use is set.
        for (QWidget* w : std::initializer_list<QWidget*>{group.target(), group.plcFrame(), group.variableFrame(),
                                                          group.variable(), group.bit()})
            EXPECT_EQ(w->isVisibleTo(&page), c.group) << w->metaObject()->className();
        // Widgets that show only for a PLC target.
        for (QWidget* w : std::initializer_list<QWidget*>{group.station(), group.elementType(), group.elementNumber(),
                                                          group.allowOther()})
            EXPECT_EQ(w->isVisibleTo(&page), c.plcFields) << w->metaObject()->className();
        if (c.group) {
            // The variable and bit are enabled only for the HMI target 0.
            EXPECT_EQ(group.variable()->isEnabled(), c.target == 0);
            EXPECT_EQ(group.bit()->isEnabled(), c.target == 0);
        }
    }
}

// A link the user switches to a PLC starts at the station its port's settings hold (1 for a
// port that holds 0, the broadcast no Modbus slave answers); a stored station is kept.
TEST_F(ControlSheetDialogTest, SwitchedLinkStartsAtThePortsStation)
{
    // Both ports on protocol 3; port 1 holds station 0 and port 2 holds station 7.
    SheetSources sources;
    sources.protocol1 = 3;
    sources.protocol2 = 3;
    sources.stations = {0, 7};
    sources.varNames = {"a"};
    const struct {
        const char* what;
        int storedTarget;
        std::uint32_t storedStation;
        int switchTo;
        const char* shown;
    } cases[] = {
        {"HMI to port 1, which holds 0", 0, 0, 1, "1"},
        {"HMI to port 2", 0, 0, 2, "7"},
        {"port 1 to port 2", 1, 9, 2, "7"},
        {"back to the HMI variable keeps the field", 1, 9, 0, "9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::array<std::uint8_t, 1024> block{};
        AddressGroup model = LoadCommonGroup(CommonGroup::Hide, ShapeKind::BitSwitch, block);
        model.use = 1;
        model.state.linkTarget = c.storedTarget;
        // A station that differs from both ports, so keeping it and replacing it can be told
        // apart.
        model.state.station = c.storedStation;
        QWidget page;
        AddressGroupWidget group(model, sources, {u8"读取地址", u8"使用隐藏/显示控制", true}, &page);
        EXPECT_EQ(group.station()->text(), QString::number(c.storedStation)); // opened as stored
        group.target()->setCurrentIndex(c.switchTo);
        // Port 1's 0 shows as 1, port 2 shows 7, and switching back to 0 keeps the 9 already in
        // the field.
        EXPECT_EQ(group.station()->text(), QString::fromLatin1(c.shown));
        // Apply writes the shown station into the model.
        group.Apply();
        EXPECT_EQ(model.state.station, QString::fromLatin1(c.shown).toUInt());
    }
}

// A group's numbers are checked at every change of the group, as the user types, and a stored
// input or output number the PLC cannot have is refused as the page opens.
TEST_F(ControlSheetDialogTest, GroupNumbersArePromptedAsTheyChangeAndABadStoredInputAtOpening)
{
    SheetSources sources;
    sources.protocol1 = 5;  // Mitsubishi: bit types "X", "Y", "M", "D_Bit"
    sources.varNames = {"a"};
    // The prompt for a field that is not a positive integer.
    const QString positive = u8q(u8"请填入一个正整数。");
    const struct {
        const char* what;
        std::uint32_t storedNumber;
        std::function<void(AddressGroupWidget&)> act;
        QStringList messages;
        // 0 for the refused stored X 18; 17 where the change was refused; 27 once the station was
        // mended.
        std::uint32_t applied;  // the element number OK keeps
    } cases[] = {
        {"stored X 18 at opening", 18, [](AddressGroupWidget&) {}, {u8q(u8"PLC地址大小错误!!请注意PLC输入点和输出点的编号规则")}, 0},
        {"stored X 17 opens quietly", 17, [](AddressGroupWidget&) {}, {}, 17},
        {"station 256, then each further change", 17,
         [](AddressGroupWidget& g) {
             g.station()->setText(QStringLiteral("256"));
             g.elementNumber()->setText(QStringLiteral("16"));
         },
         {u8q(u8"请填入一个在0和255之间的整数。"), u8q(u8"请填入一个在0和255之间的整数。")}, 17},
        {"an emptied station", 17, [](AddressGroupWidget& g) { g.station()->clear(); }, {positive}, 17},
        {"element 65536, the panel's requests carry 16 bits", 17,
         [](AddressGroupWidget& g) { g.elementNumber()->setText(QStringLiteral("65536")); },
         {u8q(u8"请填入一个在0和65535之间的整数。")}, 17},
        {"a station mended, the group takes the change", 17,
         [](AddressGroupWidget& g) {
             g.station()->setText(QStringLiteral("x"));
             g.station()->setText(QStringLiteral("3"));
             g.elementNumber()->setText(QStringLiteral("27"));
         },
         {positive}, 27},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pageMessages.clear();
        std::array<std::uint8_t, 1024> block{};
        AddressGroup model = LoadCommonGroup(CommonGroup::Hide, ShapeKind::BitSwitch, block);
        model.use = 1;
        model.state.linkTarget = 1;
        // A PLC link at station 1, with the element taken from the case.
        model.state.station = 1;
        model.state.elementNumber = c.storedNumber;
        QWidget page;
        // The stored number is checked here, so the X 18 case prompts before any action.
        AddressGroupWidget group(model, sources, {u8"读取地址", u8"使用隐藏/显示控制", true}, &page);
        c.act(group);
        // The whole list: one message per change made while a field is bad, none otherwise.
        EXPECT_EQ(pageMessages, c.messages);
        group.Apply();
        // While any field is bad the element number change is not taken; once all fields are good
        // again it is.
        EXPECT_EQ(model.state.elementNumber, c.applied);
    }
}

// A station typed past 255 is named with the range prompt as soon as it leaves the range and
// again at every further change while it stays outside; the typed text stays in the field.
TEST_F(ControlSheetDialogTest, AStationPastItsRangeIsNamedAtEveryChange)
{
    // A PLC link at station 2, on port 1 with protocol 3. The station is typed key by key to show
    // when the range prompt appears and that the text is kept.
    SheetSources sources;
    sources.protocol1 = 3;
    sources.stations = {1, 1};
    sources.varNames = {"a"};
    std::array<std::uint8_t, 1024> block{};
    AddressGroup model = LoadCommonGroup(CommonGroup::Hide, ShapeKind::BitSwitch, block);
    model.use = 1;
    model.state.linkTarget = 1;
    model.state.station = 2;
    QWidget page;
    AddressGroupWidget group(model, sources, {u8"读取地址", u8"使用隐藏/显示控制", true}, &page);
    // Shown, so the typed keys reach the field.
    page.show();
    pageMessages.clear();
    // Selected so the first key replaces the "2".
    group.station()->selectAll();
    QTest::keyClicks(group.station(), QStringLiteral("300"));  // 3, 30: in range; 300: out
    EXPECT_EQ(pageMessages.size(), 1);
    // Still out of range, so a second prompt.
    QTest::keyClicks(group.station(), QStringLiteral("0"));     // 3000
    group.elementNumber()->setText(QStringLiteral("10"));     // any change while it stays out
    const QString prompt = u8q(u8"请填入一个在0和255之间的整数。");
    EXPECT_EQ(pageMessages, (QStringList{prompt, prompt, prompt}));
    // The bad text stays for the user to mend.
    EXPECT_EQ(group.station()->text(), QStringLiteral("3000"));
    group.station()->setText(QStringLiteral("25"));
    // Back in range: no further prompt.
    EXPECT_EQ(pageMessages.size(), 3);
}

// The picture font dialog's OK only hands its choice to the page: the sheet's Cancel keeps
// the object's pictures and transparency, and copies no picture into the project.
TEST_F(ControlSheetDialogTest, PictureFontWaitsForTheSheetsOk)
{
    // Symbol 3 is picked and the dialog's checkbox ticked; Cancel on the sheet then has to drop
    // both.
    CDrawObj* number = addObject({100, 100, 180, 150}, ShapeKind::RealTimeNumber);
    number->m_strFiles.clear();
    // Offsets 128 and 132 preset to known values, so a write there shows against blockBefore.
    blockWriteI32(number->m_Params, 128, 0);
    blockWriteI32(number->m_Params, 132, 0x123456);
    const auto blockBefore = number->m_Params;
    const std::filesystem::path pic = dir.path() / "p3.bmp";
    // A two-byte file is enough to be picked; whether it decodes is not checked here.
    std::ofstream(pic) << "BM";
    view->SelectShape(number);
    openSheet(*number, [&](CMyPropertySheet& sheet) {
        dialogScript = [&](QDialog& d) {
            auto* font = dynamic_cast<CDlgPicFont*>(&d);
            EXPECT_NE(font, nullptr);
            if (!font)
                return false;
            font->list()->selectRow(3);
            chosenFile = QString::fromStdU16String(pic.u16string());
            font->ChangeSelected();
            // The dialog's first checkbox, ticked so its value would reach the block on a sheet
            // OK.
            d.findChild<QCheckBox*>()->setChecked(true);
            return true;
        };
        find<QCheckBox>(sheet, 0, "pictureFont")->setChecked(true);
        find<QPushButton>(sheet, 0, "pictureFontButton")->click();
        press(sheet, QDialogButtonBox::Cancel);
    });
    EXPECT_TRUE(number->m_strFiles.empty());
    EXPECT_EQ(number->m_Params, blockBefore);
    // Not even the picture file is copied into the project.
    EXPECT_FALSE(std::filesystem::exists(app->m_strProjectDir / "UserPicture" / "p3.bmp"));
}

TEST_F(ControlSheetDialogTest, RadioModeShowsThePicturesAndOkStoresTheDefaults)
{
    // Default radio pictures under the base folder's images/sys, which OK copies for mode 1.
    std::filesystem::create_directories(dir.path() / "images" / "sys");
    for (const char* name : {"Radio_ON.bmp", "Radio_OFF.bmp"})
        std::ofstream(dir.path() / "images" / "sys" / name) << "BM";
    CDrawObj* radio = addObject({100, 100, 180, 150}, ShapeKind::RadioButton);
    radio->m_strFiles.clear();
    // Mode 0 at offset 60, in which the picture fields are hidden.
    blockWriteI32(radio->m_Params, 60, 0);
    view->SelectShape(radio);
    openSheet(*radio, [&](CMyPropertySheet& sheet) {
        QWidget* shape = sheet.tabs()->widget(0);
        auto* picture = find<QWidget>(sheet, 0, "pictureOn");
        EXPECT_FALSE(picture->isVisibleTo(shape));
        find<QComboBox>(sheet, 0, "mode")->setCurrentIndex(1);
        EXPECT_TRUE(picture->isVisibleTo(shape));
        // The field shows the default picture once the mode makes it visible.
        EXPECT_TRUE(picture->findChild<QLineEdit*>()->text().endsWith(QStringLiteral("Radio_ON.bmp")));
        press(sheet, QDialogButtonBox::Ok);
    });
    // Both defaults copied under UserPicture and stored relative to the project.
    EXPECT_EQ(radio->m_strFiles, (std::vector<std::string>{"\\UserPicture\\Radio_ON.bmp", "\\UserPicture\\Radio_OFF.bmp"}));
    // Offset 32, the radio's transparentColorOn in kKindCases, gets 0xFFFFFF with the defaults.
    EXPECT_EQ(blockReadU(radio->m_Params, 32, 4), 0xFFFFFFu);
    EXPECT_EQ(blockReadI32(radio->m_Params, 60), 1);
}

TEST_F(ControlSheetDialogTest, OkRepaintsTheViewAndOneUndoRestoresIt)
{
    // A number control whose inside is measured for red pixels before and after OK.
    CDrawObj* number = addObject({100, 100, 220, 140}, ShapeKind::RealTimeNumber);
    blockWriteI32(number->m_Params, 52, 0);  // background drawn
    // White background, so red counted before OK comes only from the digits.
    blockWriteI32(number->m_Params, 56, 0x00FFFFFF);
    doc->TakeUndoSnapshot();
    // The inside of the control, clear of the selection handles.
    const QRect inside(106, 106, 108, 28);
    // Counts pixels that are exactly pure red.
    auto countRed = [](const QImage& image) {
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                red += image.pixelColor(x, y) == QColor(255, 0, 0);
        return red;
    };
    const QImage before = shown().copy(inside);
    openSheet(*number, [&](CMyPropertySheet& sheet) {
        // Colour 0x000000FF is expected to paint red.
        find<ColorButton>(sheet, 0, "backColor")->setColor(0x000000FF);
        press(sheet, QDialogButtonBox::Ok);
    });
    const QImage after = shown().copy(inside);
    // Inside is 108 by 28 = 3024 pixels: under 756 red before, over 1512 after.
    EXPECT_LT(countRed(before), inside.width() * inside.height() / 4);  // the digits only
    EXPECT_GT(countRed(after), inside.width() * inside.height() / 2);
    ASSERT_TRUE(doc->Undo());
    // One Undo brings the pixels back exactly.
    EXPECT_EQ(shown().copy(inside), before);
}

TEST_F(ControlSheetDialogTest, EachSwitchPreviewIsPaintedByItself)
{
    namespace fs = std::filesystem;
    fs::create_directories(app->m_strProjectDir / "UserPicture");
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The off picture exists and decodes; the on entry names a file that does not exist.
    ASSERT_TRUE(red.save(QString::fromStdU16String((app->m_strProjectDir / "UserPicture" / "off.bmp").u16string()), "BMP"));
    CDrawObj* sw = addObject({100, 100, 180, 150}, ShapeKind::BitSwitch);
    sw->m_strFiles = {"\\UserPicture\\missing.bmp", "\\UserPicture\\off.bmp"};
    view->SelectShape(sw);
    openSheet(*sw, [&](CMyPropertySheet& sheet) {
        auto* on = find<QLabel>(sheet, 0, "previewOn");
        auto* off = find<QLabel>(sheet, 0, "previewOff");
        // The missing on picture leaves its preview empty without blanking the off preview.
        EXPECT_TRUE(on->pixmap().isNull());
        EXPECT_FALSE(off->pixmap().isNull());
        press(sheet, QDialogButtonBox::Cancel);
    });
}

// A switch's picture path is an edit: a path typed there is the picture OK copies in. A text
// typed for a state is stored though the list held only the two pictures.
TEST_F(ControlSheetDialogTest, ASwitchTakesATypedPathAndTextWhateverItsListHeld)
{
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    const std::filesystem::path typed = dir.path() / "typed.bmp";
    // A picture outside the project, which OK must copy in.
    ASSERT_TRUE(red.save(QString::fromStdU16String(typed.u16string()), "BMP"));
    CDrawObj* sw = addObject({100, 100, 180, 150}, ShapeKind::BitSwitch);
    // Two entries: the pictures only, no texts yet.
    sw->m_strFiles = {"", ""};
    view->SelectShape(sw);
    openSheet(*sw, [&](CMyPropertySheet& sheet) {
        auto* edit = find<QWidget>(sheet, 0, "pictureOn")->findChild<QLineEdit*>();
        ASSERT_FALSE(edit->isReadOnly());
        // Selected, so the typed keys replace the field's text.
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromStdU16String(typed.u16string()));
        // The off text is entry 3, so the list must grow past its two entries.
        find<QLineEdit>(sheet, 0, "textOff")->setText(QStringLiteral("OFF"));
        press(sheet, QDialogButtonBox::Ok);
    });
    // Entry 2 (the on text) is added empty so that entry 3 can hold "OFF".
    EXPECT_EQ(sw->m_strFiles, (std::vector<std::string>{"\\UserPicture\\typed.bmp", "", "", "OFF"}));
    EXPECT_TRUE(std::filesystem::exists(app->m_strProjectDir / "UserPicture" / "typed.bmp"));
}

TEST_F(ControlSheetDialogTest, NewUserBindsTwoButtonsThatSurviveSaveAndReopen)
{
    project->SetSetting(settings::kPorts[0].protocol, 3);  // "Modbus RTU Master" on port 1
    // Address adjustment on, as in a new project.
    project->SetSetting(settings::kNoAutoAddressAdjust, 0);
    // The tool shape that draws a button; if several match, the last one wins.
    int buttonShape = -1;
    for (const ToolShapeDef& t : toolShapes())
        if (t.kind == ShapeKind::Button)
            buttonShape = t.shape;
    ASSERT_GE(buttonShape, 0);
    // Draws with the edit tool, as a user would, and returns the newest object.
    auto drawButton = [&](Point from, Point to) {
        CEditTool::s_nCurShape = buttonShape;
        drag(from, to);
        return doc->m_objects.back().get();
    };
    // Selects the action by its GBK text and returns the group for the operated variable.
    auto chooseAction = [&](CMyPropertySheet& sheet, const char* actionGbk) {
        auto* action = find<QComboBox>(sheet, 1, "action");
        // findText gives -1 when the text is absent; the next check then fails.
        action->setCurrentIndex(action->findText(toQString(actionGbk)));
        EXPECT_EQ(action->currentText(), toQString(actionGbk));
        return find<AddressGroupWidget>(sheet, 1, "operated");
    };

    CDrawObj* plcButton = drawButton({100, 100}, {200, 150});
    ASSERT_EQ(plcButton->Kind(), ShapeKind::Button);
    openSheet(*plcButton, [&](CMyPropertySheet& sheet) {
        AddressGroupWidget* g = chooseAction(sheet, kOperateVariableAction);
        g->target()->setCurrentIndex(1);
        g->station()->setText(QStringLiteral("1"));
        g->elementType()->setCurrentIndex(g->elementType()->findText(u8q(u8"功能码:0x3(读保持寄存器)")));
        g->elementNumber()->setText(QStringLiteral("100"));
        // The variable name is derived from the port, station, function code and element.
        EXPECT_EQ(g->variable()->currentText(), QStringLiteral("m_PlcCom1SlaveAdr1VW100"));
        press(sheet, QDialogButtonBox::Ok);
    });
    const std::optional<int> row = findVarRow(project->m_varTable, "m_PlcCom1SlaveAdr1VW100");
    ASSERT_TRUE(row);
    // Function 0x3 gives a 16-bit variable type.
    EXPECT_EQ(project->m_varTable.type[static_cast<std::size_t>(*row)], "unsigned short");

    CDrawObj* varButton = drawButton({300, 100}, {400, 150});
    // The table's last row, chosen as an existing HMI variable for the second button.
    const int chosen = static_cast<int>(project->m_varTable.size()) - 1;
    openSheet(*varButton, [&](CMyPropertySheet& sheet) {
        AddressGroupWidget* g = chooseAction(sheet, kOperateVariableAction);
        g->target()->setCurrentIndex(0);
        g->variable()->setCurrentIndex(chosen);
        press(sheet, QDialogButtonBox::Ok);
    });
    // Offset 128 holds the operated variable's index.
    EXPECT_EQ(blockReadI32(varButton->m_Params, 128), chosen);
    const std::string chosenName = project->m_varTable.name[static_cast<std::size_t>(chosen)];

    // Saved so that reopening reads what OK stored.
    ASSERT_TRUE(doc->DoFileSave());
    const std::filesystem::path hmi = project->GetPathName();
    // The view is released before its documents are closed.
    view.reset();
    app->CloseAllDocuments();
    ASSERT_TRUE(app->OpenProjectFile(hmi));
    CDrawDoc* reopened = app->FindDocByTitle("win0.drw");
    ASSERT_NE(reopened, nullptr);
    // Both buttons come back, in the order they were drawn.
    ASSERT_EQ(reopened->m_objects.size(), 2u);
    const CDrawObj& a = *reopened->m_objects[0];
    const CDrawObj& b = *reopened->m_objects[1];
    const HmiVarTable& table = app->ProjectDoc()->m_varTable;
    EXPECT_EQ(table.name.at(static_cast<std::size_t>(blockReadI32(a.m_Params, 128))), "m_PlcCom1SlaveAdr1VW100");
    // Port, station and element of the PLC link, read back from the block.
    EXPECT_EQ(blockReadI32(a.m_Params, 228), 1);    // port 1
    EXPECT_EQ(blockReadI32(a.m_Params, 236), 1);    // station
    EXPECT_EQ(blockReadI32(a.m_Params, 240), 100);  // element
    EXPECT_EQ(a.m_strFiles.at(3), kOperateVariableAction);
    EXPECT_EQ(table.name.at(static_cast<std::size_t>(blockReadI32(b.m_Params, 128))), chosenName);
    EXPECT_EQ(b.m_strFiles.at(3), kOperateVariableAction);
}

} // namespace
} // namespace qv::test

namespace qv::test {
namespace {

// A reference the user switches on in the sheet whose stored default would be the table's
// first row (the screen number): it starts with no variable chosen, OK asks for one and keeps
// the sheet open, and the chosen one is stored. Switched on and off again, nothing is stored.
TEST_F(ControlSheetDialogTest, ANewlySwitchedOnReferenceStartsUnboundAndOkAsksForIt)
{
    // Returns a getter for a named combo on page 1, so each case can name its own.
    const auto combo = [](const char* name) {
        return [name](CMyPropertySheet& s) { return s.tabs()->widget(1)->findChild<QComboBox*>(QString::fromLatin1(name)); };
    };
    // Some kinds put the variable in the write group; this returns its combo, or null without the
    // group.
    const auto writeGroup = [](CMyPropertySheet& s) {
        auto* g = s.tabs()->widget(1)->findChild<AddressGroupWidget*>(QStringLiteral("write"));
        return g ? g->variable() : nullptr;
    };
    struct Case {
        const char* what;
        ShapeKind kind;
        const char* check;
        std::function<QComboBox*(CMyPropertySheet&)> variable;
        const char8_t* message;
        // The offset of the chosen index, compared with 2 after the second OK.
        int indexAt;  // where the chosen variable's index is stored
    };
    const Case cases[] = {
        {"character: operate on click", ShapeKind::Character, "operateOnClick", combo("operatedVar"),
         u8"“鼠标或触摸点击时操作变量”：请选择一个变量。", blocks::character::kClickIndex.offset},
        {"number: its own write address", ShapeKind::RealTimeNumber, "differentWrite", writeGroup,
         u8"“写入地址”：请选择一个变量。", blocks::number::kOtherIndex.offset},
        {"bit switch: its own write address", ShapeKind::BitSwitch, "differentWrite", writeGroup,
         u8"“写入地址”：请选择一个变量。", blocks::bit_switch::kSecondIndex.offset},
    };
    // Index 2 has to exist for the choice below.
    ASSERT_GE(project->m_varTable.size(), 3u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawObj* obj = addObject({100, 100, 180, 150}, c.kind);
        // The cached addresses as OK leaves them: the comparison is about the indices.
        refreshVarRefs(c.kind, obj->m_Params, resolverFor(&project->m_varTable));
        port()->repaint();  // a painter keeps its layout in the block
        // Compared after the sheet that turns the check on and off again.
        const std::string before = bytesOf(*obj);
        view->SelectShape(obj);
        // On, then off again: the sheet stores nothing.
        openSheet(*obj, [&](CMyPropertySheet& sheet) {
            auto* check = find<QCheckBox>(sheet, 1, c.check);
            // The reference starts switched off, so ticking it is a change.
            ASSERT_FALSE(check->isChecked());
            check->setChecked(true);
            check->setChecked(false);
            closeSheet(sheet, QDialogButtonBox::Ok);
        });
        // Repainted again so the painter's layout bytes match those taken before.
        port()->repaint();
        EXPECT_EQ(bytesOf(*obj), before);

        pageMessages.clear();
        int shownAfterTick = 0;
        bool keptOpen = false;
        openSheet(*obj, [&](CMyPropertySheet& sheet) {
            find<QCheckBox>(sheet, 1, c.check)->setChecked(true);
            QComboBox* variable = c.variable(sheet);
            ASSERT_NE(variable, nullptr);
            // Read right after ticking, before OK can change anything.
            shownAfterTick = variable->currentIndex();
            // The first OK is refused with the message; the second, after the choice, closes the
            // sheet.
            press(sheet, QDialogButtonBox::Ok);
            keptOpen = sheet.isVisible();
            variable->setCurrentIndex(2);
            closeSheet(sheet, QDialogButtonBox::Ok);
        });
        // -1: the combo starts with no variable, though its default would have been the first row.
        EXPECT_EQ(shownAfterTick, -1) << "no variable is chosen for the user";
        EXPECT_TRUE(keptOpen);
        EXPECT_EQ(pageMessages.value(0), u8q(c.message));
        // The index chosen on the open sheet is stored.
        EXPECT_EQ(blockReadI32(obj->m_Params, c.indexAt), 2);
        clearObjects();
    }
}

// "字符自动转换为数值" switched on keeps the number variable the control was made with
// ("m_ZiFuStrToInt"): it shows chosen and OK stores it without asking.
TEST_F(ControlSheetDialogTest, ConvertingToANumberKeepsTheVariableMadeForIt)
{
    // A new character control already holds an index to a variable made for the conversion.
    CDrawObj* obj = addObject({100, 100, 180, 150}, ShapeKind::Character);
    const int made = blockReadI32(obj->m_Params, blocks::character::kConvertIndex.offset);
    ASSERT_GE(made, 0);
    // The index names the variable the control was made with.
    ASSERT_EQ(project->m_varTable.name.at(static_cast<std::size_t>(made)), "m_ZiFuStrToInt");
    view->SelectShape(obj);
    pageMessages.clear();
    // -2 cannot be a combo index, so a script that never ran fails the check.
    int shown = -2;
    openSheet(*obj, [&](CMyPropertySheet& sheet) {
        find<QCheckBox>(sheet, 1, "convert")->setChecked(true);
        shown = sheet.tabs()->widget(1)->findChild<QComboBox*>(QStringLiteral("numberVar"))->currentIndex();
        closeSheet(sheet, QDialogButtonBox::Ok);
    });
    // The combo shows the made variable, not the empty choice of a newly switched reference.
    EXPECT_EQ(shown, made);
    // No prompt: OK takes the variable without asking.
    EXPECT_TRUE(pageMessages.isEmpty());
    EXPECT_EQ(obj->Param(blocks::character::kConvertOn), 1);
    // The index is kept, not replaced.
    EXPECT_EQ(blockReadI32(obj->m_Params, blocks::character::kConvertIndex.offset), made);
}

} // namespace
} // namespace qv::test
