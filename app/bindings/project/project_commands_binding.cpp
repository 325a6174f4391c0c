/*
 * Gives the application its Qt project dialogs and binds the project commands. QtProjectDialogs
 * shows the new-project dialog, the project-file and folder pickers and the Yes/No/Cancel save
 * questions; when nonInteractive() holds, each answers nullopt or Cancel without showing anything.
 * bindProjectCommands hands the dialogs to the application, takes them back when a holder child of
 * the frame is destroyed, and binds each menu command to a CEditorApp member, refreshing the menus
 * after every run.
 */
#include "app/bindings/project/project_commands_binding.h"

#include "app/app_texts.h"
#include "app/commands/command_actions.h"
#include "app/mainframe/folder_dialog.h"
#include "app/mainframe/main_frame.h"
#include "app/startup/message_box.h"
#include "model/app/editor_app.h"
#include "model/project/project_texts.h"
#include "model/project/resolution_range.h"
#include "platform/qt/file_filters.h"
#include "props/ui/property_page.h"
#include "platform/qt/qtext.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QGroupBox>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include "platform/widgets/file_dialogs.h"
#include "platform/qt/qt_strings.h"

namespace qv {

namespace {



// Going through u16string keeps non-ASCII folder names intact in the QString.
QString fromPath(const std::filesystem::path& p) { return QString::fromStdU16String(p.u16string()); }

// The new-project dialog: name and location under "工程路径", the display size under
// "显示器分辨率". A size outside the range is refused with the range message, never replaced:
// past it the views' doubled extents and the work surfaces no longer fit (resolution_range.h).
class NewProjectDialog : public QDialog {
public:
    NewProjectDialog(QWidget* parent, const std::filesystem::path& location) : QDialog(parent)
    {
        setWindowTitle(u8q(u8"新建工程"));
        name_ = new QLineEdit(u8q(u8"PrjName"), this);
        location_ = new QLineEdit(fromPath(location), this);
        // The location box is about 40 average characters wide.
        location_->setMinimumWidth(location_->fontMetrics().averageCharWidth() * 40);
        auto* browse = new QPushButton(u8q(u8"..."), this);
        auto* locationRow = new QHBoxLayout;
        locationRow->addWidget(location_);
        locationRow->addWidget(browse);
        auto* pathGroup = new QGroupBox(u8q(u8"工程路径"), this);
        auto* pathForm = new QFormLayout(pathGroup);
        pathForm->addRow(u8q(u8"工程名称:"), name_);
        pathForm->addRow(u8q(u8"存放位置:"), locationRow);

        auto* sizeGroup = new QGroupBox(u8q(u8"显示器分辨率"), this);
        auto* sizeForm = new QFormLayout(sizeGroup);
        for (SizeField& f : sizes_) {
            f.edit = new QLineEdit(QString::number(f.initial), this);
            // At most nine digits are accepted, so toInt never overflows: 999999999 is below the
            // int maximum. An empty box is still allowed and is refused in accept.
            f.edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), f.edit));
            sizeForm->addRow(u8q(f.label), f.edit);
        }

        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(pathGroup);
        layout->addWidget(sizeGroup);
        layout->addWidget(buttons);
        layout->setSizeConstraint(QLayout::SetMinimumSize);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // The picker starts at the current text, and only Ok replaces it.
        connect(browse, &QPushButton::clicked, this, [this] {
            CFolderDialog picker(toQString(project::text::kSaveAsFolderTitle), location_->text(), this);
            if (picker.DoModal() == CFolderDialog::Ok)
                location_->setText(picker.GetFolderPath());
        });
    }

    void accept() override
    {
        // Width is checked before height, and the first bad field stops the check: an empty width
        // makes toInt fail, so the range prompt shows, that box takes the focus and the dialog
        // stays open.
        for (const SizeField& f : sizes_) {
            bool ok = false;
            const int value = f.edit->text().toInt(&ok);
            if (!ok || value < kMinProjectResolution || value > kMaxProjectResolution) {
                ShowRangePrompt(this, kMinProjectResolution, kMaxProjectResolution, u8q(f.label));
                f.edit->setFocus();
                f.edit->selectAll();
                return;
            }
        }
        QDialog::accept();
    }

    QLineEdit* sizeEdit(int i) const { return sizes_[i].edit; }

    // nullopt when the name cannot be held in the project's GBK text (the user is told).
    std::optional<NewProjectChoice> choice()
    {
        // The conversion fails when the name cannot be held in GBK; the sizes were already checked
        // by accept.
        const auto name = fromQString(name_->text());
        if (!name) {
            showMessageBox(this, app::text::kProjectNameNotGbk, QMessageBox::Warning);
            return std::nullopt;
        }
        // sizes_[0] is the width and sizes_[1] the height.
        return NewProjectChoice{toPath(location_->text()), *name, sizes_[0].edit->text().toInt(),
                                sizes_[1].edit->text().toInt()};
    }

private:
    struct SizeField {
        const char8_t* label;
        int initial;
        QLineEdit* edit = nullptr;
    };
    QLineEdit* name_;
    QLineEdit* location_;
    // The dialog opens at 1024 by 768.
    SizeField sizes_[2] = {{u8"显示器宽度:", 1024}, {u8"显示器高度:", 768}};
};

} // namespace

std::optional<NewProjectChoice> QtProjectDialogs::NewProject(const std::filesystem::path& presetLocation)
{
    if (nonInteractive())
        return std::nullopt;
    NewProjectDialog dlg(parent_, presetLocation);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.choice();
}

std::optional<std::filesystem::path> QtProjectDialogs::ChooseProjectFile()
{
    if (nonInteractive())
        return std::nullopt;
    QFileDialog dlg(parent_, u8q(u8"打开工程"), QString(), file_filter::Text(file_filter::kProject));
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setDefaultSuffix(u8q(u8"hmi"));
    UseChineseFileDialog(dlg);
    // Cancel or an empty selection answers nullopt; otherwise only the first selected file is
    // used.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return toPath(dlg.selectedFiles().front());
}

std::optional<std::filesystem::path> QtProjectDialogs::ChooseFolder(std::string_view titleGbk)
{
    if (nonInteractive())
        return std::nullopt;
    CFolderDialog picker(toQString(titleGbk), QString(), parent_);
    if (picker.DoModal() != CFolderDialog::Ok)
        return std::nullopt;
    return toPath(picker.GetFolderPath());
}

namespace {

ProjectDialogs::SaveChoice askYesNoCancel(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    // The button captions are set explicitly so that they appear in Chinese.
    box.button(QMessageBox::Yes)->setText(u8q(u8"是"));
    box.button(QMessageBox::No)->setText(u8q(u8"否"));
    box.button(QMessageBox::Cancel)->setText(u8q(u8"取消"));
    switch (box.exec()) {
    case QMessageBox::Yes:
        return ProjectDialogs::Save;
    case QMessageBox::No:
        return ProjectDialogs::DontSave;
    // Cancel and any other result, such as closing the box, answer Cancel.
    default:
        return ProjectDialogs::Cancel;
    }
}

} // namespace

ProjectDialogs::SaveChoice QtProjectDialogs::AskSaveProject()
{
    // Without interaction the answer is Cancel and no box is shown.
    if (nonInteractive())
        return Cancel;
    return askYesNoCancel(parent_, u8q(u8"工程保存"), toQString(app::text::kAskSaveProject));
}

ProjectDialogs::SaveChoice QtProjectDialogs::AskSaveDocument(std::string_view nameGbk)
{
    if (nonInteractive())
        return Cancel;
    // The question is the text before, the document's name and the text after, joined in that
    // order.
    return askYesNoCancel(parent_, u8q(u8"Quorvane"), toQString(app::text::kAskSaveDocumentBefore) + toQString(nameGbk) + toQString(app::text::kAskSaveDocumentAfter));
}

void bindProjectCommands(CMainFrame& frame, CEditorApp& app)
{
    // The dialogs live as long as the frame; the application forgets them first.
    auto* holder = new QObject(&frame);
    // A copy of the shared pointer is kept in the destroyed handler, so the dialogs outlive the
    // moment the application forgets them.
    auto dialogs = std::make_shared<QtProjectDialogs>(&frame);
    app.SetProjectDialogs(dialogs.get());
    QObject::connect(holder, &QObject::destroyed, [&app, dialogs] { app.SetProjectDialogs(nullptr); });

    struct Binding {
        cmd::CommandKey key;
        // Every bound member returns bool; ProjectSave runs SaveModifiedDocuments.
        bool (CEditorApp::*run)();
    };
    // Commands of the no-document menu and of the project menu.
    static constexpr Binding kBindings[] = {
        {cmd::FileNewProject, &CEditorApp::OnFileNewProject}, {cmd::FileOpenProject, &CEditorApp::OnFileOpenProject},
        {cmd::ProjectNew, &CEditorApp::OnProjectNew},         {cmd::ProjectOpen, &CEditorApp::OnProjectOpen},
        {cmd::ProjectClose, &CEditorApp::OnProjectClose},     {cmd::ProjectSave, &CEditorApp::SaveModifiedDocuments},
        {cmd::ProjectSaveAs, &CEditorApp::OnProjectSaveAs},
    };
    CMainFrame* f = &frame;
    // Each key gets its own lambda, which captures that binding's member pointer by value.
    for (const Binding& b : kBindings)
        frame.commands().bind(b.key, [&app, f, run = b.run] {
            (void)(app.*run)(); // a refusal or failure was told; the menus follow either way
            f->RefreshCommands();
        });
}

} // namespace qv
