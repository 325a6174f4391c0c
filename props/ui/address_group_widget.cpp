/*
 * Edits a working copy, m_work, of one AddressGroup. The model is written only by Apply. Every
 * user change goes through userChanged, which checks the typed numbers while the group is shown
 * and in use. refresh then parses the edits into m_work, asks FillGroup for the combos' lists,
 * selections and enabled states, and sets what is visible. startUnbound stores a snapshot that
 * setActive(false) restores.
 */
#include "props/ui/address_group_widget.h"

#include "platform/qt/qtext.h"
#include "platform/widgets/combo_popups.h"
#include "platform/widgets/keep_place.h"
#include "props/ui/page_binder.h"
#include "props/ui/page_seams.h"
#include "props/ui/page_builder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <tuple>

namespace qv {
namespace {


// Signals are blocked, so refilling and reselecting never reach the index handlers. A selection of
// -1 leaves the combo with no current item.
void fillCombo(QComboBox* combo, const std::vector<std::string>& items, int selection)
{
    const QSignalBlocker block(combo);
    combo->clear();
    for (const std::string& item : items)
        combo->addItem(toQString(item));
    combo->setCurrentIndex(selection);
}

// Surrounding spaces are trimmed. On text that does not parse, `out` keeps its old value; an empty
// station edit, for example, leaves state.station unchanged.
bool parseUnsigned(const QLineEdit* edit, std::uint32_t& out)
{
    bool ok = false;
    const qulonglong v = edit->text().trimmed().toULongLong(&ok);
    if (ok && v <= 0xFFFFFFFFull)
        out = static_cast<std::uint32_t>(v);
    return ok;
}

} // namespace

AddressGroupWidget::AddressGroupWidget(AddressGroup& model, const SheetSources& sources, const GroupTexts& texts,
                                       QWidget* parent)
    : QGroupBox(u8text(texts.caption), parent), m_model(model), m_work(model), m_sources(sources),
      m_target(new QComboBox(this)), m_stationLabel(new QLabel(u8text(u8"站号:"), this)),
      m_station(new QLineEdit(QString::number(model.state.station), this)),
      m_typeLabel(new QLabel(u8text(u8"地址:"), this)), m_elementType(new QComboBox(this)),
      m_number(new QLineEdit(QString::number(model.state.elementNumber), this)),
      m_allowOther(new QCheckBox(u8text(u8"允许连接至其它HMI变量"), this)),
      m_variableLabel(new QLabel(u8text(u8"地址:"), this)), m_variable(new QComboBox(this)),
      m_targetLabel(new QLabel(u8text(u8"连接目标:"), this)), m_plcFrame(new QGroupBox(u8text(u8"PLC "), this)),
      m_varFrame(new QGroupBox(u8text(u8"HMI变量 "), this))
{
    auto* grid = new QGridLayout(this);
    int row = 0;
    // Without a use text, m_use stays null, and checking and refresh treat the group as always in
    // use.
    if (texts.use) {
        m_use = new QCheckBox(u8text(texts.use), this);
        m_use->setChecked(model.use != 0);
        grid->addWidget(m_use, row++, 0, 1, 2);
        connect(m_use, &QCheckBox::toggled, this, [this](bool on) {
            // The flag is written only when its truth changes, so a stored non-zero value other
            // than 1 survives.
            if (on != (m_work.use != 0))
                m_work.use = on ? 1 : 0;
            userChanged();
        });
    }
    grid->addWidget(m_targetLabel, row, 0);
    grid->addWidget(m_target, row++, 1);
    auto* plc = new QGridLayout(m_plcFrame);
    plc->addWidget(m_stationLabel, 0, 0);
    plc->addWidget(m_station, 0, 1);
    plc->addWidget(m_typeLabel, 1, 0);
    plc->addWidget(m_elementType, 1, 1);
    plc->addWidget(m_number, 1, 2);
    plc->addWidget(m_allowOther, 2, 0, 1, 3);
    grid->addWidget(m_plcFrame, row++, 0, 1, 2);
    auto* var = new QGridLayout(m_varFrame);
    var->addWidget(m_variableLabel, 0, 0);
    var->addWidget(m_variable, 0, 1);
    // Without a bit edit, m_bit and m_bitLabel stay null, and CheckNumbers and refresh skip them.
    if (texts.bitEdit) {
        m_bitLabel = new QLabel(u8text(u8"位:"), m_varFrame);
        m_bit = new QLineEdit(QString::number(model.state.bit), m_varFrame);
        var->addWidget(m_bitLabel, 1, 0);
        var->addWidget(m_bit, 1, 1);
        connect(m_bit, &QLineEdit::textChanged, this, [this] { userChanged(); });
    }
    grid->addWidget(m_varFrame, row++, 0, 1, 2);
    // This is set before the toggled connection below exists, so loading the model fires no
    // userChanged.
    m_allowOther->setChecked(model.state.allowOther != 0);
    // What the group hides keeps its place: switching the target, the use check or the
    // different-write flag moves nothing on the page under the pointer.
    KeepPlaceWhenHidden({m_targetLabel, m_target, m_plcFrame, m_varFrame, m_stationLabel, m_station, m_typeLabel,
                         m_elementType, m_number, m_allowOther, m_variableLabel, m_variable, m_bitLabel, m_bit});
    for (QComboBox* combo : {m_target, m_elementType, m_variable})
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Wide enough, once, for everything the group can show: a choice never cuts its text
    // ("功能码:0x", "m_Progre") nor moves the page.
    const LinkFillContext context = m_sources.linkContext();
    auto shownTexts = [](const auto& gbk) {
        QStringList list;
        for (const std::string& t : gbk)
            list << toQString(t);
        return list;
    };
    m_target->setMinimumWidth(ComboWidthShowing(*m_target, shownTexts(LinkTargetsOf(context.protocol1, context.protocol2))));
    // The width covers every element type for this group's bit or word and read or write kind, not
    // only the current target's types.
    m_elementType->setMinimumWidth(
        ComboWidthShowing(*m_elementType, shownTexts(AllElementTypesOf(model.link == LinkKind::Bit, model.isWrite, context))));
    QStringList names = shownTexts(context.varNames);
    names << QStringLiteral("m_PlcCom1SlaveAdr255InW65535"); // the longest hidden variable's name
    m_variable->setMinimumWidth(ComboWidthShowing(*m_variable, names));

    connect(m_target, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_updating || i < 0)
            return;
        // A link switched to another PLC starts at the station the port's settings hold,
        // never at 0, the Modbus broadcast that no slave answers.
        if (i != m_work.state.linkTarget)
            if (const auto station = StartStationOf(m_sources.linkContext(), i)) {
                // The station is replaced quietly; the single userChanged below takes it in with
                // the new target.
                const QSignalBlocker quiet(m_station);
                m_station->setText(QString::number(*station));
            }
        m_work.state.linkTarget = i;
        userChanged();
    });
    connect(m_elementType, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_updating || i < 0)
            return;
        m_work.state.elementType = i;
        userChanged();
    });
    connect(m_variable, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_updating)
            return;
        // Only a list of the project's variables chooses one; the hidden name is no choice.
        if (m_work.state.linkTarget == 0 || m_work.state.allowOther != 0)
            m_work.state.varIndex = i;
        userChanged();
    });
    connect(m_allowOther, &QCheckBox::toggled, this, [this](bool on) {
        if (on != (m_work.state.allowOther != 0))
            m_work.state.allowOther = on ? 1 : 0;
        userChanged();
    });
    for (QLineEdit* edit : {m_station, m_number})
        connect(edit, &QLineEdit::textChanged, this, [this] { userChanged(); });
    refresh();
}

// Refusing a number only prompts and emits changed. m_work keeps its last accepted numbers until a
// change passes the check.
void AddressGroupWidget::userChanged()
{
    if (m_updating)
        return;
    m_touched = true;
    // Every change takes the group's numbers in: one the field cannot hold is prompted at
    // once, and the group is refreshed again only when they all hold.
    if (checking() && !CheckNumbers()) {
        emit changed();
        return;
    }
    refresh();
    emit changed();
}

bool AddressGroupWidget::checking() const { return m_active && (!m_use || m_work.use != 0); }

bool AddressGroupWidget::CheckNumbers()
{
    // The station and number are checked only for a PLC target (linkTarget not 0), and the bit
    // only while its edit is enabled. The first field refused gets the focus.
    struct Field {
        QLineEdit* edit;
        std::uint32_t high;
        bool checked;
    } const fields[] = {
        {m_station, kMaxStation, m_work.state.linkTarget != 0},
        {m_number, kMaxElementNumber, m_work.state.linkTarget != 0},
        {m_bit, kMaxBit, m_bit && m_bit->isEnabled()},
    };
    for (const Field& f : fields) {
        if (!f.edit || !f.checked || CheckUnsignedText(this, f.edit->text(), 0, f.high))
            continue;
        f.edit->setFocus();
        return false;
    }
    return true;
}

void AddressGroupWidget::setActive(bool active)
{
    m_active = active;
    // Deactivating after startUnbound restores the working copy and the touched flag from before,
    // so the hidden write group is applied as if never switched on.
    if (!active && m_beforeUnbound) {
        std::tie(m_work, m_touched) = *m_beforeUnbound;
        m_beforeUnbound.reset();
    }
    refresh();
}

void AddressGroupWidget::startUnbound()
{
    // Only the first call stores the snapshot, so repeated calls keep the state from before the
    // first one.
    if (!m_beforeUnbound)
        m_beforeUnbound.emplace(m_work, m_touched);
    // Here -1 means no variable, so the table's first entry is never taken by default.
    m_work.state.varIndex = -1;
    userChanged();
}

void AddressGroupWidget::refresh()
{
    // m_updating stays set through refresh. The setText calls on m_number and m_bit, whose signals
    // are not blocked, then return at once from userChanged.
    m_updating = true;
    LinkGroupState& s = m_work.state;
    parseUnsigned(m_station, s.station);
    parseUnsigned(m_number, s.elementNumber);
    if (m_bit)
        parseUnsigned(m_bit, s.bit);

    const LinkFill fill = FillGroup(m_work, m_sources.linkContext());
    // A refused number, stored or typed, is told and goes back to the block as 0.
    if (!fill.refusal.empty()) {
        ShowPageMessage(this, toQString(fill.refusal));
        m_number->setText(QStringLiteral("0"));
        m_touched = true;
    }
    fillCombo(m_target, fill.targets, fill.targetSelection);
    fillCombo(m_elementType, fill.elementTypes, fill.elementTypeSelection);
    fillCombo(m_variable, fill.variables, fill.variableSelection);
    m_variable->setEnabled(fill.variableEnabled);

    // This is the same condition as checking, so only visible groups in use are checked.
    const bool shown = m_active && (!m_use || m_work.use != 0);
    const bool plc = shown && s.linkTarget != 0;
    // The two frames go with the group; the PLC frame stays, empty, for the HMI target.
    for (QWidget* w : std::initializer_list<QWidget*>{m_targetLabel, m_target, m_plcFrame, m_varFrame, m_variableLabel,
                                                      m_variable})
        w->setVisible(shown);
    for (QWidget* w : std::initializer_list<QWidget*>{m_stationLabel, m_station, m_typeLabel, m_elementType, m_number,
                                                      m_allowOther})
        w->setVisible(plc);
    if (m_bit) {
        m_bitLabel->setVisible(shown);
        m_bit->setVisible(shown);
        if (fill.bitDerived)
            m_bit->setText(QString::number(s.bit));
        // The bit is editable for an HMI variable target, or for a PLC target when FillGroup
        // reports a bit inside a word.
        m_bit->setEnabled(s.linkTarget == 0 || fill.bitInWord);
    }
    m_updating = false;
}

bool AddressGroupWidget::Validate()
{
    // An untouched group, or one hidden or not in use, passes without any check.
    if (!m_touched || !checking())
        return true;
    // A group switched on by the user and linked to an HMI variable must have one chosen before
    // OK.
    if (m_beforeUnbound && m_work.state.linkTarget == 0 && m_work.state.varIndex < 0) {
        ShowChooseVariablePrompt(this, title());
        m_variable->setFocus();
        return false;
    }
    return CheckNumbers();
}

void AddressGroupWidget::Apply()
{
    if (!m_touched)
        return;
    // The whole working copy replaces the model, and `changed` marks the group for the sheet's
    // commit.
    m_model = m_work;
    m_model.changed = true;
}

} // namespace qv
