/*
 * Edits a screen's name, showing its width and height read-only. takeWindowName turns the typed
 * text into a GBK string and checks it as a window name, reporting any refusal through UiPrompts.
 * accept keeps the dialog open until that succeeds, and only then writes the name into values_.
 */
#include "app/windowdialogs/screen_dialog.h"

#include "app/app_texts.h"
#include "model/document/ui_prompts.h"
#include "platform/qt/qtext.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qv {

// Returns the name only when it converts to GBK and passes CheckWindowName. Otherwise it shows the
// reason as a warning and returns an empty optional, so the caller can stay open. The sub-window
// dialog uses it too.
std::optional<std::string> takeWindowName(const QString& typed, UiPrompts& prompts)
{
    const auto gbk = fromQString(typed);
    if (!gbk) {
        prompts.ShowMessage(app::text::kWindowNameNotGbk, UiPrompts::Icon::Warning);
        return std::nullopt;
    }
    if (const Result<void> why = CheckWindowName(*gbk); !why) {
        prompts.ShowMessage(why.Message(), UiPrompts::Icon::Warning);
        return std::nullopt;
    }
    return gbk;
}

CScreenDlg::CScreenDlg(const ScreenDialogValues& values, UiPrompts& prompts, QWidget* parent)
    : QDialog(parent), values_(values), prompts_(prompts), name_(new QLineEdit(toQString(values.name), this))
{
    setWindowTitle(QString::fromUtf8(u8"画面"));
    name_->setObjectName(QStringLiteral("name"));
    auto* width = new QLineEdit(QString::number(values.width), this);
    auto* height = new QLineEdit(QString::number(values.height), this);
    width->setObjectName(QStringLiteral("width"));
    height->setObjectName(QStringLiteral("height"));
    // Only the name can change: width and height are shown as given and never written back to
    // values_.
    width->setReadOnly(true);
    height->setReadOnly(true);

    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8(u8"画面名字："), name_);
    form->addRow(QString::fromUtf8(u8"画面宽度："), width);
    form->addRow(QString::fromUtf8(u8"画面高度："), height);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CScreenDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CScreenDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Starts with the whole name selected, so typing replaces it.
    name_->selectAll();
}

void CScreenDlg::accept()
{
    // A refused name returns before QDialog::accept, so the dialog stays open with the warning
    // already shown and values_.name unchanged.
    const auto name = takeWindowName(name_->text(), prompts_);
    if (!name)
        return;
    values_.name = *name;
    QDialog::accept();
}

} // namespace qv
