/*
 * Runs the voice assistant dialog. The constructor lays out the widgets, fills the voice list from
 * the engine and wires each button to one member. Speak and WriteWave pass a SpeechRequest built
 * by Request to a BackgroundSpeech; its callback comes from another thread and is re-posted to
 * this object's thread with a ticket, so the result of a stopped or replaced request is dropped.
 * BuildOrAbort asks for a storage place and starts the library worker, whose progress and end come
 * back through the report queue behind a QPointer. The building_ and writingWave_ flags decide
 * which widgets are enabled and whether the dialog may close.
 */
#include "sim/ui/voice_assistant_dlg.h"

#include "platform/files/confined_folder.h"
#include "platform/qt/qtext.h"
#include "platform/text/gbk.h"
#include "sim/runtime/runtime_texts.h"
#include "sim/voice/voice_texts.h"
#include "platform/qt/qt_strings.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace qv {
namespace {


// SetBuilding swaps these two texts onto build_, so the same button starts a build and aborts it.
const char8_t* const kBuildText = u8"点击生成语音库文件......";
const char8_t* const kAbortText = u8"中止创建";

} // namespace

// engine, player and reports may be null; every use below checks them first, and each empty hook
// falls back to a Qt default.
CDlgVoiceAssistant::CDlgVoiceAssistant(VoiceAssistantServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services))
{
    setWindowTitle(u8q(u8"语音助手"));
    voice_ = new QComboBox(this);
    format_ = new QComboBox(this);
    format_->addItem(u8q(u8"8kHz 8位 单声道"));
    format_->hide(); // the library's format is fixed
    rate_ = new QSlider(Qt::Horizontal, this);
    // Request passes the slider position straight to the engine as the rate; the library build
    // turns negative positions into 0.
    rate_->setRange(-10, 10);
    rate_->setValue(0);
    rate_->setTickInterval(5);
    rate_->setTickPosition(QSlider::TicksBelow);
    text_ = new QPlainTextEdit(u8q(u8"请在这里输入您要朗读的文字。"), this);
    build_ = new QPushButton(u8q(kBuildText), this);
    close_ = new QPushButton(u8q(u8"关闭"), this);
    speak_ = new QPushButton(u8q(u8"朗读文本"), this);
    stop_ = new QPushButton(u8q(u8"停止朗读"), this);
    wave_ = new QPushButton(u8q(u8"点击生成生成wave文件......"), this);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setValue(0);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(u8q(u8"语音"), this), 0, 0);
    grid->addWidget(voice_, 0, 1);
    grid->addWidget(new QLabel(u8q(u8"语速"), this), 1, 0);
    grid->addWidget(rate_, 1, 1);
    auto* speakRow = new QHBoxLayout;
    speakRow->addWidget(speak_);
    speakRow->addWidget(stop_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(format_);
    layout->addWidget(text_);
    layout->addLayout(speakRow);
    layout->addWidget(wave_);
    layout->addWidget(build_);
    layout->addWidget(progress_);
    layout->addWidget(close_);

    // Without an engine the list stays empty, the combo shows no voice, and Request leaves the
    // request's voice at its default.
    if (services_.engine)
        voices_ = services_.engine->Voices();
    for (const SpeechVoice& v : voices_)
        voice_->addItem(QString::fromStdString(v.name));
    voice_->setCurrentIndex(PreselectedVoice(voices_));

    connect(speak_, &QPushButton::clicked, this, [this] { Speak(); });
    connect(stop_, &QPushButton::clicked, this, [this] { Stop(); });
    connect(wave_, &QPushButton::clicked, this, [this] { WriteWave(); });
    connect(build_, &QPushButton::clicked, this, [this] { BuildOrAbort(); });
    // Closing goes through reject, which refuses while a library is being built.
    connect(close_, &QPushButton::clicked, this, &CDlgVoiceAssistant::reject);
}

// Setting the abort flag first means the join waits only for the current entry, not the whole
// build, because BuildVoiceLibrary checks the flag after each entry.
CDlgVoiceAssistant::~CDlgVoiceAssistant()
{
    worker_.Abort();
    worker_.Join();
}

SpeechRequest CDlgVoiceAssistant::Request(const QString& text) const
{
    SpeechRequest request;
    request.textUtf8 = text.toStdString();
    const int voice = voice_->currentIndex();
    if (voice >= 0 && static_cast<std::size_t>(voice) < voices_.size())
        request.voice = voices_[static_cast<std::size_t>(voice)].identifier;
    request.rate = rate_->value();
    return request;
}

// Tell, ChooseStorage and OpenFolder each prefer the injected hook and use the dialog's own
// message box, storage dialog or desktop file manager only when the hook is empty.
void CDlgVoiceAssistant::Tell(const QString& message)
{
    if (services_.showMessage)
        services_.showMessage(message);
    else
        QMessageBox::information(this, windowTitle(), message);
}

std::optional<VoiceStorage> CDlgVoiceAssistant::ChooseStorage(const QString& presetName)
{
    if (services_.chooseStorage)
        return services_.chooseStorage(presetName);
    return AskVoiceStorage(services_.projectFolder, presetName, this);
}

void CDlgVoiceAssistant::OpenFolder(const std::filesystem::path& folder)
{
    if (services_.openFolder)
        services_.openFolder(folder);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder.string())));
}

void CDlgVoiceAssistant::Speak()
{
    // Stop runs first, so the previous utterance, the current playback and any wave still being
    // written are cancelled before the new request starts.
    Stop();
    if (!services_.engine || !services_.player)
        return;
    // The engine works on its own thread; the wave plays here, unless stopped or replaced.
    speech_.Start(*services_.engine, Request(text_->toPlainText()),
                  [this](std::uint64_t ticket, Result<std::vector<std::uint8_t>> wave) {
                      // The shared pointer lets the queued lambda carry the wave to the dialog's
                      // thread without copying its bytes.
                      auto shared = std::make_shared<Result<std::vector<std::uint8_t>>>(std::move(wave));
                      // The ticket check on the dialog's thread drops a wave whose request was
                      // cancelled by Stop or replaced by a later Speak.
                      QMetaObject::invokeMethod(this, [this, ticket, shared] {
                          // Speaking is a try: an engine that fails says nothing, as a silent speaker would.
                          if (speech_.Current(ticket) && *shared)
                              (void)services_.player->PlayWaveBytes(std::move(*shared).Value()); // no sound device: silent too
                      }, Qt::QueuedConnection);
                  });
}

// With nothing running this only closes the player; the wave's widgets are re-enabled only when a
// wave was actually being written.
void CDlgVoiceAssistant::Stop()
{
    speech_.Cancel();
    if (services_.player)
        services_.player->Close();
    if (writingWave_) {
        waveSpeech_.Cancel();
        SetWritingWave(false);
    }
}

void CDlgVoiceAssistant::WriteWave()
{
    // Cancelling the storage question returns silently, before anything is written. If the GBK
    // name cannot be converted, "output" is used instead: the name abc on the chosen drive gives
    // folder/abc.wav.
    const auto storage = ChooseStorage(QStringLiteral("output"));
    if (!storage)
        return;
    const auto name = gbkToUtf8(storage->nameGbk);
    const std::filesystem::path file = storage->folder / (name.value_or("output") + ".wav");
    // A missing engine is reported through WaveWorkedOut, so it shows the same failure message as
    // an engine that fails.
    if (!services_.engine) {
        WaveWorkedOut(storage->folder, file, Failure{});
        return;
    }
    // A long text takes the engine a while: it works on its own thread and the dialog answers.
    SetWritingWave(true);
    const std::filesystem::path folder = storage->folder;
    const std::uint64_t started = waveSpeech_.Start(
        *services_.engine, Request(text_->toPlainText()),
        [this, folder, file](std::uint64_t ticket, Result<std::vector<std::uint8_t>> wave) {
            auto shared = std::make_shared<Result<std::vector<std::uint8_t>>>(std::move(wave));
            QMetaObject::invokeMethod(this, [this, ticket, folder, file, shared] {
                if (waveSpeech_.Current(ticket))
                    WaveWorkedOut(folder, file, *shared);
            }, Qt::QueuedConnection);
        });
    // A ticket of 0 is taken as "not started": no callback will come, so the failure is reported
    // here, which also ends the busy state.
    if (started == 0)
        WaveWorkedOut(folder, file, Failure{});
}

// The writing state is cleared first, whatever the outcome. An engine failure and a refused or
// failed write both lead to the same failure message; only a successful write opens the folder.
void CDlgVoiceAssistant::WaveWorkedOut(const std::filesystem::path& folder, const std::filesystem::path& file,
                                       const Result<std::vector<std::uint8_t>>& wave)
{
    SetWritingWave(false);
    // Below the project folder: a link planted at the name is refused, never written through.
    if (wave && ConfinedFolder(services_.projectFolder)
                    .replaceWhole(file, {reinterpret_cast<const char*>(wave->data()), wave->size()})) {
        Tell(toQString(sim::voice::text::kWaveWritten));
        OpenFolder(folder);
    } else {
        Tell(toQString(sim::voice::text::kWaveFailed));
    }
}

void CDlgVoiceAssistant::SetWritingWave(bool writing)
{
    writingWave_ = writing;
    // "停止朗读" and closing stay: either abandons the wave.
    for (QWidget* w : {static_cast<QWidget*>(voice_), static_cast<QWidget*>(rate_), static_cast<QWidget*>(speak_),
                       static_cast<QWidget*>(wave_), static_cast<QWidget*>(build_)})
        w->setEnabled(!writing);
    // The engine tells nothing of how far it got: the bar runs busy until the wave is there.
    progress_->setRange(0, writing ? 0 : 100);
    progress_->setValue(0);
}

void CDlgVoiceAssistant::BuildOrAbort()
{
    // While a build runs, this button only raises the abort flag. The build stops after its
    // current entry, and Finished then restores the dialog.
    if (building_) {
        worker_.Abort();
        return;
    }
    // The question comes first: nothing is touched until the user has chosen.
    const auto storage = ChooseStorage(QStringLiteral("SOUND"));
    if (!storage) {
        // Unlike WriteWave, cancelling here is reported to the user.
        Tell(toQString(sim::voice::text::kLibraryNoStorage));
        return;
    }
    if (!services_.engine || !services_.reports) {
        Tell(toQString(sim::VoiceLibraryMessage(sim::VoiceLibraryResult::EngineFailed)));
        return;
    }
    // Speech and any wave are cancelled only once it is certain that a build will start.
    Stop();
    // Request({}) reuses the voice-index check for the voice. The rate is passed raw, and the
    // builder clamps negative values to 0.
    sim::VoiceLibraryRequest request{storage->folder, storage->nameGbk, storage->cacheFolder, Request({}).voice, rate_->value()};
    // The callbacks run later from the report queue, possibly after the dialog is gone; the
    // QPointer makes them do nothing then.
    QPointer<CDlgVoiceAssistant> self(this);
    SetBuilding(true);
    // The text gives way to a single blank (speaking it would only wake the engine, which
    // needs no waking here).
    text_->setPlainText(QStringLiteral(" "));
    const bool started = worker_.Start(
        *services_.engine, std::move(request), *services_.reports,
        [self](int percent) {
            if (self)
                self->progress_->setValue(percent);
        },
        [self](const sim::VoiceLibraryOutcome& outcome) {
            if (self)
                self->Finished(outcome);
        });
    // Start fails when a build is still running or the thread cannot be created; the dialog is
    // then restored and the no-memory text goes to the report queue.
    if (!started) {
        services_.reports->appendText(sim::runtime::text::kNoMemory);
        SetBuilding(false);
    }
}

// This runs on the GUI thread from the worker's last posted call, so Join waits only for that
// thread to exit. An abort has an empty message, so it shows nothing; only a built library opens
// its folder.
void CDlgVoiceAssistant::Finished(const sim::VoiceLibraryOutcome& outcome)
{
    worker_.Join();
    SetBuilding(false);
    if (const std::string message = sim::VoiceLibraryMessage(outcome.result); !message.empty())
        Tell(toQString(message));
    if (outcome.result == sim::VoiceLibraryResult::Built)
        OpenFolder(outcome.library.parent_path());
}

// Every control except build_ is disabled, close_ included, so the abort button is the only way to
// end a build early.
void CDlgVoiceAssistant::SetBuilding(bool building)
{
    building_ = building;
    for (QWidget* w : {static_cast<QWidget*>(voice_), static_cast<QWidget*>(rate_), static_cast<QWidget*>(speak_),
                       static_cast<QWidget*>(stop_), static_cast<QWidget*>(wave_), static_cast<QWidget*>(close_)})
        w->setEnabled(!building);
    progress_->setValue(0);
    build_->setText(u8q(building ? kAbortText : kBuildText));
}

// Stop runs before closing, so speech or a wave still in progress does not outlive the dialog.
void CDlgVoiceAssistant::reject()
{
    if (building_)
        return;
    Stop();
    QDialog::reject();
}

void CDlgVoiceAssistant::closeEvent(QCloseEvent* event)
{
    // Closing the window during a build is ignored, just as reject refuses it.
    if (building_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace qv
