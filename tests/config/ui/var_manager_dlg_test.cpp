// The variable manager dialog driven by real clicks, with the small dialogs scripted; the
// variable dialog's range text; the progress dialog running a real adjustment.
#include "tests/app/modal_driver.h"
#include "tests/app/qt_app.h"
#include "tests/config/manager_fixture.h"
#include "config/adjust/var_adjust.h"
#include "config/backup/var_backup.h"
#include "config/ui/hmi_var_manager_dlg.h"
#include "config/ui/plc_map_dlg.h"
#include "config/ui/var_adjust_progress.h"
#include "config/ui/var_small_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest/QtTest>

#include <deque>
#include <tuple>

namespace qv::test {
namespace {

struct ScriptedAsk : VarManagerAsk {
    std::deque<std::optional<HmiVarInput>> inputs;
    std::deque<std::optional<std::string>> passwords;
    std::vector<std::string> messages;
    int* adjustCalls;
    bool realAdjust = false;
    explicit ScriptedAsk(int* calls) : adjustCalls(calls) {}
    std::optional<HmiVarInput> EditVar(QWidget*, const HmiVarInput&, bool) override
    {
        auto v = inputs.empty() ? std::nullopt : inputs.front();
        if (!inputs.empty())
            inputs.pop_front();
        return v;
    }
    std::optional<std::string> Password(QWidget*) override
    {
        auto v = passwords.empty() ? std::nullopt : passwords.front();
        if (!passwords.empty())
            passwords.pop_front();
        return v;
    }
    std::optional<std::string> VarName(QWidget*) override { return std::string("u17"); }
    std::optional<std::filesystem::path> backup; // the file 导入 and 导出 choose
    std::optional<std::filesystem::path> BackupFile(QWidget*, bool) override { return backup; }
    void Message(QWidget*, const std::string& text, bool) override { messages.push_back(text); }
    bool AdjustAddresses(QWidget*, CEditorApp& app) override
    {
        ++*adjustCalls;
        return !realAdjust || AdjustVarAddresses(app);
    }
};

class VarManagerDlgTest : public VarProjectTest {
protected:
    VarManagerDlgTest()
    {
        qtApp();
        auto scripted = std::make_unique<ScriptedAsk>(&adjustCalls);
        ask = scripted.get();
        dlg = std::make_unique<CDlgHmiVarManager>(*app, nullptr, std::move(scripted));
    }
    void click(CDlgHmiVarManager::Button b) { QTest::mouseClick(dlg->button(b), Qt::LeftButton); }
    QString cell(int row, int column) const { return dlg->list()->item(row, column)->text(); }

    int adjustCalls = 0;
    ScriptedAsk* ask = nullptr;
    std::unique_ptr<CDlgHmiVarManager> dlg;
};

TEST_F(VarManagerDlgTest, AddCutPasteAndCloseThroughTheButtons)
{
    dlg->show();
    EXPECT_EQ(dlg->list()->rowCount(), 16);
    EXPECT_EQ(dlg->SelectedRow(), 0);
    EXPECT_FALSE(dlg->button(CDlgHmiVarManager::Button::Delete)->isEnabled());

    HmiVarInput in = dlg->manager().NewVarInput();
    in.name = "u16";
    in.addSeveral = true;
    in.count = 3;
    ask->inputs.push_back(in);
    click(CDlgHmiVarManager::Button::Add);
    ASSERT_EQ(dlg->list()->rowCount(), 19);
    EXPECT_EQ(dlg->SelectedRow(), 18);
    EXPECT_EQ(cell(17, 2), QStringLiteral("u16_1"));
    EXPECT_TRUE(dlg->button(CDlgHmiVarManager::Button::Delete)->isEnabled());
    EXPECT_TRUE(dlg->button(CDlgHmiVarManager::Button::MoveDown)->isEnabled()); // and does nothing there
    click(CDlgHmiVarManager::Button::MoveDown);
    EXPECT_EQ(dlg->SelectedRow(), 18);
    EXPECT_EQ(cell(18, 2), QStringLiteral("u16_2"));

    click(CDlgHmiVarManager::Button::Cut);
    dlg->SelectRow(15);
    EXPECT_TRUE(dlg->button(CDlgHmiVarManager::Button::Paste)->isEnabled());
    click(CDlgHmiVarManager::Button::Paste);
    EXPECT_EQ(cell(16, 2), QStringLiteral("u16_2"));
    EXPECT_EQ(dlg->SelectedRow(), 16);

    ask->passwords.push_back(std::string("1"));
    click(CDlgHmiVarManager::Button::Clear);
    ASSERT_EQ(ask->messages.size(), 1u);
    EXPECT_EQ(ask->messages.back(), "密码错误!!!");
    EXPECT_EQ(dlg->list()->rowCount(), 19);

    dlg->reject();
    EXPECT_EQ(adjustCalls, 1); // closing lays the addresses out
    EXPECT_EQ(load(hmi())->m_varTable.name[16], "u16_2");
}

// The list shows the table as stored, until an adjustment stores other addresses; an edit
// selects its row, a refill after the adjustment row 0.
TEST_F(VarManagerDlgTest, TheListShowsTheStoredAddressesAndTheAdjustmentSelectsRowZero)
{
    table().AppendRow("100", "unsigned char", "m_Text", "0", "");
    table().AppendRow("104", "unsigned char", "m_Next", "0", "");
    ASSERT_TRUE(app->ProjectDoc()->DoFileSave());
    addWindow("w.drw")->AddObject(stringControl(16, 20));
    ask->realAdjust = true;
    dlg->FillList();
    EXPECT_EQ(cell(16, 0), QStringLiteral("100"));
    EXPECT_EQ(cell(17, 0), QStringLiteral("104"));

    dlg->SelectRow(17);
    HmiVarInput in = *dlg->manager().RowInput(17);
    in.initValue = "7";
    ask->inputs.push_back(in);
    click(CDlgHmiVarManager::Button::Modify);
    EXPECT_EQ(cell(17, 3), QStringLiteral("7"));
    EXPECT_EQ(dlg->SelectedRow(), 17);

    click(CDlgHmiVarManager::Button::Adjust);
    EXPECT_EQ(adjustCalls, 1);
    EXPECT_EQ(cell(16, 0), QStringLiteral("28"));
    EXPECT_EQ(cell(17, 0), QStringLiteral("48")); // behind the string's 20 bytes
    EXPECT_EQ(dlg->SelectedRow(), 0);
}

TEST_F(VarManagerDlgTest, AnImportEndsWithItsLastRowSelected)
{
    HmiVarTable imported = table();
    imported.AppendRow("28", "unsigned char", "m_In", "0", "");
    imported.AppendRow("29", "unsigned char", "m_Last", "0", "");
    ask->backup = base() / "in.bak";
    ASSERT_TRUE(ExportHmiVarBackup(imported, *ask->backup));
    dlg->SelectRow(3);
    click(CDlgHmiVarManager::Button::Import);
    ASSERT_EQ(dlg->list()->rowCount(), 18);
    EXPECT_EQ(cell(17, 2), QStringLiteral("m_Last"));
    EXPECT_EQ(dlg->SelectedRow(), 17);
    EXPECT_TRUE(ask->messages.empty());
}

// The row editor shows a row's values as they stand, also those a file made elsewhere holds
// outside a field's range; OK names the first such field with the range prompt and stays open,
// and a value at a range's end is taken as it is.
TEST(PlcMapEditDialog, OkNamesAFieldOutsideItsRangeAndStoresNothingElse)
{
    qtApp();
    using E = plcmap::MappingEdit;
    const struct {
        int E::*field;
        int stored;
        int highest;
        const char8_t* prompt;
    } cases[] = {
        {&E::station, 250, 247, u8"“PLC设备地址(十进制值)”：请填入一个在0和247之间的整数。"},
        {&E::count, 0, 65536, u8"“映射数量”：请填入一个在1和65536之间的整数。"},
        {&E::commDelayMs, 1275, 1000, u8"“通讯延时(豪秒)”：请填入一个在0和1000之间的整数。"},
        {&E::timeoutMs, 327675, 10000, u8"“超时延时(豪秒)”：请填入一个在0和10000之间的整数。"},
        {&E::ackDelayMs, 1275, 1000, u8"“Ack延时(豪秒)”：请填入一个在0和1000之间的整数。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf8(c.prompt).toStdString());
        E edit = plcmap::DefaultEdit(6);
        edit.*c.field = c.stored;
        CDlgPlcMapEdit dlg(6, edit);
        QStringList shown;
        dlg.showMessage = [&shown](const QString& text) { shown << text; };
        EXPECT_EQ(dlg.field(c.field)->text(), QString::number(c.stored));
        dlg.show();
        dlg.accept();
        EXPECT_EQ(shown, QStringList{QString::fromUtf8(c.prompt)});
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Rejected);

        dlg.field(c.field)->setText(QString::number(c.highest));
        dlg.accept();
        EXPECT_EQ(shown.size(), 1);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        edit.*c.field = c.highest;
        const E taken = dlg.Edit();
        EXPECT_EQ(std::tie(taken.station, taken.count, taken.commDelayMs, taken.timeoutMs, taken.ackDelayMs, taken.hmiAddress),
                  std::tie(edit.station, edit.count, edit.commDelayMs, edit.timeoutMs, edit.ackDelayMs, edit.hmiAddress));
    }

    // An emptied field holds no number and is named too.
    CDlgPlcMapEdit dlg(3, plcmap::DefaultEdit(3));
    QStringList shown;
    dlg.showMessage = [&shown](const QString& text) { shown << text; };
    dlg.field(&E::screen)->clear();
    dlg.accept();
    EXPECT_EQ(shown, QStringList{QString::fromUtf8(u8"“命令发送限于具体画面(画面号，十进制值)”：请填入一个在0和255之间的整数。")});
}

TEST_F(VarManagerDlgTest, ThePlcMapReadiesItsManagerAndShowsItsRowsMovedWhenItCloses)
{
    dlg.reset();
    table().AppendRow("100", "unsigned char", "m_Text", "0", "");
    ASSERT_TRUE(app->ProjectDoc()->DoFileSave());
    addWindow("w.drw")->AddObject(stringControl(16, 20));
    plcmap::MappingRecord row;
    row.hmiAddress = 105;
    ASSERT_TRUE(plcmap::WriteDriverFile(folder, plcmap::DriverFilePath(folder, 3, 1),
                                        plcmap::EncodeDriverFile("Modbus", {row})));
    CDlgPlcMap map(app.get(), folder, 1, 3);
    ASSERT_EQ(map.table().rows().at(0).hmiAddress, 105);
    // It readies its manager as the main window readies its own: "修改......" works there too.
    map.setUpManager = [](CDlgHmiVarManager& d) { d.SetSpecialVarsEditor([](QWidget*) {}); };
    bool specialVars = false;

    QPushButton* manager = nullptr;
    for (auto* b : map.findChildren<QPushButton*>())
        if (b->text() == QString::fromUtf8(u8"HMI变量"))
            manager = b;
    ASSERT_NE(manager, nullptr);
    whenModal<CDlgHmiVarManager>([&specialVars](CDlgHmiVarManager& d) {
        specialVars = d.button(CDlgHmiVarManager::Button::Special)->isEnabled();
        d.reject(); // the closing adjustment moves m_Text to 28
    });
    QTest::mouseClick(manager, Qt::LeftButton);
    EXPECT_TRUE(specialVars);
    ASSERT_EQ(table().address[16], "28");
    // The dialog's table is the moved one, so its next save cannot put the old row back.
    EXPECT_EQ(map.table().rows().at(0).hmiAddress, 33);
}

// The progress dialog applies the layout, also when the user presses Esc or its close box
// before the worker is done: the adjustment ends as it always does.
TEST_F(VarManagerDlgTest, TheProgressDialogAppliesTheLayout)
{
    dlg.reset();
    for (const bool closedEarly : {false, true}) {
        SCOPED_TRACE(closedEarly ? "closed early" : "left alone");
        table().AppendRow("64", "unsigned short", closedEarly ? "m_C" : "m_A", "0", "");
        table().AppendRow("64", "unsigned char", closedEarly ? "m_D" : "m_B", "0", "");
        ASSERT_TRUE(app->ProjectDoc()->DoFileSave());
        CDlgVarAdjustProgress progress(*app, nullptr);
        if (closedEarly) {
            // Posted before the worker starts, so it comes before anything the worker posts.
            QTimer::singleShot(0, &progress, [&progress] { QTest::keyClick(&progress, Qt::Key_Escape); });
            QTimer::singleShot(0, &progress, [&progress] { progress.close(); });
        }
        // An adjustment that never ends fails the test instead of holding it.
        QTimer::singleShot(20000, &progress, [&progress] {
            ADD_FAILURE() << "the adjustment did not end within 20 s";
            progress.QDialog::reject();
        });
        progress.exec();
        EXPECT_TRUE(progress.Succeeded());
        // After m_A (28) and m_B (30), m_C goes to 32 and m_D to 34.
        const std::size_t a = table().size() - 2;
        EXPECT_EQ(table().address[a], closedEarly ? "32" : "28");
        EXPECT_EQ(table().address[a + 1], closedEarly ? "34" : "30");
        EXPECT_EQ(load(hmi())->m_varTable.address[a + 1], table().address[a + 1]);
    }
}

// The find prompt has one button, "查找", which closes it with OK; Esc cancels.
TEST(VarNameDialog, OneFindButtonClosesWithOk)
{
    qtApp();
    for (const bool pressFind : {true, false}) {
        CDlgVarName dlg;
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(u8"请输入变量名字"));
        const QList<QPushButton*> buttons = dlg.findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_EQ(buttons.front()->text(), QString::fromUtf8(u8"查找"));
        EXPECT_TRUE(buttons.front()->isDefault());
        dlg.show();
        dlg.nameEdit()->setText(QStringLiteral("m_A"));
        if (pressFind)
            buttons.front()->click();
        else
            QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_EQ(dlg.result(), pressFind ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(dlg.Name(), std::optional<std::string>("m_A"));
    }
}

TEST(HmiVarDialog, RangeTextFollowsTheType)
{
    qtApp();
    HmiVarInput in;
    CHmiVarDlg dlg(in, true);
    EXPECT_EQ(dlg.rangeLabel()->text(), QString::fromUtf8(u8"(8位无符号数0～+255)"));
    dlg.typeCombo()->setCurrentIndex(4);
    EXPECT_EQ(dlg.rangeLabel()->text(), QString::fromUtf8(u8"(32位有符号数-2147483648～+2147483647)"));
    const auto out = dlg.Input();
    ASSERT_TRUE(out);
    EXPECT_EQ(out->type, "signed int");
    EXPECT_EQ(out->description, "AD采样值");
}

// Choosing another type changes the range text beside it and nothing else: the dialog keeps
// its size and OK and Cancel stay under the pointer.
TEST(HmiVarDialog, ChoosingATypeMovesNothing)
{
    qtApp();
    HmiVarInput in;
    CHmiVarDlg dlg(in, true);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    auto* box = dlg.findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    const auto placed = [&] {
        QCoreApplication::sendPostedEvents();  // the layout's request, as the event loop would
        std::vector<QRect> rects{dlg.rect()};
        for (QAbstractButton* b : box->buttons())
            rects.emplace_back(b->mapTo(&dlg, QPoint(0, 0)), b->size());
        return rects;
    };
    const std::vector<QRect> before = placed();
    for (int type = 0; type < dlg.typeCombo()->count(); ++type) {
        SCOPED_TRACE(dlg.typeCombo()->itemText(type).toStdString());
        dlg.typeCombo()->setCurrentIndex(type);
        EXPECT_EQ(placed(), before);
        EXPECT_GE(dlg.rangeLabel()->width(), dlg.rangeLabel()->sizeHint().width()) << "the range text is cut";
    }
}

} // namespace
} // namespace qv::test
