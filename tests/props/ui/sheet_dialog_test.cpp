// The sheet opened from the real editing view: a double click on a rectangle opens it, the
// line page's changes reach the object on OK as one undo step, Cancel leaves everything.
#include "app/mainframe/property_sheet.h"
#include "tests/fixtures/param_bytes.h"
#include "app/bindings/properties/props_commands.h"
#include "app/drawing_tools/object_properties.h"
#include "app/drawing_tools/tool_shapes.h"
#include "props/ui/shape_page_widgets.h"
#include "props/ui/page_seams.h"
#include "platform/archive/archive.h"
#include "tests/props/ui/sheet_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QGroupBox>
#include <QToolButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <functional>

namespace qv::test {
namespace {

// Width and colour are the 32-bit integers at bytes 0 and 4 of the parameter block; the snapshot
// taken before the sheet opens is what Undo returns to.
TEST_F(SheetDialogTest, DoubleClickOpensTheSheetAndOkChangesLineColourAndWidth)
{
    CDrawObj* rect = addObject({100, 100, 200, 160});
    doc->TakeUndoSnapshot();
    const std::int32_t widthBefore = ParamI32(*rect, 0);
    QString caption;
    QStringList tabs;
    whenSheetOpens([&](CMyPropertySheet& sheet) {
        caption = sheet.windowTitle();
        for (int i = 0; i < sheet.tabs()->count(); ++i)
            tabs << sheet.tabs()->tabText(i);
        auto* page = qobject_cast<RectPageWidget*>(sheet.tabs()->widget(0));
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->lineType()->isVisibleTo(page));
        page->lineWidth()->setText(QString::number(widthBefore + 3));
        page->lineColor()->setColor(0x0000FF);
        press(sheet, QDialogButtonBox::Ok);
    });
    // At the rectangle's centre: the first click selects it, the second opens the sheet, and the
    // lambda above runs while the sheet is modal.
    doubleClick({150, 130});

    EXPECT_EQ(caption, QString::fromUtf8(u8"属性"));
    EXPECT_EQ(tabs, (QStringList{QString::fromUtf8(u8"外观"), QString::fromUtf8(u8"位置")}));
    ASSERT_EQ(doc->m_objects.size(), 1u);
    EXPECT_EQ(ParamI32(*rect, 0), widthBefore + 3);
    EXPECT_EQ(ParamI32(*rect, 4), 0x0000FF);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(doc->CanUndo());
    // One Undo must bring the width back, so the sheet's two changes were recorded as a single
    // step.
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(ParamI32(*doc->m_objects.front(), 0), widthBefore);
}

TEST_F(SheetDialogTest, CancelChangesNothing)
{
    CDrawObj* rect = addObject({100, 100, 200, 160});
    doc->TakeUndoSnapshot();
    // The whole object is serialized before and after, so a change to any field, not only the two
    // edited, fails the test.
    archive::ArchiveWriter before;
    rect->Serialize(before);
    bool opened = false;
    whenSheetOpens([&](CMyPropertySheet& sheet) {
        opened = true;
        auto* page = qobject_cast<RectPageWidget*>(sheet.tabs()->widget(0));
        ASSERT_NE(page, nullptr);
        page->lineWidth()->setText(QStringLiteral("9"));
        page->lineColor()->setColor(0x00FF00);
        press(sheet, QDialogButtonBox::Cancel);
    });
    doubleClick({150, 130});

    EXPECT_TRUE(opened);
    archive::ArchiveWriter after;
    rect->Serialize(after);
    EXPECT_EQ(after.Bytes(), before.Bytes());
    EXPECT_FALSE(doc->IsModified());
}

// The line width is an edit with spin arrows held to 0..100; what the edit holds, typed or
// stored, is checked at every OK, and a width past the range keeps the sheet open.
TEST_F(SheetDialogTest, RectangleLineWidthIsCheckedAtEveryOk)
{
    QStringList messages;
    PageDialogs scripted;
    scripted.message = [&](QWidget*, const QString& t) { messages << t; };
    const PageDialogs previous = SetPageDialogs(std::move(scripted));
    const QString range = QString::fromUtf8(u8"请填入一个在0和100之间的整数。");
    const struct {
        const char* what;
        std::int32_t stored;
        std::function<void(RectPageWidget&)> act;
        QStringList messages;
        // When messages is non-empty the sheet stays open and is cancelled, so kept equals stored.
        std::int32_t kept;  // the width after OK (the stored one when the sheet stays open)
    } cases[] = {
        {"typed 101", 1, [](RectPageWidget& p) { p.lineWidth()->setText(QStringLiteral("101")); }, {range}, 1},
        {"stored 150, OK unchanged", 150, [](RectPageWidget&) {}, {range}, 150},
        {"the up arrow on 7", 7, [](RectPageWidget& p) { p.findChild<QToolButton*>(QStringLiteral("up"))->click(); }, {}, 8},
        {"the up arrow stops at 100", 100,
         [](RectPageWidget& p) { p.findChild<QToolButton*>(QStringLiteral("up"))->click(); }, {}, 100},
        {"the down arrow stops at 0", 0,
         [](RectPageWidget& p) { p.findChild<QToolButton*>(QStringLiteral("down"))->click(); }, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // Each case gets a fresh rectangle and removes it at the end, after deselecting it, so no
        // case sees another's object or selection.
        CDrawObj* rect = addObject({100, 100, 200, 160});
        SetParamI32(*rect, 0, c.stored);
        bool stayedOpen = false;
        QStringList groups;
        whenSheetOpens([&](CMyPropertySheet& sheet) {
            auto* page = qobject_cast<RectPageWidget*>(sheet.tabs()->widget(0));
            ASSERT_NE(page, nullptr);
            for (const QGroupBox* g : page->findChildren<QGroupBox*>())
                groups << g->title();
            c.act(*page);
            press(sheet, QDialogButtonBox::Ok);
            stayedOpen = sheet.isVisible();
            if (stayedOpen)
                press(sheet, QDialogButtonBox::Cancel);
        });
        EditObjectProperties(*view, *rect, 1);
        EXPECT_EQ(messages, c.messages);
        // The sheet stays open exactly when a message was shown; a refusal that closed the sheet,
        // or a silent one, both fail here.
        EXPECT_EQ(stayedOpen, !c.messages.empty());
        EXPECT_EQ(ParamI32(*rect, 0), c.kept);
        // The fill controls form the page's only group box.
        EXPECT_EQ(groups, QStringList{QString::fromUtf8(u8"填充")});  // the line's controls stand in no group
        view->DeselectShape(rect);
        doc->RemoveObject(rect);
    }
    SetPageDialogs(previous);
}

// The static text is stored as GBK: a character it cannot hold is refused on OK, the sheet
// stays open and the stored text is kept, never turned into '?'.
TEST_F(SheetDialogTest, StaticTextGbkCannotHoldIsRefused)
{
    QStringList messages;
    PageDialogs scripted;
    scripted.message = [&](QWidget*, const QString& t) { messages << t; };
    const PageDialogs previous = SetPageDialogs(std::move(scripted));
    // The object is a static text whose stored text is "abc" before the sheet opens.
    CDrawObj* text = addObject({100, 100, 200, 160}, ShapeKind::Text);
    text->m_strName = "abc";
    bool stayedOpen = false;
    whenSheetOpens([&](CMyPropertySheet& sheet) {
        auto* page = qobject_cast<TextPageWidget*>(sheet.tabs()->widget(0));
        ASSERT_NE(page, nullptr);
        // "文字" fits in GBK but the emoji after it does not, so the whole text is refused and "abc"
        // stays stored.
        page->text()->setPlainText(QString::fromUtf8(u8"文字\U0001F600"));
        press(sheet, QDialogButtonBox::Ok);
        stayedOpen = sheet.isVisible();
        if (stayedOpen)
            press(sheet, QDialogButtonBox::Cancel);
    });
    EditObjectProperties(*view, *text, 1);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(messages, QStringList{QString::fromUtf8(u8"内容中有无法保存的字符。")});
    EXPECT_EQ(text->m_strName, "abc");
    SetPageDialogs(previous);
}

TEST_F(SheetDialogTest, LinePageHidesFillAndPositionEditMovesTheObject)
{
    // Drawn from right to left: the left edge 300 is greater than the right 200, and the position
    // page must show that start point rather than the normalized left.
    CDrawObj* line = addObject({300, 300, 200, 250}, ShapeKind::Line);
    doc->TakeUndoSnapshot();
    view->SelectShape(line);
    whenSheetOpens([&](CMyPropertySheet& sheet) {
        auto* page = qobject_cast<RectPageWidget*>(sheet.tabs()->widget(0));
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(page->noFill()->isVisibleTo(page));
        EXPECT_FALSE(page->lineType()->isVisibleTo(page));
        auto* position = qobject_cast<PositionPageWidget*>(sheet.tabs()->widget(1));
        ASSERT_NE(position, nullptr);
        // Position edges are relative to the window's top-left corner.
        EXPECT_EQ(position->edge(0)->value(), 300 - kWindowTopLeft.x);  // direction kept
        EXPECT_FALSE(position->originalSize()->isVisibleTo(position));
        // 5000 lies past the window, so the stored left edge becomes kWindowTopLeft.x + 800, the
        // window's right edge, while the line's other end stays at 200.
        position->edge(0)->setValue(5000);  // past the window: held at its right edge
        press(sheet, QDialogButtonBox::Ok);
    });
    EditObjectProperties(*view, *line, 1);
    EXPECT_EQ(line->m_rcPosition.left, kWindowTopLeft.x + 800);
    EXPECT_EQ(line->m_rcPosition.right, 200);
}

// Every kind the tools make, seven-page controls included: each tab of its sheet lies
// within the tab bar (no arrows to find a page), and the sheet fits a 1366 x 768 screen.
TEST_F(SheetDialogTest, EverySheetShowsAllItsTabsOnA1366By768Screen)
{
    // The largest tab count met; the closing check needs at least one sheet with seven pages, so
    // the loop is shown to have reached such a control.
    int mostTabs = 0;
    for (const ToolShapeDef& def : toolShapes()) {
        // Tool entries with no kind or no command are not drawable controls and are skipped.
        if (!def.kind || def.commandId == 0)
            continue;
        SCOPED_TRACE(static_cast<int>(*def.kind));
        CDrawObj* obj = addObject({100, 100, 220, 180}, *def.kind);
        view->SelectShape(obj);
        bool opened = false;
        whenSheetOpens([&](CMyPropertySheet& sheet) {
            opened = true;
            const QTabBar* bar = sheet.tabs()->tabBar();
            mostTabs = std::max(mostTabs, bar->count());
            for (int i = 0; i < bar->count(); ++i)
                EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << "tab " << i << " of " << bar->count() << ": "
                                                                   << sheet.tabs()->tabText(i).toStdString();
            // The frame geometry includes the window frame, so the whole window must fit the
            // screen size named in the test.
            EXPECT_LE(sheet.frameGeometry().width(), 1366);
            EXPECT_LE(sheet.frameGeometry().height(), 768);
            press(sheet, QDialogButtonBox::Cancel);
        });
        EditObjectProperties(*view, *obj, 1);
        EXPECT_TRUE(opened);
        view->SelectShape(nullptr);
        doc->RemoveObject(obj);
    }
    EXPECT_GE(mostTabs, 7);
}

} // namespace
} // namespace qv::test
