// The special-variables page on screen: bindings shown read-only, fields handed back.
#include "tests/app/qt_app.h"
#include "config/ui/special_vars_dlg.h"

#include <QComboBox>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace qv {
namespace {

// Three table rows give each role combo four entries, the three names and the no-variable entry
// that a kNoVariable role shows.
TEST(SpecialVarsDlg, ShowsBindingsDisabledAndReturnsTheEditedFields)
{
    test::qtApp();
    // A role's value is a row index into this table: 0 selects m_HuaMian and 2 selects m_Other.
    HmiVarTable t;
    for (const char* name : {"m_HuaMian", "m_ChildWindow", "m_Other"})
        t.AppendRow("0", "unsigned char", name, "0", "");
    special_vars::SpecialVarsPage page;
    page.roles.fill(special_vars::kNoVariable);
    page.roles[0] = 0;
    page.roles[1] = 2;
    page.roles[2] = 40; // not in the table: shown as nothing, kept as stored
    page.promStart = 100;
    page.promLength = 10;
    page.outputPortAddress = 5;

    // The bindings are only shown here: the manage button is hidden and no role combo can be
    // changed.
    CDlgSysVarGuanLianSet dlg(t, page);
    EXPECT_TRUE(dlg.manageButton()->isHidden());
    for (std::size_t i = 0; i < special_vars::kRoleCount; ++i) {
        EXPECT_FALSE(dlg.roleCombo(i)->isEnabled());
        EXPECT_EQ(dlg.roleCombo(i)->count(), 4);
    }
    EXPECT_EQ(dlg.roleCombo(0)->currentText(), QStringLiteral("m_HuaMian"));
    EXPECT_EQ(dlg.roleCombo(1)->currentText(), QStringLiteral("m_Other"));
    // Role 2 holds 40, past the table's three rows, so nothing is selected; Page() below still
    // hands back 40 as stored.
    EXPECT_EQ(dlg.roleCombo(2)->currentIndex(), -1);
    EXPECT_EQ(dlg.roleCombo(3)->currentText(), QString::fromUtf8(u8"不使用"));

    // Only the number fields take edits; 65535 is accepted because it is the port field's upper
    // end.
    dlg.numberEdit(special_vars::PromStart)->setText(QStringLiteral("28"));
    dlg.numberEdit(special_vars::OutputPort)->setText(QStringLiteral("65535"));
    const special_vars::SpecialVarsPage out = dlg.Page();
    EXPECT_EQ(out.roles, page.roles);
    EXPECT_EQ(out.promStart, 28);
    EXPECT_EQ(out.promLength, 10);
    EXPECT_EQ(out.outputPortAddress, 65535);
}

// A value out of its field's range, stored or typed, is shown as it is and refused on OK with
// the range prompt, the field focused; it is never held at the range's edge.
TEST(SpecialVarsDlg, OkRefusesAFieldOutOfRange)
{
    test::qtApp();
    // Each case gives the stored values, an optional typed value, and the field OK must refuse
    // with its range prompt.
    struct Case {
        const char* what;
        int start, length, port; // as stored
        special_vars::NumberFieldId typedField;
        const char* typed;       // nullptr: nothing typed
        special_vars::NumberFieldId refused;
        const char8_t* message;
    };
    const Case cases[] = {
        {"stored length", 100, 20000, 5, special_vars::PromStart, nullptr, special_vars::PromLength,
         u8"请填入一个在0和10000之间的整数。"},
        {"stored port", 100, 10, 70000, special_vars::PromStart, nullptr, special_vars::OutputPort,
         u8"请填入一个在0和65535之间的整数。"},
        {"stored negative start", -5, 10, 5, special_vars::PromLength, nullptr, special_vars::PromStart,
         u8"请填入一个在0和65535之间的整数。"},
        {"typed length", 100, 10, 5, special_vars::PromLength, "99999", special_vars::PromLength,
         u8"请填入一个在0和10000之间的整数。"},
        {"emptied start", 100, 10, 5, special_vars::PromStart, "", special_vars::PromStart,
         u8"请填入一个在0和65535之间的整数。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        special_vars::SpecialVarsPage page;
        page.promStart = c.start;
        page.promLength = c.length;
        page.outputPortAddress = c.port;
        CDlgSysVarGuanLianSet dlg(HmiVarTable{}, page);
        QStringList shown;
        // Prompts are collected instead of shown, so no message box waits for a click and the test
        // can compare the text.
        dlg.showMessage = [&](const QString& text) { shown << text; };
        // The stored value appears as it is, so a length of 20000 is not clamped to 10000.
        EXPECT_EQ(dlg.numberEdit(special_vars::PromLength)->text(), QString::number(c.length));
        if (c.typed)
            dlg.numberEdit(c.typedField)->setText(QString::fromLatin1(c.typed));
        dlg.accept();
        // A refused OK leaves the dialog unaccepted and moves focus to the named field.
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(shown, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(dlg.focusWidget(), dlg.numberEdit(c.refused));
    }
    // Values at the top of their ranges, 10000 for the length and 65535 for the port, pass OK with
    // no prompt.
    special_vars::SpecialVarsPage page;
    page.promStart = 28;
    page.promLength = 10000;
    page.outputPortAddress = 65535;
    CDlgSysVarGuanLianSet dlg(HmiVarTable{}, page);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

} // namespace
} // namespace qv
