#pragma once
// The project-properties sheet "工程属性" with its settings page (CDlgCOMSET): the two serial
// ports, their protocols, their online connection and the project's panel options, over the
// headless page model. OK checks the page with the sheet still open.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QDialog>

#include "config/settings/com_set_page.h"
#include "platform/serial/com_resolver.h"
#include "config/ui/plc_map_dlg.h"
#include "platform/report/result.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace qv {

class CDrawDoc;
class CEditorApp;

class CDlgCOMSET : public QDialog {
public:
    // `firstFreeVarByte`: the default copy length of the copy protocol; `connected`: which of
    // the project document's ports are linked now.
    CDlgCOMSET(settings_page::ComSetPage page, int firstFreeVarByte, std::array<bool, 2> connected = {},
               QWidget* parent = nullptr);

    // The page as the controls hold it; fields the user left alone keep their stored values.
    settings_page::ComSetPage Page() const;
    void accept() override;

    // The other-settings button of a port (index 0 or 1); by default nothing.
    std::function<void(int port, settings_page::ComSetPage& page)> onOtherSettings;
    // The connect button: open the port (a failure saying why, UTF-8) or close it.
    std::function<Result<void>(int port, const settings_page::ComSetPage& page)> onConnect;
    std::function<void(int port)> onDisconnect;
    // Refusals and the port messages; by default a warning box.
    std::function<void(const QString&)> showMessage;

    void OnPort1ProtocolChanged() { OnProtocolChanged(0); }
    void OnPort2ProtocolChanged() { OnProtocolChanged(1); }
    void OnPort1Connect() { OnConnect(0); }
    void OnPort2Connect() { OnConnect(1); }

    // The serial devices offered beside each COM combo; by default those present on the
    // machine. Call RefreshDevices after changing it.
    std::function<std::vector<std::string>()> listDevices;
    void RefreshDevices();
    // The device choices not yet written to the user's mapping file (COM number -> device);
    // written once the accepted sheet is stored, and before a port connects.
    const std::map<int, std::string>& PendingMappings() const { return m_pendingMappings; }
    // Writes the pending choice for `com` (all when 0); false after a message saying why.
    [[nodiscard]] bool WritePendingMappings(int com = 0);

    struct PortControls {
        QComboBox* com;       // "COM<n>（<device>）", the number as item data
        QComboBox* device;    // the device the chosen COM number opens
        QLineEdit* baud;
        QComboBox* dataBits;
        QComboBox* stopBits;
        QComboBox* parity;
        QComboBox* protocol;
        QLabel* lengthLabel;
        QSpinBox* length;
        QLabel* addressLabel;
        QSpinBox* address;
        QPushButton* other;
        QPushButton* connect;
    };
    const PortControls& port(int i) const { return m_ports[static_cast<std::size_t>(i)]; }
    QSpinBox* widthSpin() const { return m_width; }
    QSpinBox* heightSpin() const { return m_height; }
    // "工程密码:", "时间（秒）：", "画面号：" in the order of settings_page::PanelNumbers().
    QLineEdit* panelNumber(int i) const { return m_numbers[static_cast<std::size_t>(i)]; }
    QCheckBox* calibrationCheck() const { return m_checks[0]; }
    QCheckBox* idleReturnCheck() const { return m_checks[1]; }
    QComboBox* hiddenCombo(int i) const { return m_hidden[static_cast<std::size_t>(i)]; }

private:
    void OnProtocolChanged(int index);
    void OnConnect(int index);
    void ShowPage();
    void RememberShown();
    void ApplyView();
    void ShowConnected(int index);
    void OnDeviceChosen(int index);
    void ShowComDevices();

    settings_page::ComSetPage m_page;
    int m_firstFreeVarByte;
    std::array<bool, 2> m_connected;
    std::array<PortControls, 2> m_ports{};
    QSpinBox* m_width;
    QSpinBox* m_height;
    std::array<QCheckBox*, 3> m_upload{};
    std::array<QLineEdit*, 3> m_numbers{};
    std::array<QLabel*, 3> m_numberLabels{};
    std::array<QCheckBox*, 2> m_checks{};
    std::array<QComboBox*, 4> m_hidden{};
    // What the panel fields showed when the sheet opened, so only edits go back.
    std::array<QString, 3> m_shownNumbers;
    std::array<bool, 2> m_shownChecks{};
    std::array<int, 4> m_shownHidden{};
    std::map<int, std::string> m_pendingMappings;
    std::vector<std::string> m_presentDevices;
    // The COM map as read when the sheet was shown (again after a choice was written): the
    // entries are looked up in it, not in the file once each.
    ComMap m_comMap;
};

// "工程属性": runs the sheet over the open project and stores it when accepted. Nothing
// happens without a project. `setUpManager` readies the variable manager that a port's PLC
// map opens; `activeDocument` names the document whose views repaint after the save.
void OnProjectProperties(CEditorApp& app, QWidget* parent, VarManagerSetup setUpManager = {},
                         const std::function<CDrawDoc*()>& activeDocument = {});

} // namespace qv
