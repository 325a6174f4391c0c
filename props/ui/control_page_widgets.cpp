/*
 * Lays out the property-sheet pages of the switch, radio, number, indicator and button basic
 * controls and of their appearance pages, plus the fill-style and picture-font dialogs those pages
 * open. Each FillPage overload takes widgets from the page's PageBinder, names them, arranges them
 * in the page's box layout and ties them to members of the page struct. Values that need a
 * conversion or a dialog are held in shared_ptr copies captured by signal lambdas, and callbacks
 * registered with onApply write them into the struct. Dependent groups are shown or hidden by a
 * refresh lambda that runs once while the page is built and again on each relevant signal.
 * CDlgPicFont works on its own copy of the paths, which the number page takes only after the
 * dialog is accepted.
 */
#include "props/ui/control_page_widgets.h"

#include "model/paint/gradient.h"
#include "platform/picture/picture.h"
#include "platform/picture/surface_image.h"
#include "platform/qt/file_filters.h"
#include "platform/qt/qtext.h"
#include "platform/widgets/keep_place.h"
#include "props/control_sheets.h"
#include "props/props_texts.h"
#include "props/ui/page_seams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {
namespace {

// ---- the two-group basic-control pages -------------------------------------------------

// Read group, "允许写入地址和读取地址不一样", write group (shown only with the flag set).
void addReadWriteGroups(ControlPageWidget& page, QBoxLayout* box, AddressGroup& read, AddressGroup& write,
                        std::uint32_t& differentWrite, const SheetSources& sources, bool bits)
{
    // The read group comes first and the write group last, with the checkbox between them; `bits`
    // goes to both groups and, among fillTwoGroupPage's callers, is true only for the switch page.
    box->addWidget(page.addGroup(read, sources, {u8"读取地址", nullptr, bits}, "read"));
    QCheckBox* different = named(page.binder().check(u8text(u8"允许写入地址和读取地址不一样"), differentWrite), "differentWrite");
    box->addWidget(different);
    AddressGroupWidget* writeGroup = page.addGroup(write, sources, {u8"写入地址", nullptr, bits}, "write");
    box->addWidget(writeGroup);
    // The write group starts active exactly when the stored differentWrite flag checks the box, so
    // a page opened with the flag set keeps its saved write address.
    writeGroup->setActive(different->isChecked());
    // wasOn is the box's state when the page was built and never changes. On a page opened
    // unchecked, every switch to on calls startUnbound. A page opened checked never calls it, so
    // its stored write variable is kept.
    QObject::connect(different, &QCheckBox::toggled, writeGroup, [writeGroup, wasOn = different->isChecked()](bool on) {
        writeGroup->setActive(on);
        // The never-chosen write variable is row 0, the screen number: writes would switch screens.
        if (on && !wasOn)
            writeGroup->startUnbound();
    });
}

// A combo over kPasswordLevels bound to the given member and object-named "password", so every
// page's password combo is found by the same name.
QComboBox* passwordCombo(ControlPageWidget& page, std::uint32_t& member)
{
    return named(page.binder().combo(kPasswordLevels, member), "password");
}

// A basic-control page with a password combo, a read group and a write group; `extra`
// adds the page's own controls before the password.
using ExtraControls = std::function<void(ControlPageWidget&, QBoxLayout*, QFormLayout*)>;

// Page must have password, read, write and differentWrite members. `extra` runs before the
// password row is added and before the form joins the box. Widgets it puts straight into the box
// therefore sit above the form, and rows it adds to the form sit above the password.
template <class Page>
void fillTwoGroupPage(ControlPageWidget& page, Page& p, const SheetSources& sources, bool bits,
                      const char8_t* passwordLabel, const ExtraControls& extra = {})
{
    QVBoxLayout* box = page.box();
    auto* form = new QFormLayout;
    // An empty std::function, as the number page passes, adds nothing.
    if (extra)
        extra(page, box, form);
    addRow(form, passwordLabel, passwordCombo(page, p.password));
    box->addLayout(form);
    addReadWriteGroups(page, box, p.read, p.write, p.differentWrite, sources, bits);
}

} // namespace

// The switch's function radios go straight into the box, above the password form, and both address
// groups get the bits flag.
void FillPage(ControlPageWidget* self, SwitchControlPage& p, const SheetSources& sources)
{
    fillTwoGroupPage(*self, p, sources, true, u8"保护级别:", [&p](ControlPageWidget& page, QBoxLayout* box, QFormLayout*) {
        box->addWidget(named(page.binder().radios(u8text(u8"功能"), kSwitchFunctions, p.function), "function"));
    });
}

// The checked-value edit is a form row, so it shows above the password combo.
void FillPage(ControlPageWidget* self, RadioControlPage& p, const SheetSources& sources)
{
    fillTwoGroupPage(*self, p, sources, false, u8"口令保护:", [&p](ControlPageWidget& page, QBoxLayout*, QFormLayout* form) {
        // Only a whole number is taken: the block keeps the decimal value, and "1.5" or "abc"
        // would otherwise be stored silently as 1 or 0.
        addRow(form, u8"选中时值:", named(page.binder().signedEdit(p.value), "value"));
    });
}

// No extra controls: the form holds only the password row.
void FillPage(ControlPageWidget* self, NumberControlPage& p, const SheetSources& sources)
{
    fillTwoGroupPage(*self, p, sources, false, u8"口令保护:");
}

// Only a read address, with the bits flag; the stretch keeps the group at the top of the page.
void FillPage(ControlPageWidget* self, IndicatorControlPage& p, const SheetSources& sources)
{
    self->box()->addWidget(self->addGroup(p.read, sources, {u8"读取地址", nullptr, true}, "read"));
    self->box()->addStretch();
}

// ---- button basic control --------------------------------------------------------------

namespace {

// One mouse event's row: the pointers to member let one loop bind each event's checkbox to its
// flag and its edit to its value.
struct ButtonEventRow {
    const char8_t* text;
    std::uint32_t ButtonControlPage::*flag;
    std::uint32_t ButtonControlPage::*value;
    const char* name;
};

// Rows appear in this order. name gives the checkbox's object name and, with "Value" appended, the
// edit's, as in "press" and "pressValue".
constexpr ButtonEventRow kButtonEvents[] = {
    {u8"鼠标按下时目标数:", &ButtonControlPage::pressFlag, &ButtonControlPage::pressValue, "press"},
    {u8"鼠标弹起时目标数:", &ButtonControlPage::releaseFlag, &ButtonControlPage::releaseValue, "release"},
    {u8"鼠标进入时目标数:", &ButtonControlPage::enterFlag, &ButtonControlPage::enterValue, "enter"},
    {u8"鼠标离开时目标数:", &ButtonControlPage::leaveFlag, &ButtonControlPage::leaveValue, "leave"},
};

// Refused above 255: the block holds one byte, and 300 kept as its low byte would silently
// be the value 44.
constexpr std::uint32_t kMaxEventValue = 255;

} // namespace

// The action combo is filled by hand rather than bound. Its text is kept in a shared string,
// decides which groups show, and reaches p.action.text only through the onApply callback.
void FillPage(ControlPageWidget* self, ButtonControlPage& p, const SheetSources& sources)
{
    PageBinder& b = self->binder();
    QVBoxLayout* box = self->box();
    auto* form = new QFormLayout;
    auto* action = named(new QComboBox(self), "action");
    int selected = -1;
    // Finds the stored action's index by exact text. If the list held the text twice, the later
    // index wins, because selected is overwritten on each match.
    for (std::size_t i = 0; i < p.actions.size(); ++i) {
        action->addItem(toQString(p.actions[i]));
        if (p.actions[i] == p.action.text)
            selected = static_cast<int>(i);
    }
    // A stored action no longer listed (a deleted screen, the user code) stays selected as
    // nothing and is kept.
    action->setCurrentIndex(selected);
    addRow(form, u8"功能定义:", action);
    addRow(form, u8"口令保护:", passwordCombo(*self, p.password));
    box->addLayout(form);

    auto* operation = new QGroupBox(self);
    auto* opBox = new QVBoxLayout(operation);
    auto* opForm = new QFormLayout;
    addRow(opForm, u8"操作类型:", named(b.combo(kButtonOperations, p.operation), "operation"));
    opBox->addLayout(opForm);
    for (const ButtonEventRow& e : kButtonEvents) {
        auto* row = new QHBoxLayout;
        row->addWidget(named(b.check(u8text(e.text), p.*e.flag), e.name));
        // The value edit accepts 0 to kMaxEventValue; the object name is built as a temporary
        // std::string whose c_str lasts for the whole call.
        row->addWidget(named(b.unsignedEdit(p.*e.value, 0, kMaxEventValue), (std::string(e.name) + "Value").c_str()));
        opBox->addLayout(row);
    }
    // The operated address group sits inside the operation box, so it shows with that box and is
    // active only while the operate-variable action is chosen.
    AddressGroupWidget* operated = self->addGroup(p.operated, sources, {u8"操作地址"}, "operated");
    opBox->addWidget(operated);
    box->addWidget(operation);
    box->addWidget(named(b.check(u8text(u8"设置为双击型按钮"), p.doubleClick), "doubleClick"));
    box->addWidget(named(b.check(u8text(u8"鼠标停留在上面时显示手状鼠标"), p.handCursor), "handCursor"));

    auto* hex = new QGroupBox(u8text(u8"51单片机HEX文件"), self);
    auto* hexRow = new QHBoxLayout(hex);
    auto* file = named(b.text(p.userCodeFile), "userCodeFile");
    auto* choose = named(new QPushButton(u8text(u8"选择..."), hex), "chooseUserCode");
    hexRow->addWidget(file);
    hexRow->addWidget(choose);
    box->addWidget(hex);
    box->addStretch();

    // Both groups are passed to KeepPlaceWhenHidden before showForAction first hides them.
    KeepPlaceWhenHidden({operation, hex});
    // Starts as the stored text. When the stored action is not listed and the combo stays at -1,
    // applying writes back the same text.
    auto chosenAction = std::make_shared<std::string>(p.action.text);
    auto showForAction = [operation, hex, operated, chosenAction] {
        const bool operate = *chosenAction == kOperateVariableAction;
        operation->setVisible(operate);
        operated->setActive(operate);
        hex->setVisible(*chosenAction == kUserCodeAction);
    };
    // An index of -1 or past the list leaves chosenAction as it was, yet the groups are still
    // refreshed.
    QObject::connect(action, &QComboBox::currentIndexChanged, self, [&p, chosenAction, showForAction](int i) {
        if (i >= 0 && static_cast<std::size_t>(i) < p.actions.size())
            *chosenAction = p.actions[static_cast<std::size_t>(i)];
        showForAction();
    });
    // Copied so the click lambda holds its own path rather than a reference into sources.
    const std::filesystem::path projectDir = sources.projectDir;
    QObject::connect(choose, &QPushButton::clicked, self, [self, file, projectDir] {
        const QString path = PickOpenFile(self, file_filter::Text(file_filter::kUserCode), QStringLiteral("HEX"));
        // An empty path means the file dialog was cancelled; the field keeps its text.
        if (path.isEmpty())
            return;
        const std::optional<std::string> stored = UserCodeStoredName(projectDir, std::filesystem::path(path.toStdU16String()));
        // With no stored name, the message places the project directory between two text pieces
        // and the field is left unchanged.
        if (!stored) {
            ShowPageMessage(self, toQString(props::text::kUserCodeOutsideBefore) +
                                      QString::fromStdU16String(projectDir.u16string()) +
                                      toQString(props::text::kUserCodeOutsideAfter));
            return;
        }
        // Only the edit's text is set here; this is the edit that b.text made for p.userCodeFile.
        file->setText(toQString(*stored));
    });
    // Run once so the initial action's groups are shown or hidden before any index change.
    showForAction();
    self->onApply([&p, chosenAction] { p.action.text = *chosenAction; });
}

// ---- appearance pages ------------------------------------------------------------------

namespace {

// A bare framed label; pictureLookGroup hands it to the binder's picture row as its preview.
QLabel* previewLabel(QWidget* parent, const char* name)
{
    auto* label = named(new QLabel(parent), name);
    label->setFrameShape(QFrame::Box);
    return label;
}

struct SwitchStateTexts {
    const char8_t* caption;
    const char* suffix;
};
// Index 0 is the on state and 1 the off state, matching the order of each page's per-state arrays.
// The suffix gives object names such as "pictureOn".
constexpr SwitchStateTexts kSwitchStates[] = {{u8"打开时外观", "On"}, {u8"关闭时外观", "Off"}};

std::string nameOf(const char* stem, const char* suffix) { return std::string(stem) + suffix; }

// A state's look: its picture with a preview, transparency and transparent colour, in a group
// of its own; the caller adds the rest to the returned form.
QFormLayout* pictureLookGroup(ControlPageWidget* self, const char8_t* caption, const char* suffix, PictureSlot& picture,
                              std::uint32_t& transparent, std::uint32_t& transparentColor)
{
    PageBinder& b = self->binder();
    auto* group = new QGroupBox(u8text(caption), self);
    auto* form = new QFormLayout(group);
    // The preview is made before the picture row because b.picture takes it. It is added last, so
    // it sits under the colour rows.
    QLabel* preview = previewLabel(group, nameOf("preview", suffix).c_str());
    form->addRow(named(b.picture(picture, u8text(u8"路径"), preview), nameOf("picture", suffix).c_str()));
    form->addRow(named(b.check(u8text(u8"透明"), transparent), nameOf("transparent", suffix).c_str()));
    form->addRow(named(b.color(u8text(u8"透明色"), transparentColor), nameOf("transparentColor", suffix).c_str()));
    form->addRow(preview);
    // Each call appends its group to the page box, so groups stack in call order, and rows the
    // caller adds to the returned form land inside that group.
    self->box()->addWidget(group);
    return form;
}

// Indexed by a button state's position in p.states, alongside kButtonStates and p.pictures, so
// p.states may hold at most these three states.
constexpr const char* kButtonStateSuffixes[] = {"Normal", "Over", "Pressed"};

constexpr const char8_t* kAlignments[] = {u8"居左", u8"居中", u8"居右"};
constexpr const char8_t* kLeadingFills[] = {u8"普通", u8"零领头", u8"空格领头"};
// The index in kNumberBorderTypes that the number page never keeps: choosing it resets the combo.
constexpr int kNoBorderChoice = 2;

} // namespace

void FillPage(ControlPageWidget* self, SwitchShapePage& p, const SheetSources&)
{
    PageBinder& b = self->binder();
    // Pointers to the On and Off members let the two-pass loop bind state i's fields by index.
    std::uint32_t* transparent[] = {&p.transparentOn, &p.transparentOff};
    std::uint32_t* transparentColor[] = {&p.transparentColorOn, &p.transparentColorOff};
    std::uint32_t* textColor[] = {&p.textColorOn, &p.textColorOff};
    for (std::size_t i = 0; i < 2; ++i) {
        const char* s = kSwitchStates[i].suffix;
        QFormLayout* form = pictureLookGroup(self, kSwitchStates[i].caption, s, p.pictures[i], *transparent[i],
                                             *transparentColor[i]);
        addRow(form, u8"文字:", named(b.text(p.texts[i]), nameOf("text", s).c_str()));
        form->addRow(named(b.color(u8text(u8"文字颜色"), *textColor[i]), nameOf("textColor", s).c_str()));
    }
    // One font serves both states and is added after the two groups.
    self->box()->addWidget(named(b.font(u8text(u8"更改字体..."), p.font), "font"));
}

void FillPage(ControlPageWidget* self, RadioShapePage& p, const SheetSources&)
{
    QVBoxLayout* box = self->box();
    // The mode combo alone decides whether the two picture groups show.
    QComboBox* mode = named(self->binder().combo(kRadioModes, p.mode), "mode");
    box->addWidget(mode);
    const char8_t* captions[] = {u8"选中时外观", u8"未选中时外观"};
    std::uint32_t* transparent[] = {&p.transparentOn, &p.transparentOff};
    std::uint32_t* transparentColor[] = {&p.transparentColorOn, &p.transparentColorOff};
    // The returned form's parentWidget is the QGroupBox that pictureLookGroup made, so these are
    // the whole state groups.
    std::vector<QWidget*> pictureGroups;
    for (std::size_t i = 0; i < 2; ++i)
        pictureGroups.push_back(pictureLookGroup(self, captions[i], kSwitchStates[i].suffix, p.pictures[i],
                                                 *transparent[i], *transparentColor[i])
                                    ->parentWidget());
    box->addStretch();
    for (QWidget* g : pictureGroups)
        KeepPlaceWhenHidden({g});
    // The picture groups show only at mode index 1; any other index, including -1, hides both.
    auto showPictures = [mode, pictureGroups] {
        for (QWidget* g : pictureGroups)
            g->setVisible(mode->currentIndex() == 1);
    };
    QObject::connect(mode, &QComboBox::currentIndexChanged, self, showPictures);
    showPictures();
}

void FillPage(ControlPageWidget* self, ButtonShapePage& p, const SheetSources&)
{
    PageBinder& b = self->binder();
    QVBoxLayout* box = self->box();
    auto* top = new QFormLayout;
    addRow(top, u8"文字:", named(b.text(p.text), "text"));
    // The font button also carries the text colour.
    top->addRow(named(b.font(u8text(u8"更改字体..."), p.font, &p.textColor), "font"));
    box->addLayout(top);
    // One group per stored state, each with its own pending fill style.
    for (std::size_t i = 0; i < p.states.size(); ++i) {
        ButtonStateLook& st = p.states[i];
        const char* s = kButtonStateSuffixes[i];
        auto* group = new QGroupBox(u8text(kButtonStates[i]), self);
        auto* form = new QFormLayout(group);
        addRow(form, u8"边框类型:", named(b.combo(kLineTypes, st.borderType), nameOf("borderType", s).c_str()));
        addRow(form, u8"边框宽度:", named(b.unsignedEdit(st.borderWidth), nameOf("borderWidth", s).c_str()));
        ColorButton* border = named(b.color(u8text(u8"边框色..."), st.borderColor), nameOf("borderColor", s).c_str());
        form->addRow(border);
        ColorButton* fill = named(b.color(u8text(u8"填充色..."), st.fillColor), nameOf("fillColor", s).c_str());
        ColorButton* highlight = named(b.color(u8text(u8"高亮色..."), st.highlightColor), nameOf("highlightColor", s).c_str());
        form->addRow(fill);
        form->addRow(highlight);
        auto* styleButton = named(new QPushButton(u8text(u8"填充样式..."), group), nameOf("fillStyle", s).c_str());
        // The fill style is not bound. The dialog edits this shared copy, and the onApply callback
        // copies it into st.fillStyle.
        auto style = std::make_shared<std::uint32_t>(st.fillStyle);
        QLabel* swatch = named(new QLabel(group), nameOf("fillStyleSwatch", s).c_str());
        auto showStyle = [swatch, fill, highlight, style] {
            ShowFillStyle(swatch, fill->color(), highlight->color(), *style);
        };
        // The dialog opens on the current colours and the pending style. On cancel the style is
        // kept, but the swatch is still redrawn.
        QObject::connect(styleButton, &QPushButton::clicked, self, [self, fill, highlight, style, showStyle] {
            CDlgFillStyle dialog(fill->color(), highlight->color(), *style, self);
            if (RunPageDialog(dialog))
                *style = dialog.style();
            showStyle();
        });
        // The swatch follows colour changes before apply, since it reads the buttons' current
        // colours.
        for (ColorButton* colour : {fill, highlight})
            QObject::connect(colour, &ColorButton::colorChanged, self, showStyle);
        showStyle();
        self->onApply([style, &st] { st.fillStyle = *style; });
        form->addRow(styleButton, swatch);
        form->addRow(named(b.check(u8text(u8"使用图片"), st.usePicture), nameOf("usePicture", s).c_str()));
        form->addRow(named(b.picture(p.pictures[i], u8text(u8"...")), nameOf("picture", s).c_str()));
        form->addRow(named(b.check(u8text(u8"透明"), st.transparent), nameOf("transparent", s).c_str()));
        ColorButton* transparentColor =
            named(b.color(u8text(u8"透明色..."), st.transparentColor), nameOf("transparentColor", s).c_str());
        form->addRow(transparentColor);
        // This page's colour dialogs open on no colour of their own.
        for (ColorButton* colour : {border, fill, highlight, transparentColor})
            colour->setDialogPreset(false);
        form->addRow(named(b.check(u8text(u8"不填充"), st.noFill), nameOf("noFill", s).c_str()));
        form->addRow(named(b.check(u8text(u8"无边框"), st.noBorder), nameOf("noBorder", s).c_str()));
        box->addWidget(group);
    }
}

// The picture-font values and the limit flag are held outside the binder and written back by
// onApply callbacks.
void FillPage(ControlPageWidget* self, NumberShapePage& p, const SheetSources&)
{
    PageBinder& b = self->binder();
    QVBoxLayout* box = self->box();
    auto* form = new QFormLayout;
    QPushButton* systemFont = named(b.font(u8text(u8"系统字体..."), p.font, &p.fontColor), "font");
    form->addRow(systemFont);
    form->addRow(named(b.color(u8text(u8"边框色..."), p.borderColor), "borderColor"));
    form->addRow(named(b.color(u8text(u8"背景色..."), p.backColor), "backColor"));
    QComboBox* borderType = named(b.combo(kNumberBorderTypes, p.borderType), "borderType");
    addRow(form, u8"边框类型:", borderType);
    QLineEdit* borderWidth = named(b.unsignedEdit(p.borderWidth), "borderWidth");
    addRow(form, u8"边框宽度:", borderWidth);
    // "无边框" is a plain border of width 0.
    QObject::connect(borderType, &QComboBox::currentIndexChanged, self, [borderType, borderWidth](int i) {
        if (i != kNoBorderChoice)
            return;
        borderType->setCurrentIndex(0);
        borderWidth->setText(QStringLiteral("0"));
    });
    form->addRow(named(b.check(u8text(u8"背景透明"), p.backTransparent), "backTransparent"));
    box->addLayout(form);
    box->addWidget(named(b.radios(u8text(u8"排列"), kAlignments, p.alignment), "alignment"));
    box->addWidget(named(b.radios(u8text(u8"调整"), kLeadingFills, p.leadingFill), "leadingFill"));
    auto* digits = new QFormLayout;
    addRow(digits, u8"总位数:", named(b.unsignedEdit(p.digits), "digits"));
    addRow(digits, u8"小数位:", named(b.unsignedEdit(p.decimals), "decimals"));
    digits->addRow(named(b.check(u8text(u8"允许写入"), p.writeAllowed), "writeAllowed"));
    digits->addRow(named(b.check(u8text(u8"变量大于零时显示'+'号"), p.plusSign), "plusSign"));
    digits->addRow(named(b.check(u8text(u8"旋转90度显示（竖屏）"), p.rotated), "rotated"));
    QCheckBox* usePictureFont = named(b.check(u8text(u8"使用自制的图片字体"), p.pictureFont), "pictureFont");
    auto* pictureFontButton = named(new QPushButton(u8text(u8"图片字体..."), self), "pictureFontButton");
    digits->addRow(usePictureFont, pictureFontButton);
    addRow(digits, u8"弹出键盘位置X：", named(b.unsignedEdit(p.keyboardX), "keyboardX"));
    addRow(digits, u8"弹出键盘位置Y：", named(b.unsignedEdit(p.keyboardY), "keyboardY"));
    box->addLayout(digits);

    QCheckBox* toFloat = named(b.check(u8text(u8"转换为浮点数"), p.toFloat), "toFloat");
    box->addWidget(toFloat);
    auto* byteOrderFrame = new QGroupBox(self);
    auto* byteOrderForm = new QFormLayout(byteOrderFrame);
    addRow(byteOrderForm, u8"字节顺序:", named(b.combo(kByteOrders, p.byteOrder), "byteOrder"));
    box->addWidget(byteOrderFrame);

    // The block holds "no limit"; the page shows "限值".
    auto* limit = named(new QCheckBox(u8text(u8"限值"), self), "limit");
    // Checked when noLimit is 0; any non-zero value, such as 5, shows unchecked.
    limit->setChecked(p.noLimit == 0);
    box->addWidget(limit);
    auto* limits = new QWidget(self);
    auto* limitsForm = new QFormLayout(limits);
    QLineEdit* minimum = named(b.signedEdit(p.minimum), "minimum");
    QLineEdit* maximum = named(b.signedEdit(p.maximum), "maximum");
    addRow(limitsForm, u8"最小值：", minimum);
    addRow(limitsForm, u8"最大值：", maximum);
    box->addWidget(limits);

    KeepPlaceWhenHidden({byteOrderFrame, limits});
    // Captures every widget by value. The picture-font button and the system-font button are never
    // enabled together.
    auto refresh = [=] {
        pictureFontButton->setEnabled(usePictureFont->isChecked());
        systemFont->setEnabled(!usePictureFont->isChecked());
        byteOrderFrame->setVisible(toFloat->isChecked());
        limits->setVisible(limit->isChecked());
    };
    for (QCheckBox* check : {usePictureFont, toFloat, limit})
        QObject::connect(check, &QCheckBox::toggled, self, refresh);
    refresh();
    // noLimit is written only when the box no longer matches it. A stored 5 left unchecked stays
    // 5, checking gives 0, and unchecking a stored 0 gives 1.
    self->onApply([limit, &p] {
        if (limit->isChecked() != (p.noLimit == 0))
            p.noLimit = limit->isChecked() ? 0 : 1;
    });

    // The picture font's values wait in the page until the sheet's OK.
    struct PictureFont {
        std::uint32_t transparent, color;
        std::array<std::filesystem::path, kPictureFontSymbols> paths;
    };
    // A pending copy made when the page is built; the dialog edits it, and only the onApply
    // callback carries it into p.
    auto font = std::make_shared<PictureFont>();
    font->transparent = p.pictureFontTransparent;
    font->color = p.pictureFontTransparentColor;
    for (std::size_t i = 0; i < font->paths.size(); ++i)
        font->paths[i] = p.symbols[i].path;
    QObject::connect(pictureFontButton, &QPushButton::clicked, self, [self, font, &p] {
        // Starts from the stored slots and lays the pending paths over them, so the dialog shows
        // this session's earlier choices.
        std::array<PictureSlot, kPictureFontSymbols> shown = p.symbols;
        for (std::size_t i = 0; i < shown.size(); ++i)
            shown[i].path = font->paths[i];
        CDlgPicFont dialog(shown, font->transparent, font->color, self);
        if (!RunPageDialog(dialog))
            return;
        font->paths = dialog.paths();
        // The transparent flag changes only when its on/off state does, so a stored 2 stays 2
        // across an OK that leaves the box checked.
        if ((dialog.transparent() != 0) != (font->transparent != 0))
            font->transparent = dialog.transparent();
        // Once the dialog is accepted, its colour is always taken.
        font->color = dialog.transparentColor();
    });
    self->onApply([font, &p] {
        p.pictureFontTransparent = font->transparent;
        p.pictureFontTransparentColor = font->color;
        for (std::size_t i = 0; i < font->paths.size(); ++i)
            p.symbols[i].path = font->paths[i];
    });
}

// ---- fill style ------------------------------------------------------------------------

QPixmap GradientSwatch(ColorRef from, ColorRef to, std::uint32_t style, int width, int height)
{
    // Style 1 is horizontal; every other value, including 0, is vertical.
    Surface surface(width, height);
    const Rect area{0, 0, width, height};
    if (style == 1)
        FillGradientHorizontal(surface, from, to, area);
    else
        FillGradientVertical(surface, from, to, area);
    // copy() gives the image its own pixels before surface goes out of scope.
    return QPixmap::fromImage(wrapSurface(surface).copy());
}

namespace {

QLabel* gradientPreview(QWidget* parent, ColorRef from, ColorRef to, std::uint32_t style)
{
    auto* label = new QLabel(parent);
    // Fixed at 80 by 40, the same as ShowFillStyle's default size.
    label->setPixmap(GradientSwatch(from, to, style, 80, 40));
    return label;
}

} // namespace

void ShowFillStyle(QLabel* swatch, ColorRef fill, ColorRef highlight, std::uint32_t style, int width, int height)
{
    // A style other than the two the dialog offers is drawn as neither.
    if (style > 1) {
        swatch->clear();
        return;
    }
    // Style 0 or 1 is drawn at the requested size, for example 60 by 20 on the progress bar page.
    swatch->setPixmap(GradientSwatch(fill, highlight, style, width, height));
}

// m_initial keeps the style passed in, so style() can return it when no radio is checked.
CDlgFillStyle::CDlgFillStyle(ColorRef fill, ColorRef highlight, std::uint32_t style, QWidget* parent)
    : QDialog(parent), m_initial(style)
{
    setWindowTitle(u8text(u8"填充样式"));
    auto* box = new QVBoxLayout(this);
    const char8_t* names[] = {u8"样式1", u8"样式2"};
    for (int i = 0; i < 2; ++i) {
        auto* row = new QHBoxLayout;
        m_radios[i] = new QRadioButton(u8text(names[i]), this);
        // Only a style of 0 or 1 checks a radio; a larger stored style opens with both unchecked.
        m_radios[i]->setChecked(style == static_cast<std::uint32_t>(i));
        row->addWidget(m_radios[i]);
        // Each radio's preview draws its own style i between the page's current colours.
        row->addWidget(gradientPreview(this, fill, highlight, static_cast<std::uint32_t>(i)));
        box->addLayout(row);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);
}

// Opened with style 5 and accepted without touching the radios, this returns 5, so an unknown
// style survives OK.
std::uint32_t CDlgFillStyle::style() const
{
    if (m_radios[0]->isChecked())
        return 0;
    return m_radios[1]->isChecked() ? 1 : m_initial;
}

// ---- picture font ----------------------------------------------------------------------

// The chosen symbol's picture at its own size from the top-left, 3 pixels inside the area,
// reduced to the area where it is larger.
class SymbolPreview : public QWidget {
public:
    using QWidget::QWidget;
    // Replaces the image and schedules a repaint.
    void setImage(QImage image)
    {
        m_image = std::move(image);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The whole widget is filled with one fixed background colour before any image is drawn.
        painter.fillRect(rect(), QColor(0xEC, 0xE9, 0xD8));
        const QRect area = rect().adjusted(3, 3, -3, -3);
        // A null image, or a widget no more than 6 pixels across, leaves just the background.
        if (m_image.isNull() || area.isEmpty())
            return;
        // Each side is the smaller of the image's and the area's, and drawImage fits the image
        // into that rectangle. A 100 by 20 image in an 80 by 80 widget gets a 74 by 74 area and is
        // drawn 74 by 20, narrowed on one side only.
        const QSize size(std::min(m_image.width(), area.width()), std::min(m_image.height(), area.height()));
        painter.drawImage(QRect(area.topLeft(), size), m_image);
    }

private:
    QImage m_image;
};

// m_paths is filled from symbols here and edited by ChangeSelected; paths() returns it for the
// caller to take on OK.
CDlgPicFont::CDlgPicFont(const std::array<PictureSlot, kPictureFontSymbols>& symbols, std::uint32_t transparent,
                         ColorRef transparentColor, QWidget* parent)
    : QDialog(parent), m_list(new QTableWidget(kPictureFontSymbols, 3, this)),
      m_transparent(new QCheckBox(u8text(u8"使能透明"), this)),
      m_color(new ColorButton(u8text(u8"透明色"), transparentColor, this)), m_preview(new SymbolPreview(this))
{
    setWindowTitle(u8text(u8"自制字体"));
    m_list->setHorizontalHeaderLabels({u8text(u8"符号"), u8text(u8"图名"), u8text(u8"位置")});
    m_list->setColumnWidth(0, 60);
    m_list->setColumnWidth(1, 280);
    m_list->setColumnWidth(2, 800);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Column 0 holds the symbol's name from kPictureFontSymbolNames, and showRow fills columns 1
    // and 2 from the copied path.
    for (int row = 0; row < kPictureFontSymbols; ++row) {
        m_paths[static_cast<std::size_t>(row)] = symbols[static_cast<std::size_t>(row)].path;
        m_list->setItem(row, 0, new QTableWidgetItem(u8text(kPictureFontSymbolNames[row])));
        showRow(row);
    }
    // Any non-zero transparent value checks the box; transparent() then gives back only 0 or 1.
    m_transparent->setChecked(transparent != 0);
    m_preview->setMinimumSize(80, 80);
    m_preview->setObjectName(QStringLiteral("preview"));
    auto* change = new QPushButton(u8text(u8"修改"), this);
    change->setObjectName(QStringLiteral("change"));
    auto* box = new QVBoxLayout(this);
    box->addWidget(m_list);
    auto* row = new QHBoxLayout;
    row->addWidget(change);
    row->addWidget(m_transparent);
    row->addWidget(m_color);
    row->addWidget(m_preview);
    box->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);
    connect(change, &QPushButton::clicked, this, &CDlgPicFont::ChangeSelected);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &CDlgPicFont::ChangeSelected);
    // currentCellChanged passes the new row first, which showPreview takes as its only argument.
    connect(m_list, &QTableWidget::currentCellChanged, this, &CDlgPicFont::showPreview);
    // A first row is made current only when some symbol has a picture, and its preview then loads
    // through currentCellChanged. Otherwise no row is current and the preview stays blank.
    const bool anyPicture = std::any_of(m_paths.begin(), m_paths.end(), [](const auto& p) { return !p.empty(); });
    if (anyPicture)
        m_list->setCurrentCell(0, 0);
}

// A row of -1, an empty path, or a file that loadPictureFile cannot read all give a null image,
// which SymbolPreview paints as background only.
void CDlgPicFont::showPreview(int row)
{
    const std::filesystem::path path = row >= 0 ? m_paths[static_cast<std::size_t>(row)] : std::filesystem::path{};
    const PicturePtr picture = path.empty() ? nullptr : loadPictureFile(path).ValueOr(nullptr);
    m_preview->setImage(picture ? wrapSurface(picture->pixels).copy() : QImage());
}

// setItem replaces the row's earlier items. The name column shows the path's filename and the
// location column the whole path.
void CDlgPicFont::showRow(int row)
{
    const std::filesystem::path& path = m_paths[static_cast<std::size_t>(row)];
    m_list->setItem(row, 1, new QTableWidgetItem(QString::fromStdU16String(path.filename().u16string())));
    m_list->setItem(row, 2, new QTableWidgetItem(QString::fromStdU16String(path.u16string())));
}

// Rows are selected whole and one at a time, so the first selected item's row is the symbol to
// change.
void CDlgPicFont::ChangeSelected()
{
    const QList<QTableWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        ShowPageMessage(this, toQString(props::text::kSelectSymbolFirst));
        return;
    }
    const int row = selected.front()->row();
    const QString file = PickOpenFile(this, PictureFileFilter());
    // Cancelling the file dialog leaves the path as it was.
    if (file.isEmpty())
        return;
    m_paths[static_cast<std::size_t>(row)] = std::filesystem::path(file.toStdU16String());
    showRow(row);
    // The changed row's texts and the preview are both refreshed, whether or not that row is the
    // current one.
    showPreview(row);
}

// A checked box is always reported as 1, so the caller's on/off comparison decides whether the
// stored value changes.
std::uint32_t CDlgPicFont::transparent() const { return m_transparent->isChecked() ? 1 : 0; }
ColorRef CDlgPicFont::transparentColor() const { return m_color->color(); }

} // namespace qv
