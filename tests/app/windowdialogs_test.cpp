// The screen and sub-window dialogs: what they show, and OK refusing names that could not
// make a window file, with the reason, while the dialog stays open.
#include "app/windowdialogs/screen_dialog.h"
#include "app/windowdialogs/sub_window_dialog.h"
#include "platform/qt/qtext.h"
#include "tests/app/qt_app.h"
#include "tests/app/scripted_prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Looks a child widget up by its object name, and reports a missing one under that name.
template <class T>
T* field(QWidget& dialog, const char* name)
{
    T* w = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Baseline values that each sub-window dialog in these tests starts from.
SubWindowDialogValues subValues()
{
    SubWindowDialogValues v;
    v.name = "DialogName";
    v.width = 400;
    v.height = 240;
    v.x = 200;
    v.y = 120;
    return v;
}

} // namespace

TEST(WindowDialogs, ScreenNameIsCheckedOnOk)
{
    qtApp();
    ScriptedPrompts prompts;
    struct Case {
        const char8_t* typed;
        bool accepted;
    };
    // Refused: empty, either path separator, a colon, "..", and a character GBK cannot hold. A
    // Chinese name GBK can hold is accepted.
    const Case cases[] = {
        {u8"", false}, {u8"a\\b", false}, {u8"a/b", false}, {u8"x:y", false}, {u8"..", false},
        {u8"😀", false},  // GBK cannot hold it
        {u8"淺色画面", true},
    };
    for (const Case& c : cases) {
        prompts.messages.clear();
        // A fresh dialog is built for each case, so a refused case leaves no state for the next.
        CScreenDlg dialog({"WindowName", 800, 480}, prompts);
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(u8"画面"));
        EXPECT_TRUE(field<QLineEdit>(dialog, "width")->isReadOnly());
        EXPECT_EQ(field<QLineEdit>(dialog, "height")->text(), QStringLiteral("480"));
        EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("WindowName"));
        dialog.show();
        // The char8_t text is reinterpreted as char bytes for QString::fromUtf8.
        const QString typed = QString::fromUtf8(reinterpret_cast<const char*>(c.typed));
        dialog.nameEdit()->setText(typed);
        // A refused name leaves the dialog open and raises exactly one message through the
        // scripted prompts. An accepted one raises none and is handed back as typed.
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << typed.toStdString();
        EXPECT_EQ(dialog.isVisible(), !c.accepted) << "a refused name keeps the dialog open";
        EXPECT_EQ(prompts.messages.size(), c.accepted ? 0u : 1u) << typed.toStdString();
        if (c.accepted)
            EXPECT_EQ(toQString(dialog.values().name), typed);
    }
}

// The placement is the tree's to check (a window that does not fit ends its command): the
// dialog hands it over as entered, without a message of its own.
TEST(WindowDialogs, SubWindowPlacementGoesToTheCallerAsEntered)
{
    qtApp();
    ScriptedPrompts prompts;
    struct Case {
        const char* what;
        int w, h, x, y;
        bool centred;
    };
    // A too-wide placement, a centred too-wide one and a zero height are all accepted without a
    // message, just like the one that fits.
    const Case cases[] = {
        {"600 wide at 500", 600, 100, 500, 0, false},
        {"centred, too wide", 900, 100, 0, 0, true},
        {"no height", 100, 0, 0, 0, false},
        {"fits", 300, 200, 500, 280, false},
    };
    for (const Case& c : cases) {
        prompts.messages.clear();
        CSubWindowDlg dialog(subValues(), prompts);
        dialog.show();
        field<QSpinBox>(dialog, "width")->setValue(c.w);
        field<QSpinBox>(dialog, "height")->setValue(c.h);
        field<QSpinBox>(dialog, "x")->setValue(c.x);
        field<QSpinBox>(dialog, "y")->setValue(c.y);
        field<QCheckBox>(dialog, "centred")->setChecked(c.centred);
        dialog.accept();
        EXPECT_TRUE(prompts.messages.empty()) << c.what;
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.what;
        const SubWindowDialogValues& v = dialog.values();
        // Compared as one vector, so a failure prints all four values.
        EXPECT_EQ(std::vector<unsigned>({v.width, v.height, v.x, v.y}),
                  std::vector<unsigned>({unsigned(c.w), unsigned(c.h), unsigned(c.x), unsigned(c.y)}))
            << c.what;
        EXPECT_EQ(v.centred, c.centred ? 1 : 0) << c.what;
    }
}

TEST(WindowDialogs, SystemSubWindowKeepsItsThirdLayerAndTheTypeListIsHidden)
{
    qtApp();
    ScriptedPrompts prompts;
    SubWindowDialogValues v = subValues();
    v.name = "系统键盘";
    v.system = 1;
    CSubWindowDlg system(v, prompts);
    system.show();
    QCheckBox* third = field<QCheckBox>(system, "thirdLayer");
    // A system window's third-layer box is forced on and disabled, and its value comes back as 1.
    EXPECT_TRUE(third->isChecked());
    EXPECT_FALSE(third->isEnabled());
    EXPECT_FALSE(field<QComboBox>(system, "type")->isVisible()) << "no caller shows the window-type list";
    system.accept();
    EXPECT_EQ(system.values().thirdLayer, 1);
    EXPECT_EQ(system.values().name, "系统键盘");

    // Shown on request, a keyboard type hides the ordinary window's fields.
    SubWindowDialogValues typed = subValues();
    // showType makes the type list visible with 3 items. Choosing index 1 hides the name and
    // modeless fields and yields that type's file name.
    typed.showType = 1;
    CSubWindowDlg withType(typed, prompts);
    withType.show();
    QComboBox* type = field<QComboBox>(withType, "type");
    EXPECT_TRUE(type->isVisible());
    EXPECT_EQ(type->count(), 3);
    type->setCurrentIndex(1);
    EXPECT_FALSE(field<QLineEdit>(withType, "name")->isVisible());
    EXPECT_FALSE(field<QCheckBox>(withType, "modeless")->isVisible());
    withType.accept();
    EXPECT_EQ(withType.values().typeIndex, 1);
    EXPECT_EQ(withType.values().typeText, "系统键盘.dlg");
}
