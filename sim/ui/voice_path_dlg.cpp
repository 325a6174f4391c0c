/*
 * Asks where a voice file or library should go. The user picks one of three radio choices, each
 * tied to a drive letter whose folder under the project folder is shown read-only, and types a
 * name of at most kMaxName characters. StorageOf is the single check and resolution step, used
 * through Storage both by accept (which keeps the dialog open with a warning while the check
 * fails) and by AskVoiceStorage. AskVoiceStorage runs the dialog modally and passes its result
 * through ConfinedVoiceStorage.
 */
#include "sim/ui/voice_path_dlg.h"

#include "platform/files/confined_folder.h"
#include "platform/files/stored_path.h"
#include "platform/qt/qtext.h"
#include "sim/sound_service/sound_drives.h"
#include "sim/voice/voice_texts.h"
#include "platform/qt/qt_strings.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QVBoxLayout>


namespace qv {
namespace {

constexpr int kMaxName = 8;
// These arrays are index-aligned: choice i uses kChoiceLetters[i] and kChoiceLabels[i].
// SoundDriveOf must know all three letters, since its result is dereferenced unchecked.
constexpr std::array kChoiceLetters{'U', 'S', 'F'};
constexpr std::array<const char8_t*, 3> kChoiceLabels{u8"U  盘  里", u8"SD 卡 里", u8"FLASH里"};


} // namespace

CDlgVoicePath::CDlgVoicePath(std::filesystem::path projectFolder, const QString& presetName, QWidget* parent)
    : QDialog(parent), projectFolder_(std::move(projectFolder))
{
    setWindowTitle(u8q(u8"语音存放路径"));
    auto* grid = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        choices_[static_cast<std::size_t>(i)] = new QRadioButton(u8q(kChoiceLabels[static_cast<std::size_t>(i)]), this);
        auto* path = new QLineEdit(this);
        path->setReadOnly(true);
        const sim::SoundDrive* drive = sim::SoundDriveOf(kChoiceLetters[static_cast<std::size_t>(i)]);
        // This path is for display only; StorageOf resolves the stored folder again through
        // resolveStoredPath.
        path->setText(QString::fromStdString((projectFolder_ / drive->folder).string()) + QStringLiteral("/"));
        paths_[static_cast<std::size_t>(i)] = path;
        grid->addWidget(choices_[static_cast<std::size_t>(i)], i, 0);
        grid->addWidget(path, i, 1);
    }
    choices_[0]->setChecked(true);
    name_ = new QLineEdit(presetName, this);
    // The length limit only stops typing; StorageOf checks the length again because it can also be
    // called directly.
    name_->setMaxLength(kMaxName);
    grid->addWidget(new QLabel(u8q(u8"文件名"), this), 3, 0);
    grid->addWidget(name_, 3, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgVoicePath::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgVoicePath::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

std::optional<VoiceStorage> CDlgVoicePath::StorageOf(const std::filesystem::path& projectFolder, int choice, const QString& name)
{
    // A name is refused when it is empty, longer than kMaxName, contains either slash, or starts
    // with a dot. After that it must convert to GBK, and both the drive folder and the cache path
    // must resolve. For example, "SOUND" with choice 1 gives storage 1 with the GBK bytes of
    // "SOUND".
    if (choice < 0 || choice >= 3 || name.isEmpty() || name.size() > kMaxName || name.contains(QLatin1Char('/')) ||
        name.contains(QLatin1Char('\\')) || name.startsWith(QLatin1Char('.')))
        return std::nullopt;
    const auto gbk = fromQString(name);
    const sim::SoundDrive* drive = sim::SoundDriveOf(kChoiceLetters[static_cast<std::size_t>(choice)]);
    if (!gbk)
        return std::nullopt;
    const auto folder = resolveStoredPath(projectFolder, drive->folder);
    const auto cache = sim::VoiceCachePath(projectFolder, *drive);
    if (!folder || !cache)
        return std::nullopt;
    return VoiceStorage{choice, *folder, *cache, *gbk};
}

std::optional<VoiceStorage> CDlgVoicePath::Storage() const
{
    // When several buttons report checked, the last one wins; choice 0 is the default. The name is
    // trimmed, so " abc " is checked as "abc".
    int choice = 0;
    for (int i = 0; i < 3; ++i)
        if (choices_[static_cast<std::size_t>(i)]->isChecked())
            choice = i;
    return StorageOf(projectFolder_, choice, name_->text().trimmed());
}

void CDlgVoicePath::accept()
{
    if (!Storage()) {
        QMessageBox::warning(this, windowTitle(), toQString(sim::voice::text::kInvalidFileName));
        return;
    }
    QDialog::accept();
}

std::optional<VoiceStorage> AskVoiceStorage(const std::filesystem::path& projectFolder, const QString& presetName, QWidget* parent)
{
    CDlgVoicePath dlg(projectFolder, presetName, parent);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    // A cancelled dialog passes through ConfinedVoiceStorage as nullopt unchanged.
    return ConfinedVoiceStorage(projectFolder, dlg.Storage());
}

std::optional<VoiceStorage> ConfinedVoiceStorage(const std::filesystem::path& projectFolder, std::optional<VoiceStorage> storage)
{
    // Made below the project folder, never through a link; a drive folder that is one is refused.
    if (storage && !ConfinedFolder(projectFolder).openFolder(storage->folder, true))
        return std::nullopt;
    return storage;
}

} // namespace qv
