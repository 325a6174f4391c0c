/*
 * Drives the compile confirmation dialog under a real QApplication: each test loads a
 * CompileOptions value into the combos and the buzzer-coefficient field, simulates clicks and
 * typing, and reads the options back. As the tests use it, CompileOptions holds the flash-size
 * code second and the buzzer coefficient fifth, and its last field follows the rotated check box.
 * Tests replace showMessage and the buzzer-test hook, so no message box opens and no test run
 * happens.
 */
#include "compiler/ui/compile_confirm_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using qv::compile::CompileOptions;
using qv::CDlgCompileConfirm;

// The application lives from the first test to the end of the run and is destroyed before
// static destructors run (Qt's input devices must not outlive it).
class QtApp : public ::testing::Environment {
public:
    // Runs once after the last test and before static destructors, so the QApplication goes away
    // while Qt's globals are still alive.
    void TearDown() override { app_.reset(); }
    QApplication& get()
    {
        // Built on the first call rather than in the constructor, because the environment object
        // is created during static initialisation; later calls return the same instance.
        if (!app_)
            app_ = std::make_unique<QApplication>(argc_, argv_);
        return *app_;
    }

private:
    // QApplication keeps references to argc and argv, so both live as members for as long as the
    // application does.
    int argc_ = 1;
    char name_[5] = "test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

// gtest takes ownership of the environment, and registering it at static-initialisation time makes
// its TearDown run at the end of the run.
QtApp* const kQtApp = static_cast<QtApp*>(::testing::AddGlobalTestEnvironment(new QtApp));

QApplication& app() { return kQtApp->get(); }

TEST(CDlgCompileConfirm, ShowsTheOptionsAndReturnsWhatTheUserChose)
{
    // Makes sure the QApplication exists before any widget is constructed.
    app();
    CDlgCompileConfirm dlg;
    dlg.setOptions(CompileOptions{1, 4, 2, 1, 15, 0});
    // With {1, 4, 2, 1, 15, 0}, code 4 selects the fifth flash entry "1G字节", colour code 2 selects
    // the 18-bit entry, and the mouse and layer codes of 1 select the second entries.
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(u8"编译确认"));
    EXPECT_EQ(dlg.flashSizeCombo()->count(), 10);
    EXPECT_EQ(dlg.flashSizeCombo()->currentText(), QString::fromUtf8(u8"1G字节"));
    EXPECT_EQ(dlg.colourDepthCombo()->currentText(), QString::fromUtf8(u8"18位色"));
    EXPECT_EQ(dlg.mouseModeCombo()->currentText(), QString::fromUtf8(u8"总是使用"));
    EXPECT_EQ(dlg.updateLayersCombo()->currentText(), QString::fromUtf8(u8"两层"));
    EXPECT_EQ(dlg.buzzerEdit()->text(), QStringLiteral("15"));

    dlg.show();
    // Clicking at x = 4 hits the check box's indicator at its left edge. After selectAll, typing
    // "x20" replaces 15, the letter is refused, and the field is left with 20.
    dlg.flashSizeCombo()->setCurrentIndex(9);
    QTest::mouseClick(dlg.rotatedCheck(), Qt::LeftButton, {}, QPoint(4, dlg.rotatedCheck()->height() / 2));
    dlg.buzzerEdit()->selectAll();
    QTest::keyClicks(dlg.buzzerEdit(), QStringLiteral("x20"));
    EXPECT_EQ(dlg.options(), (CompileOptions{1, 9, 2, 1, 20, 1})) << "digits only";
}

// A coefficient outside 1..1000, typed or stored by an older settings block, shows as it
// stands; OK names the field with the range prompt, keeps the dialog open and stores nothing.
TEST(CDlgCompileConfirm, OkRefusesACoefficientOutsideItsRange)
{
    app();
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {{"2000", false}, {"0", false}, {"", false}, {"1000", true}, {"1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CDlgCompileConfirm dlg;
        QStringList shown;
        dlg.showMessage = [&shown](const QString& text) { shown << text; };
        // The stored 2000 is outside the range but is still shown unchanged.
        dlg.setOptions(CompileOptions{0, 0, 1, 0, 2000, 0});
        EXPECT_EQ(dlg.buzzerEdit()->text(), QStringLiteral("2000"));
        dlg.show();
        dlg.buzzerEdit()->setText(QString::fromLatin1(c.text));
        // accept() is the OK path: for refused values the result stays Rejected, the dialog stays
        // visible, and exactly one range prompt is recorded.
        dlg.accept();
        EXPECT_EQ(dlg.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(dlg.isVisible(), !c.accepted);
        EXPECT_EQ(shown, c.accepted ? QStringList{}
                                    : QStringList{QString::fromUtf8(u8"“蜂鸣器频率系数”：请填入一个在1和1000之间的整数。")});
    }
}

// Each combo lists its codes' texts in code order: the entry at index n is code n.
TEST(CDlgCompileConfirm, EachComboListsItsCodesInOrder)
{
    app();
    CDlgCompileConfirm dlg;
    const struct {
        QComboBox* combo;
        std::vector<const char8_t*> texts;
    } cases[] = {
        {dlg.colourDepthCombo(), {u8"8位色", u8"16位色 (默认)", u8"18位色", u8"24位色"}},
        {dlg.flashSizeCombo(),
         {u8"64M字节 (默认)", u8"128M字节", u8"256M字节", u8"512M字节", u8"1G字节", u8"64X2M字节", u8"128X2M字节",
          u8"256X2M字节", u8"512X2M字节", u8"1X2G字节"}},
        {dlg.mouseModeCombo(), {u8"自动检测 (默认)", u8"总是使用", u8"不使用"}},
        {dlg.updateLayersCombo(), {u8"一层 (默认)", u8"两层", u8"三层"}},
    };
    for (const auto& c : cases) {
        QStringList expected, shown;
        for (const char8_t* t : c.texts)
            expected << QString::fromUtf8(reinterpret_cast<const char*>(t));
        for (int i = 0; i < c.combo->count(); ++i)
            shown << c.combo->itemText(i);
        EXPECT_EQ(shown, expected);
    }
}

TEST(CDlgCompileConfirm, AStoredValueOutsideItsListIsKeptUnlessChanged)
{
    app();
    CDlgCompileConfirm dlg;
    dlg.setOptions(CompileOptions{0, 12, 1, 0, 15, 0});
    // There are only ten items, so code 12 selects nothing; options() keeps returning the stored
    // 12 until the user picks an entry.
    EXPECT_EQ(dlg.flashSizeCombo()->currentIndex(), -1);
    EXPECT_EQ(dlg.options().flashSizeCode, 12);
    dlg.flashSizeCombo()->setCurrentIndex(2);
    EXPECT_EQ(dlg.options().flashSizeCode, 2);
}

TEST(CDlgCompileConfirm, BuzzerTestButtonTakesTheCoefficientItEndsWith)
{
    app();
    CDlgCompileConfirm dlg;
    int runs = 0;
    std::optional<int> result = 321;
    // The hook returns an optional: a value replaces the field's text, and nullopt leaves the
    // field as it is.
    dlg.setBuzzerTest([&] {
        ++runs;
        return result;
    });
    dlg.show();
    QTest::mouseClick(dlg.buzzerTestButton(), Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(dlg.buzzerEdit()->text(), QStringLiteral("321"));
    result.reset();
    QTest::mouseClick(dlg.buzzerTestButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.buzzerEdit()->text(), QStringLiteral("321")) << "a cancelled test leaves the field";
}

} // namespace
