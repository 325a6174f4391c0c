// The "工程属性" sheet over an open project, driven through its widgets: the panel fields, the
// two dialogs of the other-settings buttons, field refusals that keep the sheet open, the accept
// rules on the closed sheet, Cancel that stores nothing, and the online connection of both
// ports on pseudo-terminals.
#include "tests/app/modal_driver.h"
#include "tests/fixtures/settings_bytes.h"
#include "tests/app/qt_app.h"
#include "tests/model/project_fixture.h"
#include "tests/platform/serial_pty_fixture.h"

#include "model/document/draw_doc.h"
#include "config/settings/other_settings.h"
#include "config/settings/project_properties.h"
#include "model/protocols/serial_protocols.h"
#include "config/ui/com_set_dlg.h"
#include "config/ui/other_settings_dlg.h"
#include "platform/serial/com_resolver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>
#include <array>
#include <map>
#include <stdlib.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace qv::test {
namespace {

using namespace settings_page;

QString q(const char8_t* text) { return QString::fromUtf8(text); }

// Chooses COM<n> in a port's combo, whose entries also name the device each opens.
void selectCom(CDlgCOMSET& sheet, int port, int com)
{
    QComboBox* combo = sheet.port(port).com;
    ASSERT_GE(combo->findData(com), 0) << com;
    combo->setCurrentIndex(combo->findData(com));
}

class ComSetSheet : public ProjectTest {
protected:
    ComSetSheet()
    {
        qtApp();
        mapComPorts({{1, link1.path()}, {2, link2.path()}, {4, "/nonexistent/quorvane-tty"}});
        folder = newProject("set");
        project = folder / "set.hmi";
        drainStatus();
    }
    ~ComSetSheet() override
    {
        app->CloseAllDocuments();
        drainStatus();
        qv::test::mapNoComPorts();
    }

    // Runs the sheet over the project; `drive` plays the user while it is open.
    void runSheet(std::function<void(CDlgCOMSET&)> drive)
    {
        whenModal<CDlgCOMSET>([this, drive](CDlgCOMSET& dlg) {
            dlg.showMessage = [this](const QString& text) { messages.push_back(text); };
            drive(dlg);
        });
        OnProjectProperties(*app, nullptr);
    }

    // Chooses `device` for the COM number a port shows, as the user does in its device list.
    static void chooseDevice(CDlgCOMSET& sheet, int port, const std::string& device)
    {
        QComboBox* combo = sheet.port(port).device;
        if (combo->findText(QString::fromStdString(device)) < 0)
            combo->addItem(QString::fromStdString(device));
        const int i = combo->findText(QString::fromStdString(device));
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }

    // Opens the dialog of a port's other-settings button and plays the user in it.
    template <class Dialog>
    void inOtherDialog(CDlgCOMSET& sheet, int port, std::function<void(Dialog&)> drive)
    {
        whenModal<Dialog>([this, drive](Dialog& dlg) {
            dlg.showMessage = [this](const QString& text) { messages.push_back(text); };
            drive(dlg);
        });
        sheet.port(port).other->click();
    }

    // The status texts posted since the last call, by pane.
    std::vector<std::pair<int, std::string>> drainStatus()
    {
        std::vector<std::pair<int, std::string>> out;
        app->m_reports.drain([&](Report& r) {
            if (auto* s = std::get_if<ReportStatus>(&r))
                out.emplace_back(s->pane, s->gbk);
            else if (auto* c = std::get_if<ReportCall>(&r))
                c->run();
        });
        return out;
    }

    PtyPeer link1, link2;
    fs::path folder, project;
    std::vector<QString> messages;
};

// In a locale that groups digits ("19.200" in German) the baud rate still takes digits only:
// a grouped number would pass the field and be read as 0.
TEST_F(ComSetSheet, BaudRateTakesOnlyDigitsInAGroupingLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        const char* text;
        bool acceptable;
    } cases[] = {{"19.200", false}, {"9,600", false}, {"19200", true}, {"4000001", false}};
    runSheet([&](CDlgCOMSET& dlg) {
        for (const auto& c : cases) {
            dlg.port(0).baud->setText(QString::fromLatin1(c.text));
            EXPECT_EQ(dlg.port(0).baud->hasAcceptableInput(), c.acceptable) << c.text;
        }
        dlg.reject();
    });
    QLocale::setDefault(before);
}

// A field out of its range is refused by the sheet itself, which stays open; an accept rule
// is applied to the closed sheet, and its refusal ends the command. Nothing is stored: not in
// the project, in memory or on disk, nor the device chosen for a COM number in the map file.
TEST_F(ComSetSheet, BadInputIsRefusedAndStoresNothing)
{
    const std::string before = readText(project);
    const ProjectSettings settingsBefore = app->ProjectDoc()->m_ProjectSettings;
    const SerialParams serialBefore = app->ProjectDoc()->m_serial;
    ::unsetenv(kComMapEnv); // the devices come from the mapping file
    std::filesystem::remove(ComMapFilePath());
    ASSERT_TRUE(WriteComMapping(2, link2.path()));
    const std::string mapBefore = readText(ComMapFilePath());
    const struct {
        const char* what;
        std::function<void(CDlgCOMSET&)> enter;
        const char8_t* message;
        bool staysOpen;
    } cases[] = {
        {"FX at 57600 baud",
         [](CDlgCOMSET& d) {
             d.port(0).protocol->setCurrentIndex(protocol::MitsubishiFx);
             d.port(0).baud->setText(QStringLiteral("57600"));
             d.port(0).dataBits->setCurrentIndex(1);
             d.port(0).parity->setCurrentIndex(2);
         },
         u8"串口1选择的三菱FX系列PLC的通信格式必须是：9600波特率，7位数据位，1位停止位，偶校验", false},
        {"port 1 panel protocol with a short length",
         [](CDlgCOMSET& d) {
             d.port(0).protocol->setCurrentIndex(protocol::PanelBinary);
             d.port(0).length->setValue(64);
         },
         u8"串口1选择的协议长度太短，应该大于127为好", false},
        {"empty password", [](CDlgCOMSET& d) { d.panelNumber(0)->clear(); },
         u8"“工程密码”：请填入一个在0和999999999之间的整数。", true},
        {"empty password, then another protocol",
         [](CDlgCOMSET& d) {
             d.panelNumber(0)->clear();
             d.port(0).protocol->setCurrentIndex(protocol::ModbusMaster);
         },
         u8"“工程密码”：请填入一个在0和999999999之间的整数。", true},
        {"idle seconds 70000",
         [](CDlgCOMSET& d) {
             d.idleReturnCheck()->setChecked(true);
             d.panelNumber(1)->setText(QStringLiteral("70000"));
         },
         u8"“时间（秒）”：请填入一个在0和65535之间的整数。", true},
        {"screen 256", [](CDlgCOMSET& d) { d.panelNumber(2)->setText(QStringLiteral("256")); },
         u8"“画面号”：请填入一个在0和255之间的整数。", true},
        {"baud 0 on port 1", [](CDlgCOMSET& d) { d.port(0).baud->setText(QStringLiteral("0")); },
         u8"“波特率”：请填入一个在1和4000000之间的整数。", true},
        {"no baud on port 2", [](CDlgCOMSET& d) { d.port(1).baud->clear(); },
         u8"“波特率”：请填入一个在1和4000000之间的整数。", true},
        {"Modbus slave at device address 999",
         [](CDlgCOMSET& d) {
             d.port(0).protocol->setCurrentIndex(protocol::ModbusSlave);
             d.port(0).address->setValue(999);
         },
         u8"“设备地址”：请填入一个在0和247之间的整数。", true},
        {"panel protocol at device address 256",
         [](CDlgCOMSET& d) {
             d.port(1).protocol->setCurrentIndex(protocol::PanelBinary);
             d.port(1).address->setValue(256);
         },
         u8"“设备地址”：请填入一个在0和255之间的整数。", true},
    };
    for (const auto& c : cases) {
        messages.clear();
        bool stayedOpen = false;
        std::size_t shownWhileOpen = 0;
        runSheet([&](CDlgCOMSET& dlg) {
            chooseDevice(dlg, 1, "/dev/ttyUSB7");
            ASSERT_EQ(dlg.PendingMappings().size(), 1u);
            c.enter(dlg);
            dlg.accept();
            stayedOpen = dlg.isVisible() && dlg.result() != QDialog::Accepted;
            shownWhileOpen = messages.size();
            if (stayedOpen)
                dlg.reject();
        });
        EXPECT_EQ(stayedOpen, c.staysOpen) << c.what;
        EXPECT_EQ(shownWhileOpen, c.staysOpen ? 1u : 0u) << c.what;
        ASSERT_EQ(messages.size(), 1u) << c.what;
        EXPECT_EQ(messages[0], q(c.message)) << c.what;
        EXPECT_EQ(readText(project), before) << c.what;
        EXPECT_EQ(app->ProjectDoc()->m_ProjectSettings, settingsBefore) << c.what;
        EXPECT_EQ(app->ProjectDoc()->m_serial, serialBefore) << c.what;
        EXPECT_EQ(readText(ComMapFilePath()), mapBefore) << c.what;
    }
    std::filesystem::remove(ComMapFilePath());
}

// A changed resolution rescales every window and saves it, without a question.
TEST_F(ComSetSheet, AResolutionChangeRescalesTheWindows)
{
    CDrawDoc* window = app->FindWindowDocByFileName("win0.drw");
    ASSERT_NE(window, nullptr);
    auto rect = std::make_unique<CDrawRect>(Rect{138, 138, 338, 238});
    rect->SetKind(ShapeKind::Rectangle);
    window->AddObject(std::move(rect));
    window->SetModifiedFlag();
    ASSERT_TRUE(app->SaveAllDocumentsAndResetUndo());
    const std::string windowBefore = readText(folder / "window" / "win0.drw");

    bool asked = false;
    runSheet([&](CDlgCOMSET& dlg) {
        dlg.widthSpin()->setValue(400);
        whenModal<QMessageBox>([&](QMessageBox& box) {
            asked = true;
            box.reject();
        });
        dlg.accept();
    });
    EXPECT_FALSE(asked);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(app->ProjectDoc()->m_nWindowWidth, 400);
    EXPECT_NE(readText(folder / "window" / "win0.drw"), windowBefore);
    CDrawDoc* rescaled = app->FindWindowDocByFileName("win0.drw");
    ASSERT_NE(rescaled, nullptr);
    ASSERT_FALSE(rescaled->m_objects.empty());
    EXPECT_LT(rescaled->m_objects.back()->m_rcPosition.normalized().width(), 200) << "rescaled with its window";
}

// The same touch-screen protocol on both ports: its message comes as soon as the protocols
// are kept, before the windows are rescaled and the project saved; the rest is stored.
TEST_F(ComSetSheet, TheTouchScreenMessageComesBeforeTheRescaleAndTheSave)
{
    const struct {
        const char* what;
        int protocol;
        std::function<void(CDlgCOMSET&)> change;        // besides the protocols
        std::function<bool(const CDrawDoc&)> stored;  // the change, after the note
    } cases[] = {
        {"capacitive, another width", protocol::CapacitiveTouch,
         [](CDlgCOMSET& d) { d.widthSpin()->setValue(400); },
         [](const CDrawDoc& doc) { return doc.m_nWindowWidth == 400; }},
        {"resistive, another baud rate", protocol::ResistiveTouch,
         [](CDlgCOMSET& d) { d.port(0).baud->setText(QStringLiteral("57600")); },
         [](const CDrawDoc& doc) { return doc.m_serial.baud1 == 57600; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        const std::string before = readText(project);
        const int widthBefore = app->ProjectDoc()->m_nWindowWidth;
        bool savedWhenTold = true;
        int widthWhenTold = 0;
        runSheet([&](CDlgCOMSET& dlg) {
            for (int p : {0, 1})
                dlg.port(p).protocol->setCurrentIndex(c.protocol);
            c.change(dlg);
            dlg.showMessage = [&](const QString& text) {
                messages.push_back(text);
                savedWhenTold = readText(project) != before;
                widthWhenTold = app->ProjectDoc()->m_nWindowWidth;
            };
            dlg.accept();
        });
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].contains(q(u8"TouchKit触摸屏协议"))) << messages[0].toStdString();
        EXPECT_FALSE(savedWhenTold);
        EXPECT_EQ(widthWhenTold, widthBefore) << "told before the rescale";
        EXPECT_TRUE(c.stored(*app->ProjectDoc()));
        EXPECT_NE(readText(project), before) << "the rest is saved after the note";
    }
}

// An odd HMI start closes the dialog with its message: the delays are kept, the start
// addresses are not; an even one is in the project at once, even if the sheet is cancelled.
TEST_F(ComSetSheet, OtherSettingsOkWritesTheStartAddressesAtOnceUnlessTheHmiStartIsOdd)
{
    const struct {
        const char* hmiStart;
        const char8_t* message;  // nullptr: none
        int stored;
    } cases[] = {
        {"101", u8"<HMI变量首地址>必须是能被2整除的数", 0},
        {"100", nullptr, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hmiStart);
        messages.clear();
        bool closed = false;
        int addressOffset = -1;
        std::array<std::uint8_t, 4> whileOpen{};
        runSheet([&](CDlgCOMSET& sheet) {
            sheet.port(1).protocol->setCurrentIndex(protocol::ModbusSlave);
            inOtherDialog<CDlgOtherSet>(sheet, 1, [&](CDlgOtherSet& d) {
                d.dynamicCheck()->setChecked(true);
                d.field(AddressOffset)->setText(QStringLiteral("300"));
                d.field(HmiStart)->setText(QString::fromLatin1(c.hmiStart));
                d.field(RegisterStart)->setText(QStringLiteral("7"));
                d.accept();
                closed = !d.isVisible();
                if (!closed)
                    d.reject();
            });
            addressOffset = sheet.Page().SharedValue(settings::kSlaveAddressOffset);
            const ProjectSettings& s = app->ProjectDoc()->m_ProjectSettings;
            whileOpen = {s[288], s[289], s[290], s[291]};
            sheet.reject();
        });
        EXPECT_TRUE(closed);
        EXPECT_EQ(addressOffset, 300) << "the other values are kept";
        if (c.message) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], q(c.message));
        } else {
            EXPECT_TRUE(messages.empty());
        }
        const ProjectSettings& s = app->ProjectDoc()->m_ProjectSettings;
        EXPECT_EQ(whileOpen[0] | whileOpen[1] << 8, c.stored) << "written with the dialog's OK";
        EXPECT_EQ(s[288] | s[289] << 8, c.stored) << "and kept when the sheet is cancelled";
        EXPECT_EQ(s[290] | s[291] << 8, c.stored ? 7 : 0);
    }
}

TEST_F(ComSetSheet, OtherSettingsRefuseAReachPastTheMemory)
{
    const struct {
        const char* what;
        int protocol;
        bool copy;
        int field;
        const char* text;
        const char8_t* message;
    } cases[] = {
        {"copy 65000 + 1000", protocol::HmiVarCopy, true, CopyCount, "1000",
         u8"“拷贝字节数”：请填入一个在1和536之间的整数。"},
    };
    for (const auto& c : cases) {
        messages.clear();
        bool stayedOpen = false;
        runSheet([&](CDlgCOMSET& sheet) {
            sheet.port(1).protocol->setCurrentIndex(c.protocol);
            if (c.copy)
                inOtherDialog<CDlgHmiVarCopySet>(sheet, 1, [&](CDlgHmiVarCopySet& d) {
                    d.customRangeCheck()->setChecked(true);
                    d.field(CopyStart)->setText(QStringLiteral("65000"));
                    d.field(c.field)->setText(QString::fromLatin1(c.text));
                    d.accept();
                    stayedOpen = d.isVisible();
                    d.reject();
                });
            else
                inOtherDialog<CDlgOtherSet>(sheet, 1, [&](CDlgOtherSet& d) {
                    d.field(c.field)->setText(QString::fromLatin1(c.text));
                    d.accept();
                    stayedOpen = d.isVisible();
                    d.reject();
                });
            sheet.reject();
        });
        EXPECT_TRUE(stayedOpen) << c.what;
        ASSERT_EQ(messages.size(), 1u) << c.what;
        EXPECT_EQ(messages[0], q(c.message)) << c.what;
    }
}

// Changes the panel fields and both dialogs' values, then closes the sheet with `accept`.
void changeEverything(CDlgCOMSET& sheet, std::function<void(QDialog&)> closeSheet,
                      std::function<void(CDlgCOMSET&, int, std::function<void(CDlgHmiVarCopySet&)>)> inCopy,
                      std::function<void(CDlgCOMSET&, int, std::function<void(CDlgOtherSet&)>)> inOther)
{
    sheet.panelNumber(0)->setText(QStringLiteral("4321"));
    sheet.calibrationCheck()->setChecked(true);
    sheet.idleReturnCheck()->setChecked(true);
    sheet.panelNumber(1)->setText(QStringLiteral("600"));
    sheet.panelNumber(2)->setText(QStringLiteral("3"));
    sheet.port(0).protocol->setCurrentIndex(protocol::HmiVarCopy);
    inCopy(sheet, 0, [](CDlgHmiVarCopySet& d) {
        d.customRangeCheck()->setChecked(true);
        d.field(CopyStart)->setText(QStringLiteral("64"));
        d.field(CopyCount)->setText(QStringLiteral("42"));
        d.accept();
    });
    sheet.port(1).protocol->setCurrentIndex(protocol::ModbusSlave);
    inOther(sheet, 1, [](CDlgOtherSet& d) {
        d.dynamicCheck()->setChecked(true);
        d.noCommCheck()->setChecked(true);
        d.field(AddressOffset)->setText(QStringLiteral("300"));
        d.field(HmiStart)->setText(QStringLiteral("100"));
        d.field(RegisterStart)->setText(QStringLiteral("7"));
        d.accept();
    });
    closeSheet(sheet);
}

TEST_F(ComSetSheet, CancelAfterEveryChangeKeepsOnlyTheStartAddressesWrittenAtOnce)
{
    const std::string before = readText(project);
    const ProjectSettings settings = app->ProjectDoc()->m_ProjectSettings;
    runSheet([this](CDlgCOMSET& sheet) {
        changeEverything(
            sheet, [](QDialog& d) { d.reject(); },
            [this](CDlgCOMSET& s, int p, auto drive) { inOtherDialog<CDlgHmiVarCopySet>(s, p, drive); },
            [this](CDlgCOMSET& s, int p, auto drive) { inOtherDialog<CDlgOtherSet>(s, p, drive); });
    });
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(readText(project), before);
    // Only the start addresses, which the other settings' OK writes at once, have changed.
    ProjectSettings expected = settings;
    expected[288] = 100;
    expected[290] = 7;
    EXPECT_EQ(app->ProjectDoc()->m_ProjectSettings, expected);
}

TEST_F(ComSetSheet, OkStoresEveryFieldAtItsSlotAndSaves)
{
    runSheet([this](CDlgCOMSET& sheet) {
        changeEverything(
            sheet, [](QDialog& d) { d.accept(); },
            [this](CDlgCOMSET& s, int p, auto drive) { inOtherDialog<CDlgHmiVarCopySet>(s, p, drive); },
            [this](CDlgCOMSET& s, int p, auto drive) { inOtherDialog<CDlgOtherSet>(s, p, drive); });
    });
    EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
    const auto stored = load(project);
    const CDrawDoc& d = *stored;
    const struct {
        std::size_t offset;
        int value;
    } ints[] = {
        {212, 4321}, {144, 1}, {276, 1},  {280, 600}, {284, 3}, {248, 1},
        {252, 64},   {256, 42}, {232, 1}, {228, 1},   {236, 300},
        {112, 12}, {116, 68}, // the copy protocol; 42 + 24, raised to a multiple of 4
        {120, 8}, // the Modbus slave
    };
    for (const auto& i : ints)
        EXPECT_EQ(test::storedInt(d, i.offset), i.value) << i.offset;
    EXPECT_EQ(d.m_ProjectSettings[288] | d.m_ProjectSettings[289] << 8, 100);
    EXPECT_EQ(d.m_ProjectSettings[290] | d.m_ProjectSettings[291] << 8, 7);
}

TEST_F(ComSetSheet, OkWithoutChangesLeavesEveryStoredByte)
{
    CDrawDoc& doc = *app->ProjectDoc();
    // Values the widgets cannot show as they are: kept because the user left them alone.
    doc.SetSetting(settings::kIdleReturnSeconds, 70000);
    doc.SetSetting(settings::kNoPowerUpCalibration, 7);
    doc.SetSetting(settings::kProjectPassword, -5);
    doc.m_ProjectSettings[70] = 12;
    const ProjectSettings before = doc.m_ProjectSettings;
    runSheet([](CDlgCOMSET& sheet) { sheet.accept(); });
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(doc.m_ProjectSettings, before);
}

// The page opens as the protocol handlers shape it: the copy protocol's stale length, copy
// length and interval, and a PLC master's length, are put right before anything shows.
TEST_F(ComSetSheet, OpeningRunsBothProtocolHandlers)
{
    CDrawDoc& doc = *app->ProjectDoc();
    doc.SetSetting(settings::kPorts[0].protocol, protocol::HmiVarCopy);
    doc.SetSetting(settings::kPorts[0].protocolParam, 16);
    doc.SetSetting(settings::kCopyCustomRange, 0);
    doc.SetSetting(settings::kCopyLength, 40);
    doc.SetSetting(settings::kCopyIntervalMs, 0);
    doc.SetSetting(settings::kPorts[1].protocol, protocol::MitsubishiFx);
    doc.SetSetting(settings::kPorts[1].protocolParam, 100);
    const int used = FirstFreeVarByte(*app);
    runSheet([&](CDlgCOMSET& sheet) {
        EXPECT_EQ(sheet.port(0).length->value(), used + 24);
        EXPECT_FALSE(sheet.port(0).length->isEnabled());
        EXPECT_EQ(sheet.port(1).length->value(), 256);
        EXPECT_FALSE(sheet.port(1).length->isEnabled());
        inOtherDialog<CDlgHmiVarCopySet>(sheet, 0, [&](CDlgHmiVarCopySet& d) {
            EXPECT_EQ(d.field(CopyCount)->text(), QString::number(used));
            d.reject();
        });
        sheet.reject();
    });
    // Accepted as opened (the Mitsubishi port needs its line format to pass).
    doc.SetSetting(settings::kPorts[1].protocol, protocol::ModbusMaster);
    runSheet([](CDlgCOMSET& sheet) { sheet.accept(); });
    EXPECT_TRUE(messages.empty());
    const auto stored = load(project);
    EXPECT_EQ(stored->Setting(settings::kCopyLength), used);
    EXPECT_EQ(stored->Setting(settings::kCopyIntervalMs), 1000);
    EXPECT_EQ(stored->Setting(settings::kPorts[0].protocolParam), StoredLength(used + 24));
    EXPECT_EQ(stored->Setting(settings::kPorts[1].protocolParam), 256);
}

TEST_F(ComSetSheet, IdleFieldsShowWithTheirCheck)
{
    runSheet([](CDlgCOMSET& sheet) {
        EXPECT_FALSE(sheet.panelNumber(1)->isVisible());
        sheet.idleReturnCheck()->setChecked(true);
        EXPECT_TRUE(sheet.panelNumber(1)->isVisible());
        EXPECT_TRUE(sheet.panelNumber(2)->isVisible());
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(sheet.hiddenCombo(i)->isVisible());
        sheet.reject();
    });
}

TEST_F(ComSetSheet, OtherSettingsShowWhatTheProtocolUses)
{
    const struct {
        int protocol;
        bool times, ackEnabled, starts;
    } cases[] = {
        {protocol::MitsubishiFx, true, false, false},
        {protocol::SiemensPpi, true, true, false},
        {protocol::PanelBinary, false, false, false},
        {protocol::ModbusSlave, false, false, true},
    };
    for (const auto& c : cases) {
        runSheet([&](CDlgCOMSET& sheet) {
            sheet.port(0).protocol->setCurrentIndex(c.protocol);
            inOtherDialog<CDlgOtherSet>(sheet, 0, [&](CDlgOtherSet& d) {
                EXPECT_EQ(d.timeGroup()->isVisible(), c.times) << c.protocol;
                EXPECT_EQ(d.advancedButton()->isVisible(), c.times) << c.protocol;
                EXPECT_EQ(d.field(AckDelay)->isEnabled(), c.ackEnabled) << c.protocol;
                if (!c.ackEnabled) {
                    EXPECT_EQ(d.field(AckDelay)->text(), QStringLiteral("0"));
                }
                EXPECT_EQ(d.field(HmiStart)->isVisible(), c.starts) << c.protocol;
                EXPECT_FALSE(d.field(AddressOffset)->isVisible());
                d.dynamicCheck()->setChecked(true);
                EXPECT_TRUE(d.field(AddressOffset)->isVisible());
                EXPECT_TRUE(d.noCommCheck()->isVisible());
                d.reject();
            });
            sheet.reject();
        });
    }
}

TEST_F(ComSetSheet, CopyDialogFollowsTheUsedMemoryUntilACustomRange)
{
    const int used = FirstFreeVarByte(*app);
    runSheet([&](CDlgCOMSET& sheet) {
        sheet.port(1).protocol->setCurrentIndex(protocol::HmiVarCopy);
        EXPECT_EQ(sheet.port(1).length->value(), used + 24);
        EXPECT_FALSE(sheet.port(1).length->isEnabled());
        inOtherDialog<CDlgHmiVarCopySet>(sheet, 1, [&](CDlgHmiVarCopySet& d) {
            EXPECT_EQ(d.field(CopyCount)->text(), QString::number(used));
            EXPECT_FALSE(d.field(CopyCount)->isEnabled());
            d.customRangeCheck()->setChecked(true);
            d.field(CopyCount)->setText(QStringLiteral("100"));
            d.accept();
        });
        EXPECT_EQ(sheet.port(1).length->value(), 124);
        sheet.reject();
    });
}

TEST_F(ComSetSheet, ConnectAndDisconnectBothPortsReleaseTheDevice)
{
    for (int port = 0; port < 2; ++port) {
        const int com = port + 1;
        CDrawDoc& doc = *app->ProjectDoc();
        doc.DisconnectSerialPort(port); // a new project links port 1 at once
        drainStatus();
        runSheet([&](CDlgCOMSET& sheet) {
            selectCom(sheet, port, com);
            sheet.port(port).baud->setText(QStringLiteral("9600"));
            port == 0 ? sheet.OnPort1Connect() : sheet.OnPort2Connect();
            EXPECT_EQ(sheet.port(port).connect->text(), q(u8"断开"));
            EXPECT_FALSE(sheet.port(port).com->isEnabled());
            EXPECT_FALSE(sheet.port(port).baud->isEnabled());
            EXPECT_TRUE(doc.IsSerialPortConnected(port));
            sheet.port(port).connect->click();
            EXPECT_EQ(sheet.port(port).connect->text(), q(u8"连接"));
            EXPECT_TRUE(sheet.port(port).baud->isEnabled());
            sheet.reject();
        });
        EXPECT_FALSE(doc.IsSerialPortConnected(port)) << port;
        EXPECT_FALSE((port == 0 ? doc.m_ComPort1 : doc.m_ComPort2).IsOpen()) << port;
        // Released for real: another program may take the device now.
        CComPort other;
        EXPECT_TRUE(other.InitPort(nullptr, com, 9600, 'N', 8, 1, 0, 64)) << other.LastErrorText();
        other.ClosePort();
        const std::string name = std::to_string(port + 1);
        const auto texts = drainStatus();
        std::vector<std::pair<int, std::string>> expected;
        expected.emplace_back(port + 1, "9600波特率，串口" + name + "COM" + std::to_string(com) + "已连接");
        expected.emplace_back(port + 1, "9600波特率，串口" + name + "COM" + std::to_string(com) + "未连接");
        EXPECT_EQ(texts, expected) << port;
    }
}

TEST_F(ComSetSheet, AMissingPortSaysWhy)
{
    runSheet([this](CDlgCOMSET& sheet) {
        selectCom(sheet, 1, 4);
        sheet.OnPort2Connect();
        EXPECT_EQ(sheet.port(1).connect->text(), q(u8"连接"));
        EXPECT_TRUE(sheet.port(1).com->isEnabled());
        sheet.reject();
    });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith(q(u8"未发现串口!!!\n"))) << messages[0].toStdString();
    EXPECT_GT(messages[0].size(), q(u8"未发现串口!!!\n").size()); // with the reason
    EXPECT_FALSE(app->ProjectDoc()->IsSerialPortConnected(1));
    // The output bar names the COM number, the device and why.
    std::string lines;
    app->m_reports.drain([&](Report& r) {
        if (auto* t = std::get_if<ReportText>(&r))
            lines += t->gbk;
    });
    EXPECT_EQ(lines, "串口2未连接：COM4（/nonexistent/quorvane-tty）：设备不存在或没有硬件（文件不存在）\r\n");
}

// Each COM entry names the device it opens; a device chosen beside it is written to the
// user's mapping file on OK (not on Cancel) and before a connect, and the project keeps its
// COM number.
TEST_F(ComSetSheet, ComEntriesShowTheirDeviceAndAChoiceGoesToTheMappingFile)
{
    ::unsetenv(kComMapEnv);
    std::filesystem::remove(ComMapFilePath());
    ASSERT_TRUE(WriteComMapping(1, link1.path()));
    const std::vector<std::string> present = {"/dev/ttyS0", "/dev/ttyUSB0", link2.path()};
    auto choose = [](CDlgCOMSET& sheet, int port, const std::string& device) {
        QComboBox* combo = sheet.port(port).device;
        const int i = combo->findText(QString::fromStdString(device));
        ASSERT_GE(i, 0) << device;
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    };
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        runSheet([&](CDlgCOMSET& sheet) {
            sheet.listDevices = [&] { return present; };
            sheet.RefreshDevices();
            QComboBox* com = sheet.port(1).com;
            EXPECT_EQ(com->itemText(com->findData(1)), QStringLiteral("COM1") + q(u8"（") +
                                                           QString::fromStdString(link1.path()) + q(u8"）"));
            EXPECT_EQ(com->itemText(com->findData(3)), QStringLiteral("COM3") + q(u8"（/dev/ttyS2）"));
            EXPECT_EQ(sheet.port(1).device->currentText(), QStringLiteral("/dev/ttyS1")); // COM2's default
            // The list: the devices present, then the chosen number's own; another number's
            // device does not stay behind.
            selectCom(sheet, 1, 3);
            selectCom(sheet, 1, 2);
            QStringList listed;
            for (int i = 0; i < sheet.port(1).device->count(); ++i)
                listed << sheet.port(1).device->itemText(i);
            EXPECT_EQ(listed, (QStringList{QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0"),
                                           QString::fromStdString(link2.path()), QStringLiteral("/dev/ttyS1")}));
            choose(sheet, 1, "/dev/ttyUSB0");
            EXPECT_EQ(com->currentText(), QStringLiteral("COM2") + q(u8"（/dev/ttyUSB0）"));
            EXPECT_EQ(sheet.PendingMappings(), (std::map<int, std::string>{{2, "/dev/ttyUSB0"}}));
            accept ? sheet.accept() : sheet.reject();
        });
        EXPECT_EQ(ResolveComPort(2)->path, accept ? "/dev/ttyUSB0" : "/dev/ttyS1");
        EXPECT_EQ(app->ProjectDoc()->m_serial.com2, 2);
    }

    // Chosen and connected at once: the mapping is written first, the port opens the device.
    CDrawDoc& doc = *app->ProjectDoc();
    runSheet([&](CDlgCOMSET& sheet) {
        sheet.listDevices = [&] { return present; };
        sheet.RefreshDevices();
        choose(sheet, 1, link2.path());
        sheet.OnPort2Connect();
        EXPECT_TRUE(doc.IsSerialPortConnected(1));
        EXPECT_FALSE(sheet.port(1).device->isEnabled()); // a linked port keeps its line
        sheet.reject();
    });
    EXPECT_EQ(ResolveComPort(2)->path, link2.path());
    EXPECT_EQ(doc.m_ComPort2.DevicePath(), link2.path());
    doc.DisconnectSerialPort(1);
    qv::test::mapNoComPorts();
}

// Counts the opens of one file, as the kernel reports them (each whole-file read opens it);
// the folder is watched, as a write replaces the file.
class OpenCounter {
public:
    explicit OpenCounter(const fs::path& file) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(file.filename())
    {
        EXPECT_GE(fd_, 0);
        // The closes too: the kernel folds an event into the same one queued just before it.
        EXPECT_GE(::inotify_add_watch(fd_, file.parent_path().c_str(), IN_OPEN | IN_CLOSE_NOWRITE), 0);
    }
    ~OpenCounter() { ::close(fd_); }
    // The opens since the last call; the kernel queues each before the open returns.
    int take()
    {
        int opens = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                opens += (e->mask & IN_OPEN) != 0 && e->len > 0 && name_ == e->name;
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        return opens;
    }

private:
    int fd_;
    std::string name_;
};

// The mapping file is read once when the sheet shows, not once for every COM entry on the GUI
// thread (a large file took seconds to open the sheet); choosing a device or another COM
// number reads nothing, and a choice written before a connect is read back once.
TEST_F(ComSetSheet, TheMappingFileIsReadOncePerShowing)
{
    ::unsetenv(kComMapEnv);
    std::filesystem::remove(ComMapFilePath());
    ASSERT_TRUE(WriteComMapping(1, link1.path()));
    OpenCounter opens(ComMapFilePath());
    runSheet([&](CDlgCOMSET& sheet) {
        EXPECT_EQ(opens.take(), 1) << "showing the sheet";
        QComboBox* com = sheet.port(1).com;
        EXPECT_EQ(com->itemText(com->findData(1)),
                  QStringLiteral("COM1") + q(u8"（") + QString::fromStdString(link1.path()) + q(u8"）"));
        selectCom(sheet, 1, 3);
        selectCom(sheet, 1, 2);
        chooseDevice(sheet, 1, link2.path());
        EXPECT_EQ(opens.take(), 0) << "choosing a COM number and a device";
        sheet.OnPort2Connect();
        EXPECT_EQ(opens.take(), 3) << "the choice written (its other lines read), read back once, and the port's look-up";
        EXPECT_EQ(com->currentText(), QStringLiteral("COM2") + q(u8"（") + QString::fromStdString(link2.path()) + q(u8"）"));
        sheet.reject();
    });
    app->ProjectDoc()->DisconnectSerialPort(1);

    // A map that is there but cannot be read is named where the devices show.
    std::filesystem::remove(ComMapFilePath());
    std::filesystem::create_directory(ComMapFilePath());
    runSheet([&](CDlgCOMSET& sheet) {
        const QString named = sheet.port(0).device->toolTip();
        EXPECT_TRUE(named.contains(QString::fromStdString(ComMapFilePath().string()))) << named.toStdString();
        EXPECT_EQ(sheet.port(0).com->toolTip(), named);
        QComboBox* com = sheet.port(0).com;
        EXPECT_EQ(com->itemText(com->findData(1)), QStringLiteral("COM1") + q(u8"（无设备）"));
        sheet.reject();
    });
    std::filesystem::remove(ComMapFilePath());
    qv::test::mapNoComPorts();
}

// Choosing a protocol that hides the device address moves nothing below it: the buttons
// stay where the pointer is.
TEST_F(ComSetSheet, RowsKeepTheirPlaceWhenTheProtocolHidesOne)
{
    runSheet([](CDlgCOMSET& sheet) {
        for (int port = 0; port < 2; ++port) {
            const CDlgCOMSET::PortControls& c = sheet.port(port);
            c.protocol->setCurrentIndex(protocol::PanelBinary);
            QCoreApplication::processEvents();
            ASSERT_TRUE(c.address->isVisible());
            const QPoint other = c.other->mapTo(&sheet, QPoint());
            const QPoint connect = c.connect->mapTo(&sheet, QPoint());
            const QPoint idle = sheet.idleReturnCheck()->mapTo(&sheet, QPoint());
            for (const int number : {protocol::ModbusMaster, protocol::Free, protocol::ModbusSlave}) {
                SCOPED_TRACE(number);
                c.protocol->setCurrentIndex(number);
                QCoreApplication::processEvents();
                EXPECT_EQ(c.address->isVisible(), number == protocol::ModbusSlave);
                EXPECT_EQ(c.other->mapTo(&sheet, QPoint()), other);
                EXPECT_EQ(c.connect->mapTo(&sheet, QPoint()), connect);
                EXPECT_EQ(sheet.idleReturnCheck()->mapTo(&sheet, QPoint()), idle);
            }
        }
        sheet.reject();
    });
}

} // namespace
} // namespace qv::test
