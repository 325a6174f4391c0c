// The download options dialog on the offscreen platform.
#include "device/ui/download_option_dlg.h"
#include "platform/qt/range_prompt.h"
#include "tests/app/qt_app.h"
#include "tests/device/sim_link_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

namespace qv::device::test {
namespace {

void twoPanels(UsbDeviceList& list)
{
    usb::UsbCandidate a, b;
    a.kind = usb::UsbKind::EzUsb;
    a.node = "a";
    b.kind = usb::UsbKind::Hid;
    b.node = "b";
    list.Rebuild({a}, {b}, {});
}

// The dialog's edit that shows `text` (the defaults tell the number fields apart).
QLineEdit* editShowing(CDlgDownloadOption& dialog, const char* text)
{
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        if (edit->text() == QLatin1String(text))
            return edit;
    return nullptr;
}

TEST(CDlgDownloadOption, DefaultsAndNetworkVisibility)
{
    qv::test::qtApp();
    UsbDeviceList list;
    twoPanels(list);
    int scans = 0;
    CDlgDownloadOption dialog(DownloadOptionValues{}, list, [&] { ++scans; }, QStringLiteral("/p/MC8051/MC8051.HEX"));
    dialog.show();
    EXPECT_EQ(scans, 1);
    EXPECT_TRUE(dialog.wholeProject()->isChecked());
    EXPECT_EQ(dialog.deviceCombo()->count(), 2);
    EXPECT_EQ(dialog.deviceCombo()->itemText(0), QString::fromUtf8(u8"01号设备(自定义类驱动)"));
    EXPECT_TRUE(dialog.userCodeEdit()->isReadOnly());
    const DownloadOptionValues v = dialog.values();
    EXPECT_EQ(encodeDownloadOptions(v), encodeDownloadOptions(DownloadOptionValues{}));
    EXPECT_TRUE(v.resolutionMustMatch);
    EXPECT_FALSE(v.resetAfter);
    // Unticked: the group and the machine name are hidden, ticked they show together.
    for (QWidget* w : dialog.networkWidgets())
        EXPECT_FALSE(w->isVisible());
    dialog.ethernetBox()->click();
    EXPECT_TRUE(dialog.values().setEthernet);
    for (QWidget* w : dialog.networkWidgets())
        EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(dialog.machineNameEdit()->isVisible());
}

// The box only shows and hides the network fields: a value edited while they showed still
// reaches the option bytes once the box is unticked again.
TEST(CDlgDownloadOption, NetworkValuesReachTheOptionsWithTheBoxUnticked)
{
    qv::test::qtApp();
    UsbDeviceList list;
    twoPanels(list);
    CDlgDownloadOption dialog(DownloadOptionValues{}, list, {}, {});
    dialog.show();
    dialog.ethernetBox()->click();
    QLineEdit* localPort = editShowing(dialog, "8088");
    ASSERT_NE(localPort, nullptr);
    localPort->setText(QStringLiteral("9000"));
    dialog.ethernetBox()->click();
    EXPECT_FALSE(localPort->isVisible());
    const DownloadOptionValues v = dialog.values();
    EXPECT_FALSE(v.setEthernet);
    const auto bytes = encodeDownloadOptions(v);
    EXPECT_EQ(bytes[opt::LocalPort] | bytes[opt::LocalPort + 1] << 8, 9000);
}

// A shown dialog of the defaults whose OK refusals are collected.
struct ShownDialog {
    ShownDialog()
    {
        twoPanels(list);
        dialog.refuse = [this](const QString& t) { refused << t; };
        dialog.show();
    }
    UsbDeviceList list;
    CDlgDownloadOption dialog{DownloadOptionValues{}, list, {}, {}};
    QStringList refused;
};

// A number outside its range is refused with the framework's range prompt naming its field,
// and the dialog stays open; each range's ends are taken.
TEST(CDlgDownloadOption, NumbersOutsideTheirRangesAreRefusedOnOk)
{
    qv::test::qtApp();
    const struct {
        const char* shown; // the field's default
        const char* typed;
        int low, high;
        const char8_t* label;
    } cases[] = {
        {"8088", "65536", 0, 65535, u8"本地端口:"}, {"8088", "", 0, 65535, u8"本地端口:"},
        {"8080", "99999", 0, 65535, u8"服务器端口:"}, {"2", "0", 1, 65535, u8"握手周期:"},
        {"14", "256", 0, 255, u8"MAC地址:"},         {"18", "300", 0, 255, u8"下位机IP地址:"},
        {"8088", "65535", 0, 0, nullptr},             {"2", "1", 0, 0, nullptr},
        {"14", "0", 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.shown) + " -> " + c.typed);
        ShownDialog shown;
        auto& [list, dialog, refused] = shown;
        dialog.ethernetBox()->click();
        QLineEdit* edit = editShowing(dialog, c.shown);
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromLatin1(c.typed));
        dialog.accept();
        if (c.label) {
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(refused, QStringList{RangePromptText(c.low, c.high, QString::fromUtf8(reinterpret_cast<const char*>(c.label)))});
        } else {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_TRUE(refused.isEmpty());
        }
    }
}

// The name edit takes at most 15 characters; a name the panel's ASCII field cannot hold is
// refused on OK.
TEST(CDlgDownloadOption, MachineNameIsCheckedOnOk)
{
    qv::test::qtApp();
    const struct {
        const char8_t* name;
        bool accepted;
    } cases[] = {{u8"ABCDEFGHIJKLMNO", true}, {u8"ABCDEFGHIJKLMNOP", true}, {u8"机器1", false}};
    for (const auto& c : cases) {
        ShownDialog shown;
        auto& [list, dialog, refused] = shown;
        dialog.machineNameEdit()->setText(QString::fromUtf8(reinterpret_cast<const char*>(c.name)));
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(refused.isEmpty(), c.accepted);
        if (c.accepted)
            EXPECT_EQ(dialog.values().machineName, "ABCDEFGHIJKLMNO");
    }
}

TEST(CDlgDownloadOption, ListChangeMovesTheSelectionEvenOnCancel)
{
    qv::test::qtApp();
    UsbDeviceList list;
    twoPanels(list);
    {
        CDlgDownloadOption dialog(DownloadOptionValues{}, list, {}, {});
        dialog.show();
        dialog.deviceCombo()->setCurrentIndex(1);
        dialog.reject();
    }
    EXPECT_EQ(list.Get().selected, 1);
}

TEST(CDlgDownloadOption, SelfConfirmingDialogPressesOkOnce)
{
    qv::test::qtApp();
    UsbDeviceList list;
    twoPanels(list);
    DownloadOptionValues preset;
    preset.selfConfirm = true;
    preset.resetAfter = true;
    CDlgDownloadOption dialog(preset, list, {}, {});
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted); // returns once the dialog pressed OK itself
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_TRUE(dialog.values().resetAfter);
}

} // namespace
} // namespace qv::device::test
