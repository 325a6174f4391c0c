/*
 * Four property pages load a shape's page model into Qt widgets when built, and write the widgets
 * back into that model in Apply, which the sheet calls only after every page's Validate passes.
 * Each page keeps a reference to its model, so the model must outlive the page. The line-and-fill
 * page sends its width field through a PageBinder that checks and stores it; the other pages store
 * their values themselves. applyCheck keeps any flag the user left alone. The text page's sample
 * reads the page's current font and colours on every paint, and signals repaint it when they
 * change.
 */
#include "props/ui/shape_page_widgets.h"

#include "platform/picture/picture.h"
#include "platform/picture/surface_image.h"
#include "platform/qt/qtext.h"
#include "props/props_texts.h"
#include "platform/widgets/spin_buttons.h"
#include "props/ui/page_binder.h"
#include "props/ui/page_builder.h"
#include "props/ui/page_seams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>
#include "platform/widgets/file_dialogs.h"

namespace qv {
namespace {

// Writes a check back only when the user changed it, so a stored flag other than 0/1 stays.
void applyCheck(const QCheckBox* check, std::uint32_t& member)
{
    // Compares the box with the flag's truth value, so a stored 2 with the box still ticked counts
    // as unchanged and stays 2; unticking it writes 0.
    if (check->isChecked() != (member != 0))
        member = check->isChecked() ? 1 : 0;
}

} // namespace

// ---- line and fill -----------------------------------------------------------------------

RectPageWidget::RectPageWidget(RectPage& model, QWidget* parent)
    : PropertyPage(u8text(u8"外观"), parent), m_model(model), m_binder(this),
      m_width(m_binder.checkedUnsignedEdit(model.lineWidth, 0, RectPage::kMaxLineWidth)),
      m_lineColor(new ColorButton(u8text(u8"线条色"), model.lineColor, this)), m_lineType(new QComboBox(this)),
      m_noFill(new QCheckBox(u8text(u8"不填充"), this)),
      m_fillColor(new ColorButton(u8text(u8"填充色"), model.fillColor, this))
{
    auto* box = new QVBoxLayout(this);
    auto* lineForm = new QFormLayout;
    // WithSpinButtons takes its range as int, so the limit is narrowed here; the binder's edit
    // already has the same 0..kMaxLineWidth range.
    const auto widthLimit = static_cast<int>(RectPage::kMaxLineWidth);
    lineForm->addRow(u8text(u8"线宽:"), WithSpinButtons(m_width, 0, widthLimit));
    m_lineColor->setLineSwatch(true);
    lineForm->addRow(m_lineColor);
    for (const char8_t* type : kLineTypes)
        m_lineType->addItem(u8text(type));
    // A stored type outside kLineTypes leaves the box with no selection (-1) rather than clamping
    // it; Apply then keeps the stored value.
    m_lineType->setCurrentIndex(model.lineType < std::size(kLineTypes) ? static_cast<int>(model.lineType) : -1);
    auto* typeLabel = new QLabel(u8text(u8"线型:"), this);
    lineForm->addRow(typeLabel, m_lineType);
    // Label and combo are both hidden, so the whole form row disappears; Apply still reads the
    // combo, whose index is the one loaded from the model.
    typeLabel->setVisible(model.showLineType);
    m_lineType->setVisible(model.showLineType);
    box->addLayout(lineForm);

    auto* fill = new QGroupBox(u8text(u8"填充"), this);
    auto* fillBox = new QVBoxLayout(fill);
    m_noFill->setChecked(model.noFill != 0);
    fillBox->addWidget(m_noFill);
    fillBox->addWidget(m_fillColor);
    // Hiding the group hides both fill controls; Apply still writes their unchanged values back.
    fill->setVisible(model.showFill);
    box->addWidget(fill);
    box->addStretch();
}

// Only the width edit is bound, so only the width can refuse.
bool RectPageWidget::Validate() { return m_binder.Validate(); }

void RectPageWidget::Apply()
{
    // The binder stores the checked width; the remaining controls are copied by hand below.
    m_binder.Apply();
    m_model.lineColor = m_lineColor->color();
    // Index -1 (no selection, from an out-of-range stored type) leaves lineType as stored.
    if (m_lineType->currentIndex() >= 0 && static_cast<std::uint32_t>(m_lineType->currentIndex()) != m_model.lineType)
        m_model.lineType = static_cast<std::uint32_t>(m_lineType->currentIndex());
    applyCheck(m_noFill, m_model.noFill);
    m_model.fillColor = m_fillColor->color();
}

// ---- picture -----------------------------------------------------------------------------

PicturePageWidget::PicturePageWidget(PicturePage& model, QWidget* parent)
    : PropertyPage(u8text(u8"外观"), parent), m_model(model), m_pathEdit(new QLineEdit(this)),
      m_transparent(new QCheckBox(u8text(u8"透明"), this)),
      m_transparentColor(new ColorButton(u8text(u8"透明色"), model.transparentColor, this)),
      m_preview(new QLabel(this))
{
    auto* box = new QVBoxLayout(this);
    m_pathEdit->setReadOnly(true);
    auto* change = new QPushButton(u8text(u8"更改路径"), this);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_pathEdit);
    pathRow->addWidget(change);
    box->addLayout(pathRow);
    auto* transparency = new QGroupBox(u8text(u8"透明功能"), this);
    auto* tBox = new QHBoxLayout(transparency);
    m_transparent->setChecked(model.transparent != 0);
    tBox->addWidget(m_transparent);
    tBox->addWidget(m_transparentColor);
    box->addWidget(transparency);
    auto* preview = new QGroupBox(u8text(u8"预览"), this);
    auto* pBox = new QVBoxLayout(preview);
    m_preview->setMinimumSize(160, 120);
    m_preview->setScaledContents(true);
    pBox->addWidget(m_preview);
    box->addWidget(preview);

    // An empty result leaves the current picture chosen.
    connect(change, &QPushButton::clicked, this, [this] {
        const QString file = GetOpenFileName(this, QString(), PictureFileFilter());
        if (!file.isEmpty())
            ChoosePicture(std::filesystem::path(file.toStdU16String()));
    });
    // The stored path goes the same way, so the preview and the picture size are set from the
    // start.
    ChoosePicture(model.path);
}

void PicturePageWidget::ChoosePicture(const std::filesystem::path& path)
{
    // The path waits in m_path until Apply, while the size below goes into the model at once.
    m_path = path;
    m_pathEdit->setText(QString::fromStdU16String(path.u16string()));
    // An empty path skips loading; a load error becomes null through ValueOr.
    const PicturePtr picture = path.empty() ? nullptr : loadPictureFile(path).ValueOr(nullptr);
    // A picture that cannot be read leaves the preview empty and the known size as it was.
    if (!picture) {
        m_preview->clear();
        return;
    }
    m_model.pictureWidth = picture->width();
    m_model.pictureHeight = picture->height();
    m_preview->setPixmap(QPixmap::fromImage(wrapSurface(picture->pixels).copy()));
}

void PicturePageWidget::Apply()
{
    // The chosen path is stored even if it failed to load, because ChoosePicture sets m_path
    // before trying.
    m_model.path = m_path;
    applyCheck(m_transparent, m_model.transparent);
    m_model.transparentColor = m_transparentColor->color();
}

// ---- text --------------------------------------------------------------------------------

namespace {

// The sample: "Quorvane" in the chosen font and colour, on the background colour or on the
// page's own colour when the text is transparent.
class TextSample : public QWidget {
public:
    // Holds the page by reference and reads it at each paint, so it must not outlive the page; as
    // the page's child it does not.
    explicit TextSample(const TextPageWidget& page, QWidget* parent) : QWidget(parent), m_page(page)
    {
        setMinimumSize(200, 60);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // A fixed colour fills the whole widget first; the text's own background, below, covers
        // only the text's extent.
        painter.fillRect(rect(), toQColor(0x00D8E9EC));
        const QRect inner = rect().adjusted(2, 2, -2, -2);
        painter.setFont(toQFont(m_page.font()));
        QFontMetrics metrics(painter.font());
        const QString text = QString::fromUtf8(u8"Quorvane");
        // The background box is the text's advance by the font's line height from the inner
        // corner; e.g. a text 64 pixels wide at a 16-pixel height fills 64 by 16.
        const QRect textRect(inner.topLeft(), QSize(metrics.horizontalAdvance(text), metrics.height()));
        // The check box is read live, so the toggled connection in the page's constructor is
        // enough to keep the sample right.
        if (!m_page.transparent()->isChecked())
            painter.fillRect(textRect.intersected(inner), toQColor(m_page.backColor()));
        painter.setPen(toQColor(m_page.textColor()));
        // Clipping to the inner rectangle keeps a large font off the 2-pixel border.
        painter.setClipRect(inner);
        painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop, text);
    }

private:
    const TextPageWidget& m_page;
};

} // namespace

TextPageWidget::TextPageWidget(TextPage& model, QWidget* parent)
    : PropertyPage(u8text(u8"外观"), parent), m_model(model), m_text(new QPlainTextEdit(this)),
      m_transparent(new QCheckBox(u8text(u8"透明"), this)),
      m_backColor(new ColorButton(u8text(u8"......"), model.backColor, this)), m_font(model.font),
      m_textColor(model.textColor)
{
    // Made in the body, after m_font and m_textColor already hold the model's values, because the
    // sample reads them when it paints.
    m_sample = new TextSample(*this, this);
    auto* box = new QVBoxLayout(this);
    box->addWidget(new QLabel(u8text(u8"内容"), this));
    // The editor works with LF, so the stored CR LF breaks are shown as LF here and turned back in
    // Apply.
    m_text->setPlainText(toQString(model.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box->addWidget(m_text);
    auto* back = new QGroupBox(u8text(u8"背景色"), this);
    auto* bBox = new QHBoxLayout(back);
    m_transparent->setChecked(model.transparent != 0);
    bBox->addWidget(m_transparent);
    bBox->addWidget(m_backColor);
    box->addWidget(back);
    auto* fontButton = new QPushButton(u8text(u8"字体..."), this);
    box->addWidget(fontButton);
    auto* sample = new QGroupBox(u8text(u8"示例"), this);
    auto* sBox = new QVBoxLayout(sample);
    sBox->addWidget(m_sample);
    box->addWidget(sample);

    // Either change repaints the sample; the font button repaints only when the picker reports a
    // choice.
    connect(m_transparent, &QCheckBox::toggled, m_sample, qOverload<>(&QWidget::update));
    connect(m_backColor, &ColorButton::colorChanged, m_sample, qOverload<>(&QWidget::update));
    connect(fontButton, &QPushButton::clicked, this, [this] {
        // The picker edits m_font and m_textColor in place; they reach the model only in Apply.
        if (PickFontAndColor(this, m_font, &m_textColor))
            m_sample->update();
    });
}

ColorRef TextPageWidget::backColor() const { return m_backColor->color(); }

bool TextPageWidget::Validate()
{
    // The text is stored as GBK; a character it cannot hold is refused, not turned into '?'.
    if (!fromQString(m_text->toPlainText())) {
        ShowPageMessage(this, toQString(props::text::kUnsavableCharacters));
        m_text->setFocus();
        return false;
    }
    return true;
}

void TextPageWidget::Apply()
{
    // Validate has already proved the text encodable; value_or below keeps the old bytes if
    // encoding fails anyway.
    QString text = m_text->toPlainText();
    // Unchanged text keeps its stored bytes (line breaks as stored).
    if (text != toQString(m_model.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))
        m_model.text = fromQString(text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"))).value_or(m_model.text);
    applyCheck(m_transparent, m_model.transparent);
    m_model.backColor = m_backColor->color();
    // Font and text colour are the working copies, whether or not the picker was used.
    m_model.font = m_font;
    m_model.textColor = m_textColor;
}

// ---- position ----------------------------------------------------------------------------

PositionPageWidget::PositionPageWidget(PositionPage& model, QWidget* parent)
    : PropertyPage(u8text(u8"位置"), parent), m_model(model), m_locked(new QCheckBox(u8text(u8"锁定位置和大小"), this)),
      m_originalSize(new QCheckBox(u8text(u8"设置为原始图片大小"), this))
{
    auto* box = new QVBoxLayout(this);
    auto* group = new QGroupBox(u8text(u8"位置"), this);
    auto* form = new QFormLayout(group);
    const char8_t* labels[] = {u8"左部:", u8"顶部:", u8"右部:", u8"下部:"};
    const int values[] = {model.position.left, model.position.top, model.position.right, model.position.bottom};
    for (int i = 0; i < 4; ++i) {
        m_edges[i] = new QSpinBox(group);
        // The full int range lets any stored edge fit; QSpinBox's default 0..99 would clamp it and
        // lose the value.
        m_edges[i]->setRange(INT_MIN, INT_MAX);
        m_edges[i]->setValue(values[i]);
        form->addRow(u8text(labels[i]), m_edges[i]);
    }
    box->addWidget(group);
    m_locked->setChecked(model.locked != 0);
    box->addWidget(m_locked);
    m_originalSize->setChecked(model.originalSize != 0);
    m_originalSize->setVisible(model.showOriginalSize);
    box->addWidget(m_originalSize);
    box->addStretch();
}

void PositionPageWidget::Apply()
{
    // Left, top, right, bottom, the same order as the labels and values in the constructor.
    m_model.position = {m_edges[0]->value(), m_edges[1]->value(), m_edges[2]->value(), m_edges[3]->value()};
    applyCheck(m_locked, m_model.locked);
    // A box that is not offered is not applied, so its stored flag stays.
    if (m_model.showOriginalSize)
        applyCheck(m_originalSize, m_model.originalSize);
}

} // namespace qv
