#pragma once
// The mapping table of one serial port (CDlgPlcMap) and the editor of one row (CDlgPlcMapEdit).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QDialog>

#include "config/plcmap/plc_map_table.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QTableWidget;

namespace qv {

class CDlgHmiVarManager;
class CEditorApp;

// Readies a variable manager before it runs (binds its special-variables page, say).
using VarManagerSetup = std::function<void(CDlgHmiVarManager&)>;

// The text shown under the HMI address for a typed address (which variable holds it).
using PlcAddressHint = std::function<std::string(int address)>;

class CDlgPlcMapEdit : public QDialog {
public:
    // `hint` may be empty (no line under the address then).
    CDlgPlcMapEdit(int protocol, const plcmap::MappingEdit& edit, QWidget* parent = nullptr, PlcAddressHint hint = {});
    plcmap::MappingEdit Edit() const;

    QSpinBox* addressField() const { return m_address; }
    QLabel* addressHint() const { return m_addressHint; }

private:
    int m_protocol;
    PlcAddressHint m_hint;
    QLabel* m_addressHint;
    QComboBox* m_type;
    QLabel* m_stationLabel;
    QSpinBox* m_station;
    QSpinBox* m_number;
    QSpinBox* m_count;
    QSpinBox* m_address;
    QSpinBox* m_commDelay;
    QSpinBox* m_screen;
    QSpinBox* m_timeout;
    QSpinBox* m_ackDelay;
    QCheckBox* m_writeOnly;
};

// Asks the row editor for a row; the tests replace it.
using PlcMapEditPrompt = std::function<std::optional<plcmap::MappingEdit>(int protocol, const plcmap::MappingEdit&)>;
using PlcMapPasswordPrompt = std::function<std::optional<std::string>()>;

class CDlgPlcMap : public QDialog {
public:
    // `app` may be null (no "HMI变量" button then).
    CDlgPlcMap(CEditorApp* app, std::filesystem::path projectDir, int port, int protocol, QWidget* parent = nullptr);

    void SetPrompts(PlcMapEditPrompt edit, PlcMapPasswordPrompt password);
    // Applied to the manager "HMI变量" opens, as to the one the main window's command opens.
    VarManagerSetup setUpManager;

    void LoadMappingTable();
    void AddMapping();
    void ModifyMapping();
    void DeleteMapping();
    void ClearMappings();
    void MoveMappingUp();
    void MoveMappingDown();

    QTableWidget* list() const { return m_list; }
    const plcmap::PlcMapTable& table() const { return m_table; }
    // The row editor's address hint over the project's variables as they are now; empty
    // without a project.
    PlcAddressHint AddressHint() const;

private:
    void Refill();
    void Report(const Result<void>& step);
    void SyncSelection();

    CEditorApp* m_app;
    plcmap::PlcMapTable m_table;
    QTableWidget* m_list;
    PlcMapEditPrompt m_editPrompt;
    PlcMapPasswordPrompt m_passwordPrompt;
};

} // namespace qv
