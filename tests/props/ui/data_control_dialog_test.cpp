// The sheets of the character control, curve, dynamic picture, progress bar and area
// control opened by a double click: their widgets reach the block at the kinds' offsets,
// bad input keeps the sheet open with nothing stored, the curve and frame lists are page
// copies, and the character batch dialog edits the selected controls.
#include "model/params/blocks/curve_block.h"
#include "app/drawing_tools/object_properties.h"
#include "model/params/object_var_refs.h"
#include "model/vars/hmi_var_table.h"
#include "platform/qt/qtext.h"
#include "props/curve_records.h"
#include "props/data_control_pages.h"
#include "props/ui/data_control_page_widgets.h"
#include "props/ui/recipe_dialogs.h"
#include "tests/props/ui/control_sheet_fixture.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <fstream>

namespace qv::test {
namespace {

// Uses the shared fixture as it is: scripted page dialogs, openSheet by double click and the
// FieldRow helpers.
class DataControlDialogTest : public ControlSheetDialogTest {};

// One control kind and the rows to set on its sheet; fontButton, when set, also makes the test
// click that button and check the font and the colour at fontColorAt.
struct DataKindCase {
    ShapeKind kind;
    std::vector<FieldRow> rows;
    const char* fontButton = nullptr;  // on the first page: the object's font and the colour at fontColorAt
    int fontColorAt = -1;
    const char8_t* text = nullptr;     // the first page's "initialText": the object's text
};

// Offsets written from the pages' block layouts.
const DataKindCase kDataKindCases[] = {
    {ShapeKind::Character,
     {{0, "backColor", Set::Color, 0x0A0B0C, 4, 4, 0x0A0B0C}, {0, "cursorColor", Set::Color, 0x0D0E0F, 88, 4, 0x0D0E0F},
      {0, "charSpacing", Set::Text, 3, 24, 4, 3}, {0, "lineSpacing", Set::Text, -2, 28, 4, static_cast<std::uint32_t>(-2)},
      {0, "cursorWidth", Set::Text, 255, 84, 4, 255}, {0, "maxChars", Set::Text, 30000, 32, 4, 30000},
      {0, "keyboardX", Set::Text, 10, 204, 4, 10}, {0, "keyboardY", Set::Text, 20, 208, 4, 20},
      {0, "backTransparent", Set::Check, 0, 8, 4, 1}, {0, "showCursor", Set::Check, 0, 80, 4, 1},
      {0, "mouseSensing", Set::Check, 0, 128, 4, 1}, {0, "allowDigits", Set::Check, 0, 100, 4, 1},
      {0, "allowEnglish", Set::Check, 0, 112, 4, 1}, {0, "allowChinese", Set::Check, 0, 120, 4, 1},
      {0, "allowPoint", Set::Check, 0, 104, 4, 1}, {0, "allowMinus", Set::Check, 0, 108, 4, 1},
      {0, "keyboardInput", Set::Check, 0, 132, 4, 1}, {0, "verticalCentre", Set::Check, 0, 224, 4, 1},
      {0, "passwordStyle", Set::Check, 0, 136, 4, 1}, {0, "doubleClickKeyboard", Set::Check, 0, 152, 4, 1},
      {1, "stringStart", Set::Combo, 3, 36, 4, 3}, {1, "password", Set::Combo, 2, 96, 1, 2},
      {1, "operateOnClick", Set::Check, 0, 216, 1, 1}, {1, "operatedVar", Set::Combo, 4, 212, 4, 4},
      {1, "clickValue", Set::Text, 255, 217, 1, 255}, {1, "convert", Set::Check, 0, 356, 4, 1},
      {1, "hex", Set::Check, 0, 360, 4, 1}, {1, "numberVar", Set::Combo, 5, 364, 4, 5},
      {1, "zeroFill", Set::Check, 0, 376, 4, 1}, {1, "minimum", Set::Text, -9, 380, 4, static_cast<std::uint32_t>(-9)},
      {1, "maximum", Set::Text, 99, 384, 4, 99}, {1, "letterCase", Set::Radio, 2, 388, 4, 2},
      {2, "fontColor", Set::Check, 0, 156, 4, 1}, {2, "backColor", Set::Check, 0, 172, 4, 1},
      {3, "hide", Set::Check, 0, 64, 4, 1}, {4, "move", Set::Check, 0, 48, 4, 1}, {5, "writeEnable", Set::Check, 0, 188, 4, 1}},
     "font", 0, u8"初始文字"},
    {ShapeKind::Curve,
     {{0, "backColor", Set::Color, 0x112233, 8, 4, 0x112233}, {0, "gridColor", Set::Color, 0x445566, 4, 4, 0x445566},
      {0, "gridWidth", Set::Text, 2, 12, 4, 2}, {0, "hGrid", Set::Text, 5, 24, 4, 5}, {0, "vGrid", Set::Text, 6, 28, 4, 6},
      {0, "maximum", Set::Text, 1000, 36, 4, 1000}, {0, "minimum", Set::Text, -20, 48, 4, static_cast<std::uint32_t>(-20)},
      {0, "decimals", Set::Text, 2, 40, 4, 2}, {0, "labelCount", Set::Text, 5, 44, 4, 5},
      {0, "bottomOffset", Set::Text, 7, 52, 4, 7}, {0, "leftOffset", Set::Text, 8, 56, 4, 8},
      {0, "backTransparent", Set::Check, 0, 16, 4, 1}, {0, "noGrid", Set::Check, 0, 20, 4, 1},
      {0, "noLabels", Set::Check, 0, 32, 4, 1}, {0, "stopOutOfRange", Set::Check, 0, 948, 1, 1},
      {0, "curveType", Set::Combo, 1, 880, 4, 1}, {0, "shift", Set::Combo, 1, 876, 4, 1},
      {0, "interval", Set::Text, 51, 884, 4, 100}, {1, "samples", Set::Text, 20, 76, 4, 20},
      {2, "hide", Set::Check, 0, 853, 1, 1}},
     "labelFont", 0},
    {ShapeKind::ProgressBar,
     {{0, "fillColor", Set::Color, 0x21, 8, 4, 0x21}, {0, "highlightColor", Set::Color, 0x22, 12, 4, 0x22},
      {0, "foreColor", Set::Color, 0x23, 20, 4, 0x23}, {0, "direction", Set::Combo, 3, 24, 1, 3},
      {0, "usePicture", Set::Check, 0, 0, 4, 1}, {0, "noBackground", Set::Check, 0, 4, 4, 1},
      {0, "inverted", Set::Check, 0, 72, 4, 1}, {1, "maximum", Set::Text, 500, 40, 4, 500},
      {1, "minimum", Set::Text, -100, 44, 4, static_cast<std::uint32_t>(-100)}, {2, "hide", Set::Check, 0, 49, 1, 1}}},
    {ShapeKind::DynamicPicture,
     {{0, "transparent", Set::Check, 0, 0, 4, 1}, {0, "transparentColor", Set::Color, 0x31, 4, 4, 0x31},
      {1, "playMode", Set::Radio, 1, 44, 1, 1}, {2, "move", Set::Check, 0, 76, 1, 1}, {3, "hide", Set::Check, 0, 77, 1, 1}}},
};

TEST_F(DataControlDialogTest, EveryPageWidgetReachesItsBlockOffset)
{
    for (const DataKindCase& c : kDataKindCases) {
        SCOPED_TRACE(c.kind);
        CDrawObj* obj = addObject({100, 100, 180, 150}, c.kind);
        // Seeds each row's offset with the opposite of what the row sets: 1 under Uncheck rows, 0
        // otherwise. Every expected value differs from its seed, so a widget that writes nothing
        // fails its row.
        for (const FieldRow& row : c.rows)
            blockWriteU(obj->m_Params, row.offset, row.width, row.how == Set::Uncheck ? 1 : 0);
        // For the character control these overwrite the zeroes at 32 and 84 with 10 and 1, inside
        // the 2..30000 and 1..255 ranges its maxChars and cursorWidth accept; other kinds keep 0
        // at 32 and their own value at 84.
        blockWriteU(obj->m_Params, 32, 4, c.kind == ShapeKind::Character ? 10 : 0);
        blockWriteU(obj->m_Params, 84, 4, c.kind == ShapeKind::Character ? 1 : blockReadU(obj->m_Params, 84, 4));
        // Read before the sheet opens, so the check after OK can expect this value XORed with
        // 0x00102030 by the scripted colour dialog.
        const std::uint32_t fontColorBefore = c.fontColorAt >= 0 ? blockReadU(obj->m_Params, c.fontColorAt, 4) : 0;
        const LogFont fontBefore = obj->m_logfont;
        view->SelectShape(obj);
        openSheet(*obj, [&](CMyPropertySheet& sheet) {
            // The font button runs the scripted font dialog and then the colour dialog, as the
            // swatch test below shows.
            if (c.fontButton)
                find<QPushButton>(sheet, 0, c.fontButton)->click();
            if (c.text)
                find<QPlainTextEdit>(sheet, 0, "initialText")->setPlainText(u8q(c.text));
            for (const FieldRow& row : c.rows)
                clickRadios(sheet.tabs()->widget(row.tab), row);
            closeSheet(sheet, QDialogButtonBox::Ok);
        });
        for (const FieldRow& row : c.rows)
            EXPECT_EQ(blockReadU(obj->m_Params, row.offset, row.width), row.expected) << row.widget;
        if (c.fontButton) {
            // The scripted font is 21 pixels and bold; only the height's size is checked, not its
            // sign, and bold is checked as a weight of at least 600.
            EXPECT_EQ(std::abs(obj->m_logfont.lfHeight), kScriptedFontPixels);
            EXPECT_GE(obj->m_logfont.lfWeight, 600);
            // The scripted colour dialog turns the colour it is given.
            EXPECT_EQ(blockReadU(obj->m_Params, c.fontColorAt, 4), fontColorBefore ^ 0x00102030u);
        } else {
            // A kind without a font button must leave the font height alone.
            EXPECT_EQ(obj->m_logfont.lfHeight, fontBefore.lfHeight);
        }
        if (c.text) {
            // value_or("?") turns a failed conversion into a mismatch instead of a comparison with
            // an empty name.
            EXPECT_EQ(obj->m_strName, fromQString(u8q(c.text)).value_or("?"));
        }
        clearObjects();
    }
}

// One refused entry: the text typed into a page's line edit and the message the refusal shows.
// appPrompt says the message comes through the app's prompts rather than the page dialogs; a null
// text leaves the edit as the block filled it.
struct DataBadInput {
    const char* what;
    ShapeKind kind;
    int tab;
    const char* widget;
    const char* text;
    const char8_t* message;
    bool appPrompt = false;
    std::int64_t storedInterval = -1;  // a curve's interval as stored, when not the default
};

// The character page shows its font colour in the swatch labelled "字色:", which follows the
// colour chosen after the font.
TEST_F(DataControlDialogTest, CharacterFontColourShowsInItsSwatch)
{
    // Offset 0 holds the character control's font colour. 0x00405060 XOR 0x00102030 gives
    // 0x00507050, which the swatch must show after the font button and the block must hold after
    // OK.
    CDrawObj* text = addObject({100, 100, 180, 150}, ShapeKind::Character);
    blockWriteU(text->m_Params, 0, 4, 0x00405060);
    view->SelectShape(text);
    openSheet(*text, [&](CMyPropertySheet& sheet) {
        QWidget* shape = sheet.tabs()->widget(0);
        auto* swatch = shape->findChild<ColorButton*>(QStringLiteral("fontColorSwatch"));
        ASSERT_NE(swatch, nullptr);
        EXPECT_EQ(swatch->color(), 0x00405060u);
        bool labelled = false;
        // Passes only if some label has exactly that text and names the swatch as its buddy.
        for (QLabel* label : shape->findChildren<QLabel*>())
            labelled = labelled || (label->text() == u8q(u8"字色:") && label->buddy() == swatch);
        EXPECT_TRUE(labelled);
        find<QPushButton>(sheet, 0, "font")->click();
        // The scripted colour dialog turns the colour it is given.
        EXPECT_EQ(swatch->color(), 0x00405060u ^ 0x00102030u);
        closeSheet(sheet, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(blockReadU(text->m_Params, 0, 4), 0x00405060u ^ 0x00102030u);
}

// The character page's four numbers have spin arrows: a step adds one to what the edit holds,
// within the field's range (the spacings within a spin button's own 0..100).
TEST_F(DataControlDialogTest, CharacterSpinArrowsStepTheirEditsWithinTheirRanges)
{
    // Each case seeds one field, clicks one arrow and expects the stored result: 5 up gives 6 and
    // 7 down gives 6, while 0 down, 100 up, 1 down, 255 up and 2 down stay at their range's end;
    // 29999 up reaches 30000.
    const struct {
        const char* widget;
        int offset;
        std::uint32_t stored;
        const char* arrow;
        std::uint32_t expected;
    } cases[] = {
        {"charSpacing", 24, 5, "up", 6},      {"charSpacing", 24, 0, "down", 0},
        {"lineSpacing", 28, 100, "up", 100},  {"lineSpacing", 28, 7, "down", 6},
        {"cursorWidth", 84, 1, "down", 1},    {"cursorWidth", 84, 255, "up", 255},
        {"cursorWidth", 84, 9, "up", 10},     {"maxChars", 32, 29999, "up", 30000},
        {"maxChars", 32, 2, "down", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.widget) + " " + c.arrow + " from " + std::to_string(c.stored));
        CDrawObj* obj = addObject({100, 100, 180, 150}, ShapeKind::Character);
        blockWriteU(obj->m_Params, c.offset, 4, c.stored);
        view->SelectShape(obj);
        openSheet(*obj, [&](CMyPropertySheet& sheet) {
            auto* edit = find<QLineEdit>(sheet, 0, c.widget);
            // The arrows are looked up beside the edit, under its parent widget, by the names "up"
            // and "down".
            auto* arrow = edit->parentWidget()->findChild<QToolButton*>(QString::fromLatin1(c.arrow));
            ASSERT_NE(arrow, nullptr);
            arrow->click();
            closeSheet(sheet, QDialogButtonBox::Ok);
        });
        EXPECT_EQ(blockReadU(obj->m_Params, c.offset, 4), c.expected);
        clearObjects();
    }
}

TEST_F(DataControlDialogTest, PagesShowWhatTheirChoicesAllow)
{
    CDrawObj* text = addObject({100, 100, 180, 150}, ShapeKind::Character);
    view->SelectShape(text);
    openSheet(*text, [&](CMyPropertySheet& sheet) {
        QWidget* shape = sheet.tabs()->widget(0);
        QWidget* control = sheet.tabs()->widget(1);
        auto check = [](QWidget* page, const char* name) { return page->findChild<QCheckBox*>(QString::fromLatin1(name)); };
        // isVisibleTo(control) checks what the page's own choices show, whether or not its tab is
        // displayed. With convert off, zeroFill is hidden even when hex is on; turning convert on
        // shows it.
        check(control, "convert")->setChecked(false);
        check(control, "hex")->setChecked(true);
        EXPECT_FALSE(check(control, "zeroFill")->isVisibleTo(control));
        check(control, "convert")->setChecked(true);
        EXPECT_TRUE(check(control, "zeroFill")->isVisibleTo(control));
        // Unchecking operateOnClick hides the value a click writes.
        check(control, "operateOnClick")->setChecked(false);
        EXPECT_FALSE(control->findChild<QLineEdit*>(QStringLiteral("clickValue"))->isVisibleTo(control));
        // The two keyboard choices exclude each other: checking the double click one unchecks the
        // single click one.
        check(shape, "clickKeyboard")->setChecked(true);
        check(shape, "doubleClickKeyboard")->setChecked(true);
        EXPECT_FALSE(check(shape, "clickKeyboard")->isChecked());
        // Turning the password style off and on again leaves hashPassword unchecked.
        check(shape, "hashPassword")->setChecked(true);
        check(shape, "passwordStyle")->setChecked(false);
        check(shape, "passwordStyle")->setChecked(true);
        EXPECT_FALSE(check(shape, "hashPassword")->isChecked());
        // Cancel, so nothing set here reaches the object.
        press(sheet, QDialogButtonBox::Cancel);
    });
    CDrawObj* curve = addObject({200, 100, 280, 150}, ShapeKind::Curve);
    view->SelectShape(curve);
    openSheet(*curve, [&](CMyPropertySheet& sheet) {
        QWidget* shape = sheet.tabs()->widget(0);
        auto* type = shape->findChild<QComboBox*>(QStringLiteral("curveType"));
        auto* interval = shape->findChild<QLineEdit*>(QStringLiteral("interval"));
        // Curve type 0 hides the interval edit and type 1 shows it.
        type->setCurrentIndex(0);
        EXPECT_FALSE(interval->isVisibleTo(shape));
        type->setCurrentIndex(1);
        EXPECT_TRUE(interval->isVisibleTo(shape));
        press(sheet, QDialogButtonBox::Cancel);
    });
    CDrawObj* frames = addObject({300, 100, 380, 150}, ShapeKind::DynamicPicture);
    view->SelectShape(frames);
    openSheet(*frames, [&](CMyPropertySheet& sheet) {
        auto* playMode = sheet.tabs()->widget(1)->findChild<QGroupBox*>(QStringLiteral("playMode"));
        ASSERT_NE(playMode, nullptr);
        EXPECT_EQ(playMode->title(), u8q(u8"显示方式"));
        press(sheet, QDialogButtonBox::Cancel);
    });
}

TEST_F(DataControlDialogTest, BadInputKeepsTheSheetOpenAndStoresNothing)
{
    // Each case makes a single field bad. The one with a null text types nothing: the interval of
    // 20000 written into the block lies outside 0..10000, so OK refuses a value the user never
    // typed.
    const DataBadInput cases[] = {
        {"progress minimum abc", ShapeKind::ProgressBar, 1, "minimum", "abc", u8"请键入一个整数。"},
        {"progress maximum past the signed range", ShapeKind::ProgressBar, 1, "maximum", "2147483648",
         u8"请填入一个在0和2147483647之间的整数。"},
        {"1 sample", ShapeKind::Curve, 1, "samples", "1", u8"请填入一个在2和65536之间的整数。"},
        {"maximum equal to minimum", ShapeKind::Curve, 0, "maximum", "0", u8"“最大值”不能等于“最小值”", true},
        {"maximum past the signed range", ShapeKind::Curve, 0, "maximum", "2147483648", u8"请填入一个在0和2147483647之间的整数。"},
        {"interval 10001", ShapeKind::Curve, 0, "interval", "10001", u8"请填入一个在0和10000之间的整数。"},
        {"stored interval 20000 left as it is", ShapeKind::Curve, 0, "interval", nullptr,
         u8"请填入一个在0和10000之间的整数。", false, 20000},
        {"click value 256", ShapeKind::Character, 1, "clickValue", "256", u8"请填入一个在0和255之间的整数。"},
        {"cursor width 0", ShapeKind::Character, 0, "cursorWidth", "0", u8"请填入一个在1和255之间的整数。"},
        {"1 character", ShapeKind::Character, 0, "maxChars", "1", u8"请填入一个在2和30000之间的整数。"},
        {"30001 characters", ShapeKind::Character, 0, "maxChars", "30001", u8"请填入一个在2和30000之间的整数。"},
    };
    for (const DataBadInput& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawObj* obj = addObject({100, 100, 180, 150}, c.kind);
        // The curve is seeded valid everywhere but in the field under test: 10 samples, 5 labels,
        // maximum 100 over minimum 0. Typing 0 as the maximum then equals the minimum, which the
        // app prompt refuses.
        if (c.kind == ShapeKind::Curve) {
            blockWriteU(obj->m_Params, 76, 4, 10);   // samples
            blockWriteU(obj->m_Params, 44, 4, 5);    // labels
            blockWriteU(obj->m_Params, 36, 4, 100);  // maximum over minimum 0
            blockWriteU(obj->m_Params, 48, 4, 0);
            blockWriteU(obj->m_Params, 32, 4, 0);    // labels shown
            if (c.storedInterval >= 0)
                blockWriteU(obj->m_Params, 884, 4, static_cast<std::uint32_t>(c.storedInterval));
        }
        // The curve's painter stores its plot area in the block (the compiler reads it), so
        // the object is painted once before its bytes are taken: what a sheet leaves is
        // compared with what the view already showed, not with a block never drawn.
        port()->repaint();
        // Both the serialized bytes and the raw block are kept; the block is compared byte by byte
        // so a failure names the offset.
        const std::string before = bytesOf(*obj);
        const ParamBlock beforeBlock = obj->m_Params;
        // Cleared so the equality checks below see only what this case's OK produced.
        pageMessages.clear();
        prompts.messages.clear();
        view->SelectShape(obj);
        bool stayedOpen = false;
        openSheet(*obj, [&](CMyPropertySheet& sheet) {
            auto* edit = sheet.tabs()->widget(c.tab)->findChild<QLineEdit*>(QString::fromLatin1(c.widget));
            ASSERT_NE(edit, nullptr);
            if (c.text)
                edit->setText(QString::fromLatin1(c.text));
            // OK must leave the sheet visible; Cancel then closes it.
            press(sheet, QDialogButtonBox::Ok);
            stayedOpen = sheet.isVisible();
            press(sheet, QDialogButtonBox::Cancel);
        });
        EXPECT_TRUE(stayedOpen);
        // A prompt case expects exactly one app prompt; the others expect exactly one page message
        // and nothing more.
        if (c.appPrompt) {
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(toQString(prompts.messages[0]), u8q(c.message));
        } else {
            EXPECT_EQ(pageMessages, QStringList{u8q(c.message)});
        }
        // What the refused pages hold never reaches the object.
        for (std::size_t i = 0; i < beforeBlock.size(); ++i)
            EXPECT_EQ(obj->m_Params[i], beforeBlock[i]) << "block byte " << i;
        EXPECT_EQ(bytesOf(*obj), before);
        clearObjects();
    }
}

TEST_F(DataControlDialogTest, CurveListIsAPageCopyUntilOk)
{
    // A 4-byte variable at address 100; its row index is also the combo index the scripted curve
    // dialog picks.
    project->m_varTable.AppendRow("100", "unsigned int", "curveVar", "0", "");
    const int var = static_cast<int>(project->m_varTable.size()) - 1;
    CDrawObj* curve = addObject({100, 100, 180, 150}, ShapeKind::Curve);
    // Samples 10, labels 5, maximum 100 over minimum 0 make the seeded block pass OK; a curve
    // count of 0 starts the list empty.
    blockWriteU(curve->m_Params, 76, 4, 10);
    blockWriteU(curve->m_Params, 44, 4, 5);
    blockWriteU(curve->m_Params, 36, 4, 100);
    blockWriteU(curve->m_Params, 48, 4, 0);
    blockWriteI32(curve->m_Params, blocks::curve::kCurveCount.offset, 0);
    // Accepts every curve dialog with the variable, style 2 and line width 3, so each add and
    // modify yields a curve with those settings.
    dialogScript = [var](QDialog& d) {
        auto* prop = dynamic_cast<CDlgCurveProp*>(&d);
        if (!prop)
            return false;
        prop->variable()->setCurrentIndex(var);
        prop->style()->setCurrentIndex(2);
        prop->lineWidth()->setText(QStringLiteral("3"));
        return true;
    };
    // The Cancel pass runs first on the same object; since Cancel must change nothing, the OK pass
    // starts from the same block.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        refreshVarRefs(ShapeKind::Curve, curve->m_Params, resolverFor(&project->m_varTable));
        const auto before = curve->m_Params;
        view->SelectShape(curve);
        openSheet(*curve, [&](CMyPropertySheet& sheet) {
            QWidget* page = sheet.tabs()->widget(1);
            auto* list = page->findChild<QTableWidget*>(QStringLiteral("curves"));
            // Three adds give three rows. With samples 10 and the variable at 100 the end address
            // column shows 140, and typing 20 into samples leaves it at 140.
            for (int i = 0; i < 3; ++i)
                QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("add")), Qt::LeftButton);
            ASSERT_EQ(list->rowCount(), 3);
            EXPECT_EQ(list->item(0, 3)->text(), QStringLiteral("140"));  // "末地址"
            // The rows use the samples the page holds, not the text being typed.
            page->findChild<QLineEdit*>(QStringLiteral("samples"))->setText(QStringLiteral("20"));
            EXPECT_EQ(list->item(0, 3)->text(), QStringLiteral("140"));
            // Adding and changing a curve leave the selected row where it was.
            list->selectRow(2);
            QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("modify")), Qt::LeftButton);
            QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("add")), Qt::LeftButton);
            EXPECT_EQ(list->rowCount(), 4);
            ASSERT_FALSE(list->selectedItems().isEmpty());
            EXPECT_EQ(list->selectedItems().front()->row(), 2);
            // Deleting row 3 moves the selection to row 0 and focus to the list.
            list->selectRow(3);
            QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("delete")), Qt::LeftButton);
            ASSERT_EQ(list->rowCount(), 3);
            ASSERT_FALSE(list->selectedItems().isEmpty());
            EXPECT_EQ(list->selectedItems().front()->row(), 0) << "a delete selects row 0";
            EXPECT_EQ(list->window()->focusWidget(), list) << "and focuses the list";
            // Deleting row 1 leaves two rows; the row that moved up shows 1 in its first column.
            list->selectRow(1);
            QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("delete")), Qt::LeftButton);
            EXPECT_EQ(list->rowCount(), 2);
            EXPECT_EQ(list->item(1, 0)->text(), QStringLiteral("1"));
            press(sheet, ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        });
        // Compares from the count through the end of the last record slot, kRecordBase +
        // kRecordSize × kMaxCurves, so neither the count nor any record may change on Cancel.
        if (!ok) {
            // The count and the records the page copied are as they were.
            EXPECT_TRUE(std::equal(curve->m_Params.begin() + blocks::curve::kCurveCount.offset,
                                   curve->m_Params.begin() + blocks::curve::kRecordBase + blocks::curve::kRecordSize * kMaxCurves,
                                   before.begin() + blocks::curve::kCurveCount.offset));
        } else {
            // After OK two curves remain; record 1 holds the scripted variable, style and width,
            // and the samples typed on the page reach offset 76 as 20.
            EXPECT_EQ(blockReadI32(curve->m_Params, blocks::curve::kCurveCount.offset), 2);
            const CurveRecord r = ReadCurveRecord(curve->m_Params, 1);
            EXPECT_EQ(r.varIndex, var);
            EXPECT_EQ(r.style, 2);
            EXPECT_EQ(r.lineWidth, 3);
            EXPECT_EQ(blockReadU(curve->m_Params, 76, 4), 20u);
        }
    }
}

TEST_F(DataControlDialogTest, CurveMinimumIsReadLikeTheCLibraryReadsANumber)
{
    // Each typed minimum and the value stored at offset 48: leading digits are read and the rest
    // ignored, text without digits and empty text give 0, leading spaces and a plus sign are
    // accepted, and a number past 32 bits clamps to INT32_MAX or INT32_MIN.
    const struct {
        const char* typed;
        std::int32_t stored;
    } cases[] = {{"-20", -20}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"  +7", 7}, {"99999999999", INT32_MAX},
                 {"-99999999999", INT32_MIN}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CDrawObj* curve = addObject({100, 100, 180, 150}, ShapeKind::Curve);
        blockWriteU(curve->m_Params, 76, 4, 10);
        blockWriteU(curve->m_Params, 36, 4, 100);
        // The seeded minimum 50 differs from every expected result and the maximum 100 equals none
        // of them, so each case stores a change and none is refused as equal.
        blockWriteI32(curve->m_Params, 48, 50);
        view->SelectShape(curve);
        openSheet(*curve, [&](CMyPropertySheet& sheet) {
            find<QLineEdit>(sheet, 0, "minimum")->setText(QString::fromLatin1(c.typed));
            closeSheet(sheet, QDialogButtonBox::Ok);
        });
        EXPECT_EQ(blockReadI32(curve->m_Params, 48), c.stored);
        clearObjects();
    }
}

TEST_F(DataControlDialogTest, CurveLineWidthPastTheRecordsSixteenBitsKeepsTheDialogOpen)
{
    // done(Accepted) runs the dialog's own acceptance without exec, and result() tells whether the
    // width passed; 65535 is the largest a 16-bit record field holds.
    for (const auto& [typed, accepted] : {std::pair{"65536", false}, std::pair{"65535", true}}) {
        SCOPED_TRACE(typed);
        pageMessages.clear();
        // A default record and a single variable name are enough to build the dialog.
        CDlgCurveProp dialog(CurveRecord{}, {"a"});
        dialog.lineWidth()->setText(QString::fromLatin1(typed));
        dialog.done(QDialog::Accepted);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, accepted);
        if (accepted) {
            EXPECT_TRUE(pageMessages.isEmpty());
            EXPECT_EQ(dialog.record()->lineWidth, 65535);
        } else {
            EXPECT_EQ(pageMessages, QStringList{u8q(u8"请填入一个在0和65535之间的整数。")});
        }
    }
    // The variable manager's button is there but never shown.
    CDlgCurveProp dialog(CurveRecord{}, {"a"});
    auto* manage = dialog.findChild<QPushButton*>(QStringLiteral("manage"));
    ASSERT_NE(manage, nullptr);
    EXPECT_EQ(manage->text(), u8q(u8"管理"));
    // isHidden rather than isVisible, since the dialog itself is never shown.
    EXPECT_TRUE(manage->isHidden());
}

TEST_F(DataControlDialogTest, OkWithoutChangesAndCancelAfterEditsKeepTheObject)
{
    namespace fs = std::filesystem;
    // a.bmp is the stored picture inside the project; new.bmp outside is what an add picks. The
    // last check asserts new.bmp is never copied into the project, not even by an add that is then
    // cancelled.
    const fs::path pictures = app->m_strProjectDir / "UserPicture";
    fs::create_directories(pictures);
    fs::create_directories(dir.path() / "outside");
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdU16String((pictures / "a.bmp").u16string()), "BMP"));
    ASSERT_TRUE(image.save(QString::fromStdU16String((dir.path() / "outside" / "new.bmp").u16string()), "BMP"));
    chosenFile = QString::fromStdU16String((dir.path() / "outside" / "new.bmp").u16string());
    // Any curve dialog is accepted with variable 0 and width 4; other dialogs are answered false.
    dialogScript = [](QDialog& d) {
        auto* prop = dynamic_cast<CDlgCurveProp*>(&d);
        if (prop) {
            prop->variable()->setCurrentIndex(0);
            prop->lineWidth()->setText(QStringLiteral("4"));
        }
        return prop != nullptr;
    };
    const auto clickIn = [](CMyPropertySheet& sheet, int tab, const char* button) {
        auto* b = sheet.tabs()->widget(tab)->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    };
    // edit runs only in the Cancel pass, after every check box has been toggled.
    struct Case {
        ShapeKind kind;
        std::function<void(CMyPropertySheet&)> edit;  // before Cancel, after the checks are turned
    };
    const Case cases[] = {
        {ShapeKind::Character, [](CMyPropertySheet&) {}},
        {ShapeKind::Curve,
         [&](CMyPropertySheet& sheet) {
             clickIn(sheet, 1, "add");
             clickIn(sheet, 1, "add");
             sheet.tabs()->widget(1)->findChild<QTableWidget*>(QStringLiteral("curves"))->selectRow(0);
             clickIn(sheet, 1, "modify");
             clickIn(sheet, 1, "delete");
         }},
        {ShapeKind::DynamicPicture,
         [&](CMyPropertySheet& sheet) {
             clickIn(sheet, 0, "add");
             sheet.tabs()->widget(0)->findChild<QTableWidget*>(QStringLiteral("frames"))->selectRow(0);
             clickIn(sheet, 0, "delete");
         }},
        {ShapeKind::ProgressBar,
         [](CMyPropertySheet& sheet) {
             // Clicks the first push button inside the picture group.
             QTest::mouseClick(sheet.tabs()->widget(0)->findChild<QWidget*>(QStringLiteral("picture"))->findChild<QPushButton*>(),
                               Qt::LeftButton);
         }},
        {ShapeKind::AreaControl,
         [](CMyPropertySheet& sheet) {
             sheet.tabs()->widget(0)->findChild<QRadioButton*>(QStringLiteral("behaviour3"))->click();
         }},
    };
    for (const Case& c : cases) {
        // OK first, untouched, then Cancel after toggling and editing; both must leave the
        // object's bytes and the project file as they were.
        for (bool ok : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.kind << (ok ? " OK" : " Cancel"));
            CDrawObj* obj = addObject({100, 100, 220, 160}, c.kind);
            // These two kinds get a picture that exists, so their pages have something to show.
            if (c.kind == ShapeKind::DynamicPicture || c.kind == ShapeKind::ProgressBar)
                obj->m_strFiles = {"\\UserPicture\\a.bmp"};
            refreshVarRefs(c.kind, obj->m_Params, resolverFor(&project->m_varTable));
            port()->repaint();  // the curve's painter keeps its plot area in the block
            const std::string before = bytesOf(*obj);
            // Flags are cleared and the project file read so any write or mark caused by the sheet
            // shows up.
            doc->SetModifiedFlag(false);
            project->SetModifiedFlag(false);
            const std::string projectFile = projectFileBytes();
            view->SelectShape(obj);
            openSheet(*obj, [&](CMyPropertySheet& sheet) {
                if (!ok) {
                    toggleEveryCheck(sheet);
                    c.edit(sheet);
                }
                closeSheet(sheet, ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
            });
            // Painted again so the curve's plot area in its block is written as it was before
            // bytesOf took the reference.
            port()->repaint();
            EXPECT_EQ(bytesOf(*obj), before);
            EXPECT_EQ(projectFileBytes(), projectFile);
            // The project must never be marked modified; the document is checked only after
            // Cancel.
            EXPECT_FALSE(project->IsModified());
            if (!ok) {
                EXPECT_FALSE(doc->IsModified());
            }
            EXPECT_FALSE(fs::exists(pictures / "new.bmp"));
            clearObjects();
        }
    }
}

TEST_F(DataControlDialogTest, FullCurveListRefusesTheSixtyFifth)
{
    CDrawObj* curve = addObject({100, 100, 180, 150}, ShapeKind::Curve);
    // The stored count is already kMaxCurves, so the add must refuse before the list grows.
    blockWriteI32(curve->m_Params, blocks::curve::kCurveCount.offset, kMaxCurves);
    // Accepts any curve dialog as it is, so only the page's own limit can stop the add.
    dialogScript = [](QDialog& d) { return dynamic_cast<CDlgCurveProp*>(&d) != nullptr; };
    view->SelectShape(curve);
    openSheet(*curve, [&](CMyPropertySheet& sheet) {
        QWidget* page = sheet.tabs()->widget(1);
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("add")), Qt::LeftButton);
        EXPECT_EQ(page->findChild<QTableWidget*>(QStringLiteral("curves"))->rowCount(), kMaxCurves);
        press(sheet, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(pageMessages, QStringList{u8q(u8"最多支持64条曲线!!!")});
}

TEST_F(DataControlDialogTest, FramesAndLocationFollowTheOpenSheet)
{
    CDrawObj* pic = addObject({100, 100, 180, 150}, ShapeKind::DynamicPicture);
    // The stored frame names a file that doesn't exist, and chosenFile points into a folder that
    // doesn't exist.
    pic->m_strFiles = {"\\UserPicture\\absent.bmp"};
    blockWriteU(pic->m_Params, 44, 1, 0);   // on condition
    blockWriteU(pic->m_Params, 200, 4, 0);  // system area
    blockWriteU(pic->m_Params, 204, 4, 0);  // by index
    const std::string before = bytesOf(*pic);
    chosenFile = QString::fromStdU16String((dir.path() / "nowhere" / "gone.bmp").u16string());
    view->SelectShape(pic);
    openSheet(*pic, [&](CMyPropertySheet& sheet) {
        QWidget* frames = sheet.tabs()->widget(0);
        auto* list = frames->findChild<QTableWidget*>(QStringLiteral("frames"));
        QTest::mouseClick(frames->findChild<QPushButton*>(QStringLiteral("add")), Qt::LeftButton);
        // The add still appends a row for the chosen file, but OK cannot copy it and refuses.
        EXPECT_EQ(list->rowCount(), 2);
        // A new frame that cannot be copied keeps the sheet open.
        press(sheet, QDialogButtonBox::Ok);
        EXPECT_TRUE(sheet.isVisible());
        // The user area: the frame page hides its frame definition.
        QWidget* control = sheet.tabs()->widget(1);
        auto* location = control->findChild<QGroupBox*>(QStringLiteral("location"));
        // Radio 1 of the location group picks the user area, and the read group's title switches
        // to the picture index wording.
        location->findChildren<QRadioButton*>()[1]->click();
        EXPECT_EQ(control->findChild<AddressGroupWidget*>(QStringLiteral("read"))->title(), u8q(u8" 读取地址（图片序号）"));
        // Switching away and back makes the frame page redraw; with no frame readable no preview
        // is drawn, so the definition stays shown.
        sheet.tabs()->setCurrentIndex(1);
        sheet.tabs()->setCurrentIndex(0);
        EXPECT_TRUE(frames->findChild<QGroupBox*>(QStringLiteral("definition"))->isVisible())
            << "no frame could be drawn: nothing is hidden";
        press(sheet, QDialogButtonBox::Cancel);
    });
    // Cancel after the refused OK leaves the object's bytes untouched.
    EXPECT_EQ(bytesOf(*pic), before);
}

// In the user area the frame page hides its frame definition once a preview is drawn, and
// keeps "批量添加"; the system area shows the definition again the next time it draws.
TEST_F(DataControlDialogTest, UserAreaHidesTheFrameDefinitionAfterAPreviewIsDrawn)
{
    namespace fs = std::filesystem;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    fs::create_directories(app->m_strProjectDir / "UserPicture");
    ASSERT_TRUE(image.save(QString::fromStdU16String((app->m_strProjectDir / "UserPicture" / "a.bmp").u16string()), "BMP"));
    CDrawObj* pic = addObject({100, 100, 180, 150}, ShapeKind::DynamicPicture);
    pic->m_strFiles = {"\\UserPicture\\a.bmp"};
    blockWriteU(pic->m_Params, 44, 1, 0);   // on condition
    // A readable a.bmp in the user area lets a preview draw, after which the definition is hidden.
    blockWriteU(pic->m_Params, 200, 4, 1);  // user area
    view->SelectShape(pic);
    openSheet(*pic, [&](CMyPropertySheet& sheet) {
        QWidget* frames = sheet.tabs()->widget(0);
        auto* definition = frames->findChild<QGroupBox*>(QStringLiteral("definition"));
        EXPECT_FALSE(definition->isVisible());
        // Every frame list control is hidden along with the definition, while batchAdd stays.
        for (const char* name : {"frames", "add", "delete", "clear", "preview", "transparent", "transparentColor"}) {
            QWidget* w = frames->findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(w, nullptr) << name;
            EXPECT_FALSE(w->isVisible()) << name;
        }
        EXPECT_TRUE(frames->findChild<QPushButton*>(QStringLiteral("batchAdd"))->isVisible());

        QWidget* control = sheet.tabs()->widget(1);
        sheet.tabs()->setCurrentIndex(1);
        // Radio 0 picks the system area; back on the frame page the definition shows again.
        control->findChild<QGroupBox*>(QStringLiteral("location"))->findChildren<QRadioButton*>()[0]->click();
        sheet.tabs()->setCurrentIndex(0);
        EXPECT_TRUE(definition->isVisible()) << "the system area";
        press(sheet, QDialogButtonBox::Cancel);
    });
}

TEST_F(DataControlDialogTest, BatchAddTakesThePicturesOfTheChosenFilesFolder)
{
    namespace fs = std::filesystem;
    const fs::path folder = dir.path() / "batch";
    fs::create_directories(folder);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    for (const char* name : {"a.bmp", "b.bmp"})
        ASSERT_TRUE(image.save(QString::fromStdU16String((folder / name).u16string()), "BMP"));
    // A non-picture file in the same folder must be skipped.
    std::ofstream(folder / "notes.txt") << "not a picture";
    CDrawObj* pic = addObject({100, 100, 180, 150}, ShapeKind::DynamicPicture);
    pic->m_strFiles.clear();
    // Choosing b.bmp stands for its folder: both pictures there are added, giving two rows.
    chosenFile = QString::fromStdU16String((folder / "b.bmp").u16string());
    view->SelectShape(pic);
    openSheet(*pic, [&](CMyPropertySheet& sheet) {
        QWidget* frames = sheet.tabs()->widget(0);
        QTest::mouseClick(frames->findChild<QPushButton*>(QStringLiteral("batchAdd")), Qt::LeftButton);
        EXPECT_EQ(frames->findChild<QTableWidget*>(QStringLiteral("frames"))->rowCount(), 2);
        closeSheet(sheet, QDialogButtonBox::Ok);
    });
    // Sorted because the order of the added frames isn't asserted; both are stored under the
    // project's picture folder and copied into it.
    std::vector<std::string> stored = pic->m_strFiles;
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::string>{"\\UserPicture\\a.bmp", "\\UserPicture\\b.bmp"}));
    for (const char* name : {"a.bmp", "b.bmp"})
        EXPECT_TRUE(fs::exists(app->m_strProjectDir / "UserPicture" / name)) << name;
}

// The progress bar's appearance page shows the style as its gradient between the fill and
// highlight colours, following the style dialog and either colour at once.
TEST_F(DataControlDialogTest, ProgressStyleSwatchShowsTheGradient)
{
    namespace pb = blocks::progress_bar;
    CDrawObj* bar = addObject({100, 100, 180, 150}, ShapeKind::ProgressBar);
    // A gradient from rgb(200, 0, 0) to rgb(0, 0, 200) with direction 0; the script checks style
    // radio 1 and accepts.
    bar->SetParam(pb::kGradientFrom, static_cast<std::int32_t>(rgb(200, 0, 0)));
    bar->SetParam(pb::kGradientTo, static_cast<std::int32_t>(rgb(0, 0, 200)));
    bar->SetParam(pb::kGradientDirection, 0);
    dialogScript = [](QDialog& d) {
        auto* style = dynamic_cast<CDlgFillStyle*>(&d);
        if (style)
            style->styleRadio(1)->setChecked(true);
        return style != nullptr;
    };
    view->SelectShape(bar);
    openSheet(*bar, [&](CMyPropertySheet& sheet) {
        QWidget* page = sheet.tabs()->widget(0);
        auto* swatch = page->findChild<QLabel*>(QStringLiteral("styleSwatch"));
        ASSERT_NE(swatch, nullptr);
        ASSERT_TRUE(swatch->isVisible());
        // Reads the top-left, top-right and bottom-left pixels, masked to RGB so alpha doesn't
        // count.
        const auto corners = [swatch] {
            const QImage image = swatch->pixmap().toImage();
            const int r = image.width() - 1, b = image.height() - 1;
            return std::array<QRgb, 3>{image.pixel(0, 0) & 0xFFFFFFu, image.pixel(r, 0) & 0xFFFFFFu, image.pixel(0, b) & 0xFFFFFFu};
        };
        // Direction 0 shows as style 1, top to bottom: the top corners match and the top-left
        // differs from the bottom-left. 0xC80000 is rgb(200, 0, 0) as a QRgb.
        auto c = corners();
        EXPECT_EQ(c[0], 0xC80000u) << "starts at the fill colour";
        EXPECT_EQ(c[0], c[1]) << "style 1: top to bottom";
        EXPECT_NE(c[0], c[2]);

        // The style button runs the scripted dialog, which checks radio 1: the left corners now
        // match and the top ones differ.
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("fillStyle")), Qt::LeftButton);
        c = corners();
        EXPECT_EQ(c[0], c[2]) << "style 2: left to right";
        EXPECT_NE(c[0], c[1]);

        // The colour button runs the scripted colour dialog, which XORs the fill colour, and the
        // swatch repaints at once.
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("fillColor")), Qt::LeftButton);
        EXPECT_NE(corners()[0], 0xC80000u) << "a new fill colour shows at once";
        closeSheet(sheet, QDialogButtonBox::Ok);
    });
    // Radio 1 is stored as direction 1.
    EXPECT_EQ(bar->Param(pb::kGradientDirection), 1);

    // A stored style the dialog does not offer is drawn as neither gradient.
    bar->SetParam(pb::kGradientDirection, 2);
    // Direction 2 is not offered, so the swatch holds no pixmap.
    openSheet(*bar, [&](CMyPropertySheet& sheet) {
        EXPECT_TRUE(find<QLabel>(sheet, 0, "styleSwatch")->pixmap().isNull());
        closeSheet(sheet, QDialogButtonBox::Cancel);
    });
}

TEST_F(DataControlDialogTest, AreaPageFollowsItsOwnWindow)
{
    // One ordinary sub-window and one named like the system keyboard; only the first may be
    // offered later.
    ASSERT_TRUE(project->AddSubWindowName("menu.dlg"));
    ASSERT_TRUE(project->AddSubWindowName(fromQString(u8q(u8"系统键盘.dlg")).value_or("?")));
    CDrawObj* area = addObject({100, 100, 180, 150}, ShapeKind::AreaControl);
    view->SelectShape(area);
    openSheet(*area, [&](CMyPropertySheet& sheet) {
        QWidget* page = sheet.tabs()->widget(0);
        // On a screen behaviour2 is disabled, behaviour1 enabled and behaviour4 hidden.
        EXPECT_FALSE(page->findChild<QRadioButton*>(QStringLiteral("behaviour2"))->isEnabled());  // a screen
        EXPECT_TRUE(page->findChild<QRadioButton*>(QStringLiteral("behaviour1"))->isEnabled());
        EXPECT_TRUE(page->findChild<QRadioButton*>(QStringLiteral("behaviour4"))->isHidden());
        page->findChild<QRadioButton*>(QStringLiteral("behaviour3"))->click();
        press(sheet, QDialogButtonBox::Ok);
    });
    // Behaviour 3 lands in block byte 0 as 3.
    EXPECT_EQ(area->m_Params[0], 3);
    // "右键菜单" runs a sub-window of the project, the system ones left out; it becomes the
    // object's text.
    openSheet(*area, [&](CMyPropertySheet& sheet) {
        QWidget* page = sheet.tabs()->widget(0);
        page->findChild<QRadioButton*>(QStringLiteral("behaviour1"))->click();
        auto* subWindow = page->findChild<QComboBox*>(QStringLiteral("subWindow"));
        EXPECT_TRUE(subWindow->isVisibleTo(page));
        // The combo lists menu.dlg alone; choosing it stores behaviour 1 and makes menu.dlg the
        // object's name.
        ASSERT_EQ(subWindow->count(), 1);
        subWindow->setCurrentIndex(0);
        press(sheet, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(area->m_Params[0], 1);
    EXPECT_EQ(area->m_strName, "menu.dlg");
}

// The sub-window combo is sorted as the users' language sorts: letters whatever their case,
// then hanzi by pinyin.
TEST_F(DataControlDialogTest, AreaSubWindowsAreSortedInTheUsersLanguage)
{
    // Added out of order; the combo must list a.dlg, B.dlg, 安.dlg, 张.dlg, so case is ignored among
    // letters and 安 (an) comes before 张 (zhang).
    for (const char8_t* name : {u8"张.dlg", u8"B.dlg", u8"安.dlg", u8"a.dlg"})
        ASSERT_TRUE(project->AddSubWindowName(fromQString(u8q(name)).value_or("?")));
    CDrawObj* area = addObject({100, 100, 180, 150}, ShapeKind::AreaControl);
    // The stored name and behaviour 1 make the combo open on 安.dlg; picking index 1 must store
    // B.dlg.
    area->m_strName = fromQString(u8q(u8"安.dlg")).value_or("?");
    area->m_Params[0] = 1;
    view->SelectShape(area);
    openSheet(*area, [&](CMyPropertySheet& sheet) {
        auto* subWindow = find<QComboBox>(sheet, 0, "subWindow");
        QStringList shown;
        for (int i = 0; i < subWindow->count(); ++i)
            shown << subWindow->itemText(i);
        EXPECT_EQ(shown, (QStringList{u8q(u8"a.dlg"), u8q(u8"B.dlg"), u8q(u8"安.dlg"), u8q(u8"张.dlg")}));
        EXPECT_EQ(subWindow->currentText(), u8q(u8"安.dlg"));
        subWindow->setCurrentIndex(1);
        closeSheet(sheet, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(area->m_strName, "B.dlg");
}

TEST_F(DataControlDialogTest, BatchDialogEditsTheSelectedCharacterControls)
{
    // model is 60 wide with 77 at offset 32, other is 20 wide; both are selected, model first.
    CDrawObj* model = addObject({100, 100, 160, 130}, ShapeKind::Character);
    CDrawObj* other = addObject({200, 200, 220, 210}, ShapeKind::Character);
    blockWriteU(model->m_Params, 32, 4, 77);
    view->SelectShape(model);
    view->SelectShape(other, true);
    bool shown = false;
    // The script picks the two batch options and accepts; any other dialog is refused, and shown
    // records that the batch dialog ran.
    dialogScript = [&](QDialog& d) {
        auto* batch = dynamic_cast<CDlgZiFuBatch*>(&d);
        if (!batch)
            return false;
        shown = true;
        batch->option(5)->setChecked(true);  // the same maximum character count
        batch->option(3)->setChecked(true);  // the same width
        return true;
    };
    EditObjectProperties(*view, *model, 2);
    EXPECT_TRUE(shown);
    // other takes model's maximum character count and its width of 60, and the document is marked
    // modified.
    EXPECT_EQ(blockReadU(other->m_Params, 32, 4), 77u);
    EXPECT_EQ(other->m_rcPosition.normalized().width(), 60);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(DataControlDialogTest, RecipeDialogsChangeNothing)
{
    int opened = 0;
    // Counts every dialog opened. The manager's add opens the parameters dialog, whose port combo
    // must list two entries with none chosen.
    dialogScript = [&](QDialog& d) {
        ++opened;
        if (auto* mgr = dynamic_cast<CDlgPeiFangMgr*>(&d)) {
            EXPECT_EQ(mgr->windowTitle(), u8q(u8"配方管理"));
            QTest::mouseClick(mgr->findChild<QPushButton*>(QStringLiteral("add")), Qt::LeftButton);
        } else {
            EXPECT_EQ(d.windowTitle(), u8q(u8"配方参数"));
            // Its drop lists start with nothing chosen.
            auto* port = d.findChild<QComboBox*>(QStringLiteral("port"));
            EXPECT_TRUE(port != nullptr && port->count() == 2 && port->currentIndex() == -1);
        }
        return true;
    };
    doc->SetModifiedFlag(false);
    project->SetModifiedFlag(false);
    RunRecipeManager(view.get());
    // Two dialogs ran and both were accepted, yet neither the document nor the project is marked
    // modified.
    EXPECT_EQ(opened, 2);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(project->IsModified());
}

} // namespace
} // namespace qv::test
