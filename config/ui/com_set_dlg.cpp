/*
 * Builds and runs the project-properties sheet: two port boxes and the shared panel fields, all
 * editing a copy of the settings page held in m_page. ShowPage puts m_page into the widgets and
 * Page() reads the widgets back over a copy of it, so each step that changes the page by rule (a
 * protocol change, the other-settings dialogs) first takes Page(), changes it, then shows it
 * again. Device choices for COM numbers stay pending in the dialog until a port connects or the
 * sheet's accept rules have passed. OnProjectProperties loads the page, wires the connect,
 * disconnect and other-settings callbacks, and applies the accepted page.
 */
#include "config/ui/com_set_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "config/settings/settings_texts.h"
#include "model/app/editor_app.h"
#include "model/document/draw_doc.h"
#include "platform/qt/digits_validator.h"
#include "platform/qt/qtext.h"
#include "platform/serial/com_resolver.h"
#include "platform/serial/line_settings.h"
#include "platform/serial/serial_devices.h"
#include "config/settings/other_settings.h"
#include "config/settings/project_properties.h"
#include "model/protocols/serial_protocols.h"
#include "config/ui/number_fields.h"
#include "config/ui/other_settings_dlg.h"
#include "config/ui/plc_map_dlg.h"

namespace qv {
namespace {

namespace txt = settings_page::text;

// Items keep the given order, so a combo's index is the value the page stores (Page reads
// currentIndex): for parity 0, 1 and 2 stand for "无", "奇" and "偶".
QComboBox* Combo(std::initializer_list<const char*> texts, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    for (const char* t : texts)
        c->addItem(toQString(t));
    return c;
}

QSpinBox* Spin(int low, int high, QWidget* parent)
{
    auto* s = new QSpinBox(parent);
    s->setRange(low, high);
    return s;
}

// A row the protocol or a check hides keeps its place: nothing moves under the pointer (a
// click meant for one button must not land on the one that slid there). A form layout drops
// a hidden row whatever its policy, so the form holds a holder that stays shown and keeps
// the room of the widget inside it.
QWidget* KeepPlace(QWidget* widget)
{
    // Created on the widget's current parent; addWidget then moves the widget into the holder.
    auto* holder = new QWidget(widget->parentWidget());
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget);
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
    holder->setSizePolicy(policy);
    return holder;
}

// "COM1".."COM9" gives 1..9; the list offers COM1..COM4.
constexpr int kListedPorts = 4;

// A panel check bound to one shared settings slot; m_checks follow this order, and the second
// (idle return) shows or hides the time and screen fields.
struct PanelCheck {
    std::size_t offset;
    const char* textGbk;
};
constexpr std::array<PanelCheck, 2> kPanelChecks{{
    {settings::kNoPowerUpCalibration.offset, "禁止上电5秒检测校准"},
    {settings::kIdleReturnOn.offset, "当长时间没有操作屏幕的时候自动返回指定画面"},
}};

// Colour depth, FLASH size, mouse mode and update-check layers: their visible editor is the
// compile confirmation, so the page holds them in hidden combos and passes them through.
struct HiddenCombo {
    std::size_t offset;
    int choices;
};
// Each combo gets the items "0" up to choices-1, so its index is the stored code; Page writes it
// back only when the index differs from the one remembered at load.
constexpr std::array<HiddenCombo, 4> kHiddenCombos{{
    {settings::kColourDepthCode.offset, 4},
    {settings::kFlashSizeCode.offset, 10},
    {settings::kMouseMode.offset, 3},
    {settings::kUpdateCheckLayers.offset, 3},
}};

const QString kConnectText = QString::fromUtf8(u8"连接");
const QString kDisconnectText = QString::fromUtf8(u8"断开");

} // namespace

// The order below matters: the device list and the COM map are read before any COM text is built,
// both protocols normalise m_page before it is first shown, and RememberShown runs after ShowPage
// so the remembered texts are the loaded ones.
CDlgCOMSET::CDlgCOMSET(settings_page::ComSetPage page, int firstFreeVarByte, std::array<bool, 2> connected,
                       QWidget* parent)
    : QDialog(parent), m_page(std::move(page)), m_firstFreeVarByte(firstFreeVarByte), m_connected(connected)
{
    setWindowTitle(toQString("工程属性"));
    showMessage = WarningBoxOver(this);
    auto* layout = new QVBoxLayout(this);
    auto* portsRow = new QHBoxLayout;
    for (std::size_t i = 0; i < 2; ++i) {
        PortControls& c = m_ports[i];
        auto* box = new QGroupBox(toQString(i == 0 ? "串口1" : "串口2"), this);
        auto* form = new QFormLayout(box);
        c.com = new QComboBox(box);
        // The item data carries the COM number that Page reads back; a stored number not in this
        // list is added by ShowPage.
        for (int n = 1; n <= kListedPorts; ++n)
            c.com->addItem(QString::fromUtf8(u8"COM") + QString::number(n), n);
        c.device = new QComboBox(box);
        c.device->setToolTip(QString::fromUtf8(u8"这个串口号在本机打开的设备；选择后写入用户的串口映射文件"));
        c.baud = new QLineEdit(box);
        c.baud->setValidator(DigitsValidator(kMinBaud, kMaxBaud, c.baud));
        c.dataBits = Combo({"8位", "7位"}, box);
        c.stopBits = Combo({"1位", "2位"}, box);
        c.parity = Combo({"无", "奇", "偶"}, box);
        c.protocol = new QComboBox(box);
        for (const auto& p : protocol::AllProtocols())
            c.protocol->addItem(toQString(p.listText));
        c.lengthLabel = new QLabel(toQString("最大长度(字节):"), box);
        c.length = Spin(0, 65536, box);
        c.addressLabel = new QLabel(toQString("设备地址:"), box);
        c.address = Spin(0, 65535, box);
        c.other = new QPushButton(toQString(i == 0 ? "其它设置...." : "其他设置...."), box);
        c.connect = new QPushButton(kConnectText, box);
        form->addRow(toQString("串口"), c.com);
        form->addRow(QString::fromUtf8(u8"设备"), c.device);
        form->addRow(toQString("波特率"), c.baud);
        form->addRow(toQString("数据位"), c.dataBits);
        form->addRow(toQString("停止位"), c.stopBits);
        form->addRow(toQString("校验"), c.parity);
        form->addRow(toQString("解码协议:"), c.protocol);
        // These rows and the other-settings button are hidden by ApplyView when the protocol uses
        // no length or address, so each sits in a KeepPlace holder.
        form->addRow(KeepPlace(c.lengthLabel), KeepPlace(c.length));
        form->addRow(KeepPlace(c.addressLabel), KeepPlace(c.address));
        form->addRow(KeepPlace(c.other));
        form->addRow(c.connect);
        portsRow->addWidget(box);
        const int index = static_cast<int>(i);
        // ShowPage blocks this signal while filling the combo, so only a user's choice runs
        // OnProtocolChanged.
        connect(c.protocol, &QComboBox::currentIndexChanged, this, [this, index] { OnProtocolChanged(index); });
        connect(c.connect, &QPushButton::clicked, this, [this, index] { OnConnect(index); });
        // Any COM change rewrites the device combos of both ports.
        connect(c.com, &QComboBox::currentIndexChanged, this, [this] { ShowComDevices(); });
        // activated fires only on a user's pick, not when ShowComDevices refills or reselects the
        // combo.
        connect(c.device, &QComboBox::activated, this, [this, index] { OnDeviceChosen(index); });
        connect(c.other, &QPushButton::clicked, this, [this, index] {
            if (!onOtherSettings)
                return;
            // The edits so far go into m_page before the callback changes it, and ShowPage then
            // shows the result; without the first step the callback would work on stale values and
            // ShowPage would wipe the unsaved edits.
            m_page = Page();
            onOtherSettings(index, m_page);
            ShowPage();
        });
    }
    layout->addLayout(portsRow);

    auto* shared = new QFormLayout;
    m_width = Spin(1, 4096, this);
    m_height = Spin(1, 4096, this);
    auto* resolution = new QHBoxLayout;
    resolution->addWidget(m_width);
    resolution->addWidget(new QLabel(QString::fromUtf8(u8"X"), this));
    resolution->addWidget(m_height);
    shared->addRow(toQString("分辨率（宽X高）:"), resolution);
    auto* path = new QLineEdit(toQString(m_page.projectPath), this);
    path->setReadOnly(true);
    shared->addRow(toQString("工程路径:"), path);
    // PanelNumbers gives three fields: the first gets its own row, the other two share the idle
    // row below the idle-return check.
    const auto numbers = settings_page::PanelNumbers();
    for (std::size_t i = 0; i < m_numbers.size(); ++i) {
        m_numbers[i] = NumberEdit(this);
        m_numberLabels[i] = new QLabel(toQString(numbers[i].field.labelGbk), this);
    }
    shared->addRow(m_numberLabels[0], m_numbers[0]);
    for (std::size_t i = 0; i < m_checks.size(); ++i)
        m_checks[i] = new QCheckBox(toQString(kPanelChecks[i].textGbk), this);
    shared->addRow(m_checks[0]);
    const char* uploadTexts[] = {"自动上传鼠标位置及按键信息给用户", "自动上传鼠标按键信息给用户", "HMI被修改时自动上传给用户"};
    for (std::size_t i = 0; i < m_upload.size(); ++i) {
        m_upload[i] = new QCheckBox(toQString(uploadTexts[i]), this);
        shared->addRow(KeepPlace(m_upload[i]));
    }
    shared->addRow(m_checks[1]);
    auto* idleRow = new QHBoxLayout;
    for (std::size_t i = 1; i < m_numbers.size(); ++i) {
        idleRow->addWidget(m_numberLabels[i]);
        idleRow->addWidget(m_numbers[i]);
    }
    shared->addRow(idleRow);
    // Only the idle-return check reshapes the sheet by itself; ShowPage blocks its signal and
    // calls ApplyView once at the end.
    connect(m_checks[1], &QCheckBox::toggled, this, [this] { ApplyView(); });
    for (QWidget* w : {static_cast<QWidget*>(m_numbers[1]), static_cast<QWidget*>(m_numbers[2]),
                       static_cast<QWidget*>(m_numberLabels[1]), static_cast<QWidget*>(m_numberLabels[2])}) {
        QSizePolicy policy = w->sizePolicy(); // a box layout keeps a hidden widget's room itself
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    for (std::size_t i = 0; i < m_hidden.size(); ++i) {
        m_hidden[i] = new QComboBox(this);
        for (int n = 0; n < kHiddenCombos[i].choices; ++n)
            m_hidden[i]->addItem(QString::number(n));
        m_hidden[i]->hide();
    }
    layout->addLayout(shared);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // listDevices is a replaceable member; RefreshDevices falls back to an empty list when it is
    // unset.
    listDevices = [] { return ListSerialDevices(); };
    m_comMap = ReadComMap();
    RefreshDevices();
    // The page opens as both protocols shape it: a stale length or copy setting is put right.
    for (int i = 0; i < 2; ++i)
        settings_page::OnProtocolChanged(m_page, i, m_firstFreeVarByte);
    ShowPage();
    RememberShown();
    for (int i = 0; i < 2; ++i)
        ShowConnected(i);
}

void CDlgCOMSET::ShowPage()
{
    for (std::size_t i = 0; i < 2; ++i) {
        const settings_page::PortFields& p = m_page.ports[i];
        PortControls& c = m_ports[i];
        // Only the protocol combo is blocked: its change would re-read the half-filled widgets
        // through Page(). The COM combo's own signal only reshows devices, which ShowPage does at
        // its end anyway.
        QSignalBlocker block(c.protocol);
        // A stored number missing from the list gets its own item, e.g. COM7 with data 7, whose
        // text ShowComDevices rewrites; without it findData gives -1 and Page would read the COM
        // back as 0.
        if (c.com->findData(p.com) < 0)
            c.com->addItem(QString::fromUtf8(u8"COM") + QString::number(p.com), p.com);
        c.com->setCurrentIndex(c.com->findData(p.com));
        c.baud->setText(QString::number(p.baud));
        c.dataBits->setCurrentIndex(p.dataBits);
        c.stopBits->setCurrentIndex(p.stopBits);
        c.parity->setCurrentIndex(p.parity);
        c.protocol->setCurrentIndex(p.protocol);
        c.length->setValue(p.length);
        c.address->setValue(p.deviceAddress);
    }
    m_width->setValue(m_page.width);
    m_height->setValue(m_page.height);
    m_upload[0]->setChecked(m_page.uploadMouseAndKeys);
    m_upload[1]->setChecked(m_page.uploadKeys);
    m_upload[2]->setChecked(m_page.uploadOnHmiChange);
    const auto numbers = settings_page::PanelNumbers();
    for (std::size_t i = 0; i < m_numbers.size(); ++i)
        m_numbers[i]->setText(QString::number(m_page.SharedValue(numbers[i].setting)));
    for (std::size_t i = 0; i < m_checks.size(); ++i) {
        // Blocked so the idle check's toggled signal does not run ApplyView on a half-set sheet.
        QSignalBlocker block(m_checks[i]);
        m_checks[i]->setChecked(m_page.SharedValue(kPanelChecks[i].offset) != 0);
    }
    for (std::size_t i = 0; i < m_hidden.size(); ++i)
        m_hidden[i]->setCurrentIndex(m_page.SharedValue(kHiddenCombos[i].offset));
    ShowComDevices();
    ApplyView();
}

void CDlgCOMSET::RefreshDevices()
{
    m_presentDevices = listDevices ? listDevices() : std::vector<std::string>{};
    ShowComDevices();
}

namespace {

// The device COM<n> opens now: the choice not yet written, else the resolver's answer.
struct ShownDevice {
    QString path;     // empty when the number reaches no device
    bool fixed;       // the environment override decides; the file would not count
};

ShownDevice DeviceOfCom(int com, const std::map<int, std::string>& pending, const ComMap& map)
{
    // A pending choice wins and is never shown as fixed; otherwise the resolver decides, and every
    // COM is fixed when the map came from the environment override.
    if (const auto it = pending.find(com); it != pending.end())
        return {QString::fromStdString(it->second), false};
    const Result<ComDevice> device = ResolveComPort(map, com);
    return {device ? QString::fromStdString(device->path.string()) : QString(), map.fromOverride};
}

} // namespace

void CDlgCOMSET::ShowComDevices()
{
    for (PortControls& c : m_ports) {
        // Every item is relabelled with its device, e.g. "COM3（无设备）" when COM3 reaches none.
        for (int i = 0; i < c.com->count(); ++i) {
            const int n = c.com->itemData(i).toInt();
            const ShownDevice shown = DeviceOfCom(n, m_pendingMappings, m_comMap);
            c.com->setItemText(i, QStringLiteral("COM") + QString::number(n) + toQString(txt::kDeviceOpen) +
                                      (shown.path.isEmpty() ? toQString(txt::kNoDevice) : shown.path) +
                                      toQString(txt::kDeviceClose));
        }
        const ShownDevice current = DeviceOfCom(c.com->currentData().toInt(), m_pendingMappings, m_comMap);
        const QSignalBlocker block(c.device);
        // The devices present, and the chosen COM's own where it is not among them.
        c.device->clear();
        for (const std::string& path : m_presentDevices)
            c.device->addItem(QString::fromStdString(path));
        if (!current.path.isEmpty() && c.device->findText(current.path) < 0)
            c.device->addItem(current.path);
        // -1 leaves the box blank for a COM without a device.
        c.device->setCurrentIndex(current.path.isEmpty() ? -1 : c.device->findText(current.path));
        // The port's position comes from the pointer into m_ports and picks its linked state.
        const bool linked = m_connected[static_cast<std::size_t>(&c - m_ports.data())];
        c.device->setEnabled(!current.fixed && !linked);
        if (current.fixed)
            c.device->setToolTip(toQString(txt::kFixedByEnvBefore) + QString::fromUtf8(kComMapEnv) +
                                 toQString(txt::kFixedByEnvAfter));
        // A map that cannot be read is named where its devices would show.
        const QString unreadable = m_comMap.entries ? QString() : toQString(m_comMap.entries.Message());
        c.com->setToolTip(unreadable);
        // When fixed, the device box keeps the override tooltip rather than the map's error.
        if (!current.fixed)
            c.device->setToolTip(unreadable);
    }
}

void CDlgCOMSET::OnDeviceChosen(int index)
{
    const PortControls& c = m_ports[static_cast<std::size_t>(index)];
    const int com = c.com->currentData().toInt();
    const QString path = c.device->currentText();
    // A COM below 1 or a blank choice records nothing; a second choice for the same COM replaces
    // the first.
    if (com < 1 || path.isEmpty())
        return;
    m_pendingMappings[com] = path.toStdString();
    ShowComDevices();
}

bool CDlgCOMSET::WritePendingMappings(int com)
{
    // com 0 takes every pending choice, any other number only its own. The first failed write is
    // shown and ends the loop, leaving it and the untried ones pending; each written choice is
    // erased and the map re-read.
    for (auto it = m_pendingMappings.begin(); it != m_pendingMappings.end();) {
        if (com != 0 && it->first != com) {
            ++it;
            continue;
        }
        if (const Result<void> written = WriteComMapping(it->first, it->second); !written) {
            showMessage(toQString(txt::kComMapNotWritten) + QString::fromStdString(ComMapFilePath().string()) +
                        QStringLiteral("\n") + toQString(written.Message()));
            return false;
        }
        it = m_pendingMappings.erase(it);
        m_comMap = ReadComMap(); // the written choice now shows from the file
    }
    return true;
}

void CDlgCOMSET::RememberShown()
{
    // Once, as loaded: a field the user edited stays an edit (and is checked) however often
    // the page is shown again after a protocol change.
    for (std::size_t i = 0; i < m_numbers.size(); ++i)
        m_shownNumbers[i] = m_numbers[i]->text();
    for (std::size_t i = 0; i < m_checks.size(); ++i)
        m_shownChecks[i] = m_checks[i]->isChecked();
    for (std::size_t i = 0; i < m_hidden.size(); ++i)
        m_shownHidden[i] = m_hidden[i]->currentIndex();
}

settings_page::ComSetPage CDlgCOMSET::Page() const
{
    // Starting from m_page keeps whatever has no widget here, such as the project path and the
    // settings the other-settings dialogs changed.
    settings_page::ComSetPage page = m_page;
    for (std::size_t i = 0; i < 2; ++i) {
        settings_page::PortFields& p = page.ports[i];
        const PortControls& c = m_ports[i];
        p.com = c.com->currentData().toInt();
        // An empty or non-numeric baud text reads as 0.
        p.baud = c.baud->text().toInt();
        p.dataBits = c.dataBits->currentIndex();
        p.stopBits = c.stopBits->currentIndex();
        p.parity = c.parity->currentIndex();
        p.protocol = c.protocol->currentIndex();
        p.length = c.length->value();
        p.deviceAddress = c.address->value();
    }
    page.width = m_width->value();
    page.height = m_height->value();
    page.uploadMouseAndKeys = m_upload[0]->isChecked();
    page.uploadKeys = m_upload[1]->isChecked();
    page.uploadOnHmiChange = m_upload[2]->isChecked();
    const auto numbers = settings_page::PanelNumbers();
    for (std::size_t i = 0; i < m_numbers.size(); ++i)
        if (m_numbers[i]->text() != m_shownNumbers[i])
            page.Shared(numbers[i].setting) = NumberOf(m_numbers[i]);
    for (std::size_t i = 0; i < m_checks.size(); ++i)
        if (m_checks[i]->isChecked() != m_shownChecks[i])
            page.shared[kPanelChecks[i].offset] = m_checks[i]->isChecked() ? 1 : 0;
    for (std::size_t i = 0; i < m_hidden.size(); ++i)
        if (m_hidden[i]->currentIndex() != m_shownHidden[i])
            page.shared[kHiddenCombos[i].offset] = m_hidden[i]->currentIndex();
    return page;
}

void CDlgCOMSET::accept()
{
    std::array<int, 3> values{};
    std::array<bool, 3> changed{};
    for (std::size_t i = 0; i < m_numbers.size(); ++i) {
        values[i] = NumberOf(m_numbers[i]);
        changed[i] = m_numbers[i]->text() != m_shownNumbers[i];
    }
    // The panel fields are checked before the ports, so one refusal is shown at a time and the
    // dialog stays open on it.
    if (const auto refusal = settings_page::CheckPanelNumbers(values, changed)) {
        ShowFieldRefusal(*refusal, m_numbers[static_cast<std::size_t>(refusal->field)], showMessage);
        return;
    }
    if (const auto refusal = settings_page::CheckPortNumbers(Page())) {
        // The port field index packs port and field: with PortNumberCount 2, field 3 is port 1's
        // device address, which has no line edit, so the spin box is focused here instead.
        PortControls& c = m_ports[static_cast<std::size_t>(refusal->field / settings_page::PortNumberCount)];
        const bool baud = refusal->field % settings_page::PortNumberCount == settings_page::Baud;
        ShowFieldRefusal(*refusal, baud ? c.baud : nullptr, showMessage);
        if (!baud)
            c.address->setFocus();
        return;
    }
    // Only the range checks run here; the page's commit rules run after the sheet closes, in
    // OnProjectProperties.
    QDialog::accept();
}

void CDlgCOMSET::OnProtocolChanged(int index)
{
    // Same capture, change and show order as the other-settings button.
    m_page = Page();
    settings_page::OnProtocolChanged(m_page, index, m_firstFreeVarByte);
    ShowPage();
}

void CDlgCOMSET::OnConnect(int index)
{
    const auto i = static_cast<std::size_t>(index);
    if (m_connected[i]) {
        // The port counts as closed even without a disconnect callback.
        if (onDisconnect)
            onDisconnect(index);
        m_connected[i] = false;
    } else {
        if (!onConnect)
            return;
        // Only this COM's pending choice is written before opening, so the port resolves through
        // it; a failed write has already been shown and nothing is opened.
        if (!WritePendingMappings(Page().ports[i].com))
            return;
        // The port opens on the sheet's current line settings, not the stored ones.
        if (const Result<void> connected = onConnect(index, Page()); !connected) {
            QString text = toQString(txt::kNoSerialPort);
            if (!connected.Message().empty())
                text += QStringLiteral("\n") + toQString(connected.Message());
            showMessage(text);
            return;
        }
        m_connected[i] = true;
    }
    ShowConnected(index);
}

void CDlgCOMSET::ShowConnected(int index)
{
    const PortControls& c = m_ports[static_cast<std::size_t>(index)];
    const bool connected = m_connected[static_cast<std::size_t>(index)];
    c.connect->setText(connected ? kDisconnectText : kConnectText);
    // A linked port keeps the line it was opened on.
    for (QWidget* w : {static_cast<QWidget*>(c.com), static_cast<QWidget*>(c.baud), static_cast<QWidget*>(c.dataBits),
                       static_cast<QWidget*>(c.stopBits), static_cast<QWidget*>(c.parity)})
        w->setEnabled(!connected);
    ShowComDevices();
}

void CDlgCOMSET::ApplyView()
{
    // ViewOf reads m_page, not the widgets, so callers bring m_page up to date first; only the
    // idle fields follow the check box directly.
    const settings_page::PageView view = settings_page::ViewOf(m_page);
    for (std::size_t i = 0; i < 2; ++i) {
        const PortControls& c = m_ports[i];
        const settings_page::PortView& v = view.ports[i];
        c.lengthLabel->setVisible(v.lengthVisible);
        c.length->setVisible(v.lengthVisible);
        c.other->setVisible(v.lengthVisible);
        c.length->setEnabled(v.lengthEnabled);
        c.addressLabel->setVisible(v.deviceAddressVisible);
        c.address->setVisible(v.deviceAddressVisible);
    }
    for (QCheckBox* check : m_upload)
        check->setVisible(view.autoUploadVisible);
    const bool idle = m_checks[1]->isChecked();
    for (std::size_t i = 1; i < m_numbers.size(); ++i) {
        m_numbers[i]->setVisible(idle);
        m_numberLabels[i]->setVisible(idle);
    }
}

void OnProjectProperties(CEditorApp& app, QWidget* parent, VarManagerSetup setUpManager,
                         const std::function<CDrawDoc*()>& activeDocument)
{
    settings_page::ComSetPage page;
    CDrawDoc* doc = app.ProjectDoc();
    if (!doc || !settings_page::LoadFromProject(app, page))
        return;
    const int firstFree = settings_page::FirstFreeVarByte(app);
    // The connect buttons start from the document's open ports.
    CDlgCOMSET dlg(std::move(page), firstFree, {doc->IsSerialPortConnected(0), doc->IsSerialPortConnected(1)}, parent);
    dlg.onConnect = [doc](int port, const settings_page::ComSetPage& p) {
        return settings_page::ConnectPagePort(*doc, p, port);
    };
    dlg.onDisconnect = [doc](int port) { doc->DisconnectSerialPort(port); };
    // app, dlg and setUpManager are captured by reference; the callback runs only inside dlg.exec
    // below, while all three are alive.
    dlg.onOtherSettings = [&app, &dlg, doc, firstFree, &setUpManager](int port, settings_page::ComSetPage& p) {
        const int number = p.ports[static_cast<std::size_t>(port)].protocol;
        // A protocol that copies variables gets the copy dialog instead; its values reach the page
        // only on OK.
        if (protocol::PortRulesOf(number).copiesVariables) {
            CDlgHmiVarCopySet copy(settings_page::LoadCopy(p, firstFree), firstFree, &dlg);
            if (copy.exec() == QDialog::Accepted)
                settings_page::StoreCopy(p, port, copy.Values());
            return;
        }
        // The dialog is told the port as 1 or 2.
        CDlgOtherSet other(number, port + 1, settings_page::LoadOther(p, port), &dlg);
        // Advanced settings open the PLC map dialog over the other-settings dialog, with the
        // project folder and the same protocol.
        other.onAdvanced = [&app, &other, port, number, &setUpManager] {
            CDlgPlcMap map(&app, app.m_strProjectDir, port + 1, number, &other);
            map.setUpManager = setUpManager;
            map.exec();
        };
        if (other.exec() != QDialog::Accepted)
            return;
        // AcceptOther has stored the rest even when it returns the odd-start failure, so the
        // message only reports it.
        if (const Result<void> accepted = settings_page::AcceptOther(p, port, other.Values(), *doc); !accepted)
            dlg.showMessage(toQString(accepted.Message()));
    };
    // Cancel drops the page and any pending device choices with the dialog.
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The accept rules run on the closed sheet: a refusal says why and the command ends with
    // nothing stored.
    const Result<settings_page::CommitNotes> result = settings_page::ApplyToProject(
        app, dlg.Page(), [&dlg](const std::string& noteGbk) { dlg.showMessage(toQString(noteGbk)); },
        activeDocument ? activeDocument() : nullptr);
    if (!result) {
        dlg.showMessage(toQString(result.Message()));
        return;
    }
    // Only now: a device choice written before the accept rules outlived their refusal.
    (void)dlg.WritePendingMappings(); // a failure has been shown; the project is stored
}

} // namespace qv
