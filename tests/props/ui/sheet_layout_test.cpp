// What a choice on a sheet shows or hides keeps its room: switching a link target to the PLC,
// switching a common page's group on, a number's float and limit rows, a button's action, a
// character control's click and conversion rows, a curve's type, an area's behaviour, a dynamic
// picture's play mode or a radio button's look moves nothing else under the pointer, and the
// sheet keeps its size with OK and Cancel in place.
#include "model/document/project_settings.h"
#include "tests/props/ui/control_sheet_fixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QRadioButton>

#include <functional>
#include <vector>

namespace qv::test {
namespace {

struct LayoutCase {
    const char* what;
    ShapeKind kind;
    int tab;
    std::function<void(QWidget* page)> choose;
    std::function<void(QWidget* page)> before = nullptr;  // the page's state the choice starts from
    std::function<void(CDrawObj&)> stored = nullptr;      // what the object holds when opened
};

AddressGroupWidget* group(QWidget* page, const char* name)
{
    auto* g = page->findChild<AddressGroupWidget*>(QString::fromLatin1(name));
    EXPECT_NE(g, nullptr) << name;
    return g;
}

void check(QWidget* page, const char* name)
{
    auto* c = page->findChild<QCheckBox*>(QString::fromLatin1(name));
    ASSERT_NE(c, nullptr) << name;
    c->setChecked(!c->isChecked());
}

void chooseText(QWidget* page, const char* name, const char8_t* text)
{
    auto* combo = page->findChild<QComboBox*>(QString::fromLatin1(name));
    ASSERT_NE(combo, nullptr) << name;
    const int i = combo->findText(u8q(text));
    ASSERT_GE(i, 0) << name;
    combo->setCurrentIndex(i);
}

// The other of a combo's first two entries.
void toggleCombo(QWidget* page, const char* name)
{
    auto* combo = page->findChild<QComboBox*>(QString::fromLatin1(name));
    ASSERT_NE(combo, nullptr) << name;
    combo->setCurrentIndex(combo->currentIndex() == 1 ? 0 : 1);
}

// Clicks, as the user does, the first of the named radios that is not checked yet.
void clickRadio(QWidget* page, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        auto* r = page->findChild<QRadioButton*>(QString::fromLatin1(name));
        ASSERT_NE(r, nullptr) << name;
        if (!r->isChecked() && r->isEnabled()) {
            r->click();
            return;
        }
    }
    ADD_FAILURE() << "no radio to click";
}

// The radio of entry `i` in the radio frame `frame`.
void clickFrameRadio(QWidget* page, const char* frame, int i)
{
    auto* f = page->findChild<QGroupBox*>(QString::fromLatin1(frame));
    ASSERT_NE(f, nullptr) << frame;
    const QList<QRadioButton*> radios = f->findChildren<QRadioButton*>();
    ASSERT_GT(radios.size(), i) << frame;
    if (!radios[i]->isChecked())
        radios[i]->click();
}

// Where every widget of the page that shows before the choice lies in the sheet (those the
// choice hides included: their room stays), with the sheet's own size and its buttons.
std::vector<QRect> placed(CMyPropertySheet& sheet, QWidget* page, const std::vector<QWidget*>& widgets)
{
    QCoreApplication::sendPostedEvents();  // the layouts' requests, as the event loop would
    QCoreApplication::processEvents();
    std::vector<QRect> rects{QRect(QPoint(0, 0), sheet.size())};
    for (QAbstractButton* b : sheet.buttons()->buttons())
        rects.emplace_back(b->mapTo(&sheet, QPoint(0, 0)), b->size());
    for (QWidget* w : widgets)
        rects.emplace_back(w->mapTo(page, QPoint(0, 0)), w->size());
    return rects;
}

class SheetLayoutTest : public ControlSheetDialogTest {};

TEST_F(SheetLayoutTest, ChoicesThatShowOrHideRowsMoveNothingElse)
{
    project->SetSetting(settings::kPorts[0].protocol, 3);  // Modbus RTU master on port 1
    const auto toPlc = [](const char* name) {
        return [name](QWidget* page) {
            if (AddressGroupWidget* g = group(page, name))
                g->target()->setCurrentIndex(1);
        };
    };
    const auto useThenPlc = [](const char* name) {
        return [name](QWidget* page) {
            if (AddressGroupWidget* g = group(page, name)) {
                g->use()->setChecked(true);
                g->target()->setCurrentIndex(1);
            }
        };
    };
    const LayoutCase cases[] = {
        {"number, read group to the PLC", ShapeKind::RealTimeNumber, 1, toPlc("read")},
        {"number, different write address", ShapeKind::RealTimeNumber, 1,
         [](QWidget* page) { check(page, "differentWrite"); }},
        {"number, float and limits", ShapeKind::RealTimeNumber, 0,
         [](QWidget* page) {
             check(page, "toFloat");
             check(page, "limit");
         }},
        {"bit switch, read group to the PLC", ShapeKind::BitSwitch, 1, toPlc("read")},
        {"bit switch, hide group on and to the PLC", ShapeKind::BitSwitch, 2, useThenPlc("hide")},
        {"progress bar, read group to the PLC", ShapeKind::ProgressBar, 1, toPlc("read")},
        {"button, action to operating a variable", ShapeKind::Button, 1,
         [](QWidget* page) { chooseText(page, "action", u8"操作变量"); }},
        {"button, from the user code to operating a variable", ShapeKind::Button, 1,
         [](QWidget* page) { chooseText(page, "action", u8"操作变量"); }, nullptr,
         [](CDrawObj& o) { o.m_strFiles.at(3) = "执行用户代码"; }},
        {"character, click variable, conversion and hex", ShapeKind::Character, 1,
         [](QWidget* page) {
             check(page, "operateOnClick");
             check(page, "convert");
             check(page, "hex");
         }},
        {"curve, type", ShapeKind::Curve, 0, [](QWidget* page) { toggleCombo(page, "curveType"); }},
        {"area, behaviour", ShapeKind::AreaControl, 0,
         [](QWidget* page) { clickRadio(page, {"behaviour1", "behaviour3"}); }},
        {"dynamic picture, play mode", ShapeKind::DynamicPicture, 1,
         [](QWidget* page) { clickFrameRadio(page, "playMode", 1); },
         [](QWidget* page) {
             clickFrameRadio(page, "location", 1);
             clickFrameRadio(page, "playMode", 0);
         }},
        {"radio button, look", ShapeKind::RadioButton, 0, [](QWidget* page) { toggleCombo(page, "mode"); }},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawObj* obj = addObject({100, 100, 220, 180}, c.kind);
        if (c.stored)
            c.stored(*obj);
        view->SelectShape(obj);
        openSheet(*obj, [&](CMyPropertySheet& sheet) {
            QWidget* page = sheet.tabs()->widget(c.tab);
            sheet.tabs()->setCurrentWidget(page);
            if (c.before)
                c.before(page);
            std::vector<QWidget*> shown;
            for (QWidget* w : page->findChildren<QWidget*>())
                if (w->isVisibleTo(page))
                    shown.push_back(w);
            const std::vector<QRect> before = placed(sheet, page, shown);
            c.choose(page);
            const std::vector<QRect> after = placed(sheet, page, shown);
            ASSERT_EQ(after.size(), before.size());
            for (std::size_t i = 0; i < before.size(); ++i) {
                const char* name = i < before.size() - shown.size()
                                       ? "the sheet or a button"
                                       : shown[i - (before.size() - shown.size())]->metaObject()->className();
                EXPECT_EQ(after[i], before[i]) << name;
            }
            press(sheet, QDialogButtonBox::Cancel);
        });
        view->SelectShape(nullptr);
        doc->RemoveObject(obj);
    }
}

} // namespace
} // namespace qv::test
