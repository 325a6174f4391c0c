/*
 * Builds page controls from model members and queues two closures per control: a check that
 * Validate runs in creation order, and a write-back that Apply runs. Each closure holds the
 * control and a reference to its member, so the model must outlive the binder's Apply. Text and
 * number edits snapshot the text they first show, and check boxes, combos and radios compare
 * against the member, so an untouched control writes nothing back. Colour, picture and font
 * bindings always write back. Messages go through the page seams, so tests can script them.
 */
#include "props/ui/page_binder.h"

#include "platform/picture/picture.h"
#include "platform/picture/surface_image.h"
#include "platform/qt/qtext.h"
#include "props/props_texts.h"
#include "props/ui/page_seams.h"
#include "platform/qt/qt_strings.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <memory>

#include <limits>

namespace qv {

// Parses as 64-bit so a number past 32 bits still reaches the range test instead of wrapping:
// "5000000000" with the default range shows the range prompt. A leading '+' is refused like
// non-numeric text. `value` is written only on success, and null skips it.
bool CheckUnsignedText(QWidget* parent, const QString& text, std::uint32_t low, std::uint32_t high, std::uint32_t* value)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    const qulonglong v = trimmed.toULongLong(&ok);
    if (!ok || trimmed.startsWith(u'+')) {
        ShowPageMessage(parent, toQString(props::text::kEnterPositiveInteger));
        return false;
    }
    if (v < low || v > high) {
        ShowRangePrompt(parent, low, high);
        return false;
    }
    if (value)
        *value = static_cast<std::uint32_t>(v);
    return true;
}

// An out-of-range number such as 3000000000 gets the same message as non-numeric text, not a range
// prompt.
bool CheckSignedText(QWidget* parent, const QString& text, std::int32_t* value)
{
    bool ok = false;
    const long long v = text.trimmed().toLongLong(&ok);
    if (!ok || v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
        ShowPageMessage(parent, toQString(props::text::kEnterInteger));
        return false;
    }
    if (value)
        *value = static_cast<std::int32_t>(v);
    return true;
}

void ShowChooseVariablePrompt(QWidget* parent, const QString& what)
{
    ShowPageMessage(parent, toQString(props::text::kChooseVariableBefore) + what + toQString(props::text::kChooseVariableAfter));
}

// Any nonzero member ticks the box. The write-back compares truthiness, so a stored 7 left ticked
// stays 7 rather than becoming 1.
QCheckBox* PageBinder::check(const QString& text, std::uint32_t& member)
{
    auto* box = new QCheckBox(text, m_page);
    box->setChecked(member != 0);
    m_apply.push_back([box, &member] {
        if (box->isChecked() != (member != 0))
            member = box->isChecked() ? 1 : 0;
    });
    return box;
}

QComboBox* PageBinder::combo(std::span<const char8_t* const> choices, std::uint32_t& member)
{
    auto* box = new QComboBox(m_page);
    for (const char8_t* choice : choices)
        box->addItem(QString::fromUtf8(choice));
    return bindIndex(box, member);
}

// A member at or past the item count selects none (-1). The write-back skips -1, so an out-of-list
// value survives until the user picks an item.
QComboBox* PageBinder::bindIndex(QComboBox* box, std::uint32_t& member)
{
    box->setCurrentIndex(member < static_cast<std::uint32_t>(box->count()) ? static_cast<int>(member) : -1);
    m_apply.push_back([box, &member] {
        if (box->currentIndex() >= 0 && static_cast<std::uint32_t>(box->currentIndex()) != member)
            member = static_cast<std::uint32_t>(box->currentIndex());
    });
    return box;
}

// Apply always writes the button's colour back. The button holds the member's stored value, extra
// bits included, until the dialog returns a different colour.
ColorButton* PageBinder::color(const QString& text, std::uint32_t& member)
{
    auto* button = new ColorButton(text, member, m_page);
    m_apply.push_back([button, &member] { member = button->color(); });
    return button;
}

// Both closures compare with `shown`, so an untouched edit skips the range check and keeps a
// stored value outside [low, high]. Apply reparses the trimmed text, relying on Validate having
// passed first.
QLineEdit* PageBinder::unsignedEdit(std::uint32_t& member, std::uint32_t low, std::uint32_t high)
{
    const QString shown = QString::number(member);
    auto* edit = new QLineEdit(shown, m_page);
    m_validate.push_back([this, edit, shown, low, high] {
        if (edit->text() == shown || CheckUnsignedText(m_page, edit->text(), low, high))
            return true;
        edit->setFocus();
        return false;
    });
    m_apply.push_back([edit, shown, &member] {
        if (edit->text() != shown)
            member = static_cast<std::uint32_t>(edit->text().trimmed().toULongLong());
    });
    return edit;
}

// Checks and writes back on every call, changed or not.
QLineEdit* PageBinder::checkedUnsignedEdit(std::uint32_t& member, std::uint32_t low, std::uint32_t high)
{
    auto* edit = new QLineEdit(QString::number(member), m_page);
    m_validate.push_back([this, edit, low, high] {
        if (CheckUnsignedText(m_page, edit->text(), low, high))
            return true;
        edit->setFocus();
        return false;
    });
    m_apply.push_back([edit, &member] { member = static_cast<std::uint32_t>(edit->text().trimmed().toULongLong()); });
    return edit;
}

// The member is shown and parsed as its int32 reading: 0xFFFFFFFF appears as "-1", and typing "-2"
// stores 0xFFFFFFFE.
QLineEdit* PageBinder::signedEdit(std::uint32_t& member)
{
    const QString shown = QString::number(static_cast<std::int32_t>(member));
    auto* edit = new QLineEdit(shown, m_page);
    m_validate.push_back([this, edit, shown] {
        if (edit->text() == shown || CheckSignedText(m_page, edit->text()))
            return true;
        edit->setFocus();
        return false;
    });
    m_apply.push_back([edit, shown, &member] {
        if (edit->text() != shown)
            member = static_cast<std::uint32_t>(static_cast<std::int32_t>(edit->text().trimmed().toLongLong()));
    });
    return edit;
}

// Radio i gets button id i, so checkedId maps straight back to the member. A member outside the
// choices checks no radio, checkedId stays -1, and the write-back leaves the member untouched.
QWidget* PageBinder::radios(const QString& caption, std::span<const char8_t* const> choices, std::uint32_t& member)
{
    auto* box = new QGroupBox(caption, m_page);
    auto* layout = new QHBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (std::size_t i = 0; i < choices.size(); ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(choices[i]), box);
        radio->setChecked(member == i);
        group->addButton(radio, static_cast<int>(i));
        layout->addWidget(radio);
    }
    m_apply.push_back([group, &member] {
        if (group->checkedId() >= 0 && static_cast<std::uint32_t>(group->checkedId()) != member)
            member = static_cast<std::uint32_t>(group->checkedId());
    });
    return box;
}

// `read` is the member function giving the edit's contents. A changed text that fromQString cannot
// convert is refused with the unsavable-characters message. In Apply, value_or keeps the old text
// if conversion fails.
template <class Edit>
Edit* PageBinder::bindText(TextSlot& slot, QString (Edit::*read)() const)
{
    const QString shown = toQString(slot.text);
    auto* edit = new Edit(shown, m_page);
    m_validate.push_back([this, edit, shown, read] {
        if ((edit->*read)() == shown || fromQString((edit->*read)()))
            return true;
        ShowPageMessage(m_page, toQString(props::text::kUnsavableCharacters));
        edit->setFocus();
        return false;
    });
    m_apply.push_back([edit, shown, read, &slot] {
        if ((edit->*read)() != shown)
            slot.text = fromQString((edit->*read)()).value_or(slot.text);
    });
    return edit;
}

QLineEdit* PageBinder::text(TextSlot& slot) { return bindText(slot, &QLineEdit::text); }

QComboBox* PageBinder::variable(const std::vector<std::string>& names, std::uint32_t& member)
{
    auto* box = new QComboBox(m_page);
    for (const std::string& name : names)
        box->addItem(toQString(name));
    return bindIndex(box, member);
}

// `wasOn` is the check's state at build time. Only a fresh tick (clear at open, then ticked)
// empties the combo, and Validate refuses only that case when nothing is chosen. A check already
// on at open is never questioned.
void PageBinder::requireWhenOn(QCheckBox* on, QComboBox* variable, const QString& what)
{
    const bool wasOn = on->isChecked();
    QObject::connect(on, &QCheckBox::toggled, variable, [variable, wasOn](bool checked) {
        if (checked && !wasOn)
            variable->setCurrentIndex(-1);
    });
    m_validate.push_back([this, on, variable, wasOn, what] {
        if (wasOn || !on->isChecked() || variable->currentIndex() >= 0)
            return true;
        ShowChooseVariablePrompt(m_page, what);
        variable->setFocus();
        return false;
    });
}

QPlainTextEdit* PageBinder::multiText(TextSlot& slot) { return bindText(slot, &QPlainTextEdit::toPlainText); }

namespace {


// A null label, an empty path or a failed load leaves nothing shown. copy() gives the pixmap its
// own pixels instead of sharing the local picture's surface.
void showPreview(QLabel* preview, const std::filesystem::path& path)
{
    if (!preview)
        return;
    const PicturePtr picture = path.empty() ? nullptr : loadPictureFile(path).ValueOr(nullptr);
    if (!picture) {
        preview->clear();
        return;
    }
    preview->setPixmap(QPixmap::fromImage(wrapSurface(picture->pixels).copy()));
}

} // namespace

// `chosen` is shared by the edit's textEdited handler, the button handler and the write-back, so
// the last of them to set it wins. The button's setText does not emit textEdited, so it stores the
// picked path itself.
QWidget* PageBinder::picture(PictureSlot& slot, const QString& buttonText, QLabel* preview)
{
    auto* row = new QWidget(m_page);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* edit = new QLineEdit(pathText(slot.path), row);
    edit->setPlaceholderText(toQString(slot.prompt));
    auto* button = new QPushButton(buttonText, row);
    layout->addWidget(edit);
    layout->addWidget(button);
    auto chosen = std::make_shared<std::filesystem::path>(slot.path);
    if (preview) {
        preview->setScaledContents(true);
        preview->setMinimumSize(48, 48);
    }
    // Each preview is painted by itself: one picture that does not open would otherwise leave
    // the pictures that do without their previews.
    showPreview(preview, slot.path);
    // A path typed into the edit is the choice as well; the preview waits for "路径".
    QObject::connect(edit, &QLineEdit::textEdited, row,
                     [chosen](const QString& text) { *chosen = std::filesystem::path(text.toStdU16String()); });
    QObject::connect(button, &QPushButton::clicked, row, [this, edit, chosen, preview] {
        // An empty result means the dialog was cancelled; the choice and preview stay as they
        // were.
        const QString file = PickOpenFile(m_page, PictureFileFilter());
        if (file.isEmpty())
            return;
        *chosen = std::filesystem::path(file.toStdU16String());
        edit->setText(file);
        showPreview(preview, *chosen);
    });
    m_apply.push_back([chosen, &slot] { slot.path = *chosen; });
    return row;
}

QPushButton* PageBinder::font(const QString& text, LogFont& member, std::uint32_t* color, ColorButton* swatch)
{
    auto* button = new QPushButton(text, m_page);
    // A working copy of the font and colour (0 without a colour pointer). The dialogs edit it in
    // place, and Apply copies it back every time.
    auto chosen = std::make_shared<std::pair<LogFont, std::uint32_t>>(member, color ? *color : 0);
    QObject::connect(button, &QPushButton::clicked, button, [this, chosen, color, swatch] {
        // A cancelled dialog leaves the choice as it was, which the swatch shows again.
        (void)PickFontAndColor(m_page, chosen->first, color ? &chosen->second : nullptr);
        if (swatch)
            swatch->setColor(chosen->second);
    });
    m_apply.push_back([chosen, &member, color] {
        member = chosen->first;
        if (color)
            *color = chosen->second;
    });
    return button;
}

// Stops at the first failing check, so the user sees one message and focus lands on the earliest
// offending control.
bool PageBinder::Validate() const
{
    for (const auto& v : m_validate)
        if (!v())
            return false;
    return true;
}

void PageBinder::Apply() const
{
    for (const auto& a : m_apply)
        a();
}

} // namespace qv
