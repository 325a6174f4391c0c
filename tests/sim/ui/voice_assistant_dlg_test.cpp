// The voice assistant on screen: a fake engine for the library build, the real one for
// what a user hears and writes.
#include "platform/sound/mixer_player.h"
#include "platform/speech/espeak_engine.h"
#include "sim/ui/voice_assistant_dlg.h"
#include "sim/voice/yyk_library.h"
#include "tests/app/qt_app.h"
#include "tests/fixtures/disk_audio.h"
#include "tests/fixtures/planted_files.h"
#include "tests/sim/sound_fixture.h"
#include "tests/sim/voice_fake_engine.h"

#include <QComboBox>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace qv::test {
namespace {

// Turns a C++20 char8_t literal into a QString; the cast is needed because QString::fromUtf8 takes
// plain char data, and the bytes are read as UTF-8.
QString u8(const char8_t* text) { return QString::fromUtf8(reinterpret_cast<const char*>(text)); }

// Holds a temporary project folder, the report queue and the records the fake services fill in, so
// each test can check what the dialog asked for, showed, opened and reported.
class VoiceAssistantTest : public ::testing::Test {
protected:
    VoiceAssistantTest()
    {
        // qApp has to exist before the wakeup below can post work to it.
        qtApp();
        // The GUI drains the queue as the application's report pump does.
        reports.setWakeup([this] {
            // The queued connection makes the drain wait for the event loop even when the wakeup
            // comes from the GUI thread itself.
            QMetaObject::invokeMethod(qApp, [this] {
                reports.drain([this](Report& r) {
                    if (auto* call = std::get_if<ReportCall>(&r))
                        call->run();
                    else if (auto* text = std::get_if<ReportText>(&r))
                        lines.push_back(text->gbk);
                });
            }, Qt::QueuedConnection);
        });
    }
    // Clearing the wakeup stops a late report from posting a lambda that captures this fixture
    // after it is gone.
    ~VoiceAssistantTest() override { reports.setWakeup(nullptr); }

    // The bundle holds raw pointers to the engine, the player and the queue, so all three must
    // outlive the dialog built from it.
    VoiceAssistantServices Services(SpeechEngine& engine, SoundPlayer& player)
    {
        VoiceAssistantServices s;
        s.engine = &engine;
        s.player = &player;
        s.reports = &reports;
        s.projectFolder = project.path();
        // Records every preset asked for: "SOUND" for a library and "output" for a wave file.
        // storageAnswer set to false stands for the user cancelling the question. Otherwise the
        // answer is storage confined to the project folder.
        s.chooseStorage = [this](const QString& preset) -> std::optional<VoiceStorage> {
            presets.push_back(preset);
            if (!storageAnswer)
                return std::nullopt;
            // When UsbDisk is a link, this confinement comes back empty, as the link test checks.
            // The dialog then gets no storage.
            return ConfinedVoiceStorage(project.path(), CDlgVoicePath::StorageOf(project.path(), 0, preset));
        };
        s.openFolder = [this](const std::filesystem::path& folder) { opened.push_back(folder); };
        s.showMessage = [this](const QString& m) { messages.push_back(m); };
        return s;
    }

    TempDir project;
    ReportQueue reports;
    std::vector<std::string> lines;
    std::vector<QString> presets, messages;
    std::vector<std::filesystem::path> opened;
    bool storageAnswer = true;
};

// Builds a whole library with the fake engine and checks the dialog's state while it builds and
// after.
TEST_F(VoiceAssistantTest, BuildsTheLibraryWithItsControlsDisabled)
{
    FakeSpeechEngine engine;
    RecordingPlayer player;
    // A stale file in the cache folder. It must be gone after a successful build.
    std::filesystem::create_directories(project.path() / "temp" / "UsbDiskTemp");
    WriteBytes(project.path() / "temp" / "UsbDiskTemp" / "1", {1});
    CDlgVoiceAssistant dlg(Services(engine, player));
    // The first voice the engine lists is selected. The rate slider spans -10 to 10.
    EXPECT_EQ(dlg.voiceCombo()->currentText(), QStringLiteral("Fake Mandarin"));
    EXPECT_TRUE(dlg.formatCombo()->isHidden());
    EXPECT_EQ(dlg.rateSlider()->minimum(), -10);
    EXPECT_EQ(dlg.rateSlider()->maximum(), 10);

    QTest::mouseClick(dlg.buildButton(), Qt::LeftButton);
    // One storage question, with the library preset.
    EXPECT_EQ(presets, std::vector<QString>{QStringLiteral("SOUND")});
    EXPECT_TRUE(dlg.Building());
    EXPECT_EQ(dlg.buildButton()->text(), u8(u8"中止创建"));
    // This matches the blank that the builder speaks first to prepare the engine.
    EXPECT_EQ(dlg.textEdit()->toPlainText(), QStringLiteral(" ")) << "the text gives way to a single blank";
    // Every other control is disabled while building. The build button stays live because it
    // becomes the abort button.
    for (QWidget* w : {static_cast<QWidget*>(dlg.voiceCombo()), static_cast<QWidget*>(dlg.rateSlider()),
                       static_cast<QWidget*>(dlg.speakButton()), static_cast<QWidget*>(dlg.stopButton()),
                       static_cast<QWidget*>(dlg.waveButton()), static_cast<QWidget*>(dlg.closeButton())})
        EXPECT_FALSE(w->isEnabled());
    // The dialog ignores the close request while it builds, so the wait below still finds it
    // alive.
    dlg.reject(); // no closing while building
    // 45 s allows for the fake engine going through every entry.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg.Building(); }, 45000));
    EXPECT_EQ(dlg.buildButton()->text(), u8(u8"点击生成语音库文件......"));
    EXPECT_TRUE(dlg.closeButton()->isEnabled());
    // Once the build is done, the label and the progress bar return to their idle state.
    EXPECT_EQ(dlg.progressBar()->value(), 0);
    EXPECT_EQ(messages, std::vector<QString>{u8(u8"成功创建语音库")});
    EXPECT_TRUE(sim::YykReader::Open(ConfinedFolder(project.path()), project.path() / "UsbDisk" / "SOUND.YYK"));
    EXPECT_EQ(opened, std::vector<std::filesystem::path>{project.path() / "UsbDisk"});
    EXPECT_FALSE(std::filesystem::exists(project.path() / "temp" / "UsbDiskTemp" / "1"));
    // Two report lines: the success message ending in CRLF, then the count of distinct waves.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "成功创建语音库\r\n");
}

TEST_F(VoiceAssistantTest, ACancelledStorageQuestionLeavesNothing)
{
    FakeSpeechEngine engine;
    RecordingPlayer player;
    storageAnswer = false;
    CDlgVoiceAssistant dlg(Services(engine, player));
    QTest::mouseClick(dlg.buildButton(), Qt::LeftButton);
    EXPECT_FALSE(dlg.Building());
    // This failure message is not one of those VoiceLibraryMessage produces (0 and 1), so the
    // dialog raises it itself when storage is refused.
    EXPECT_EQ(messages, std::vector<QString>{u8(u8"创建语音库失败2")});
    EXPECT_TRUE(engine.texts.empty());
    // Nothing is created, not even the UsbDisk or temp folders.
    EXPECT_TRUE(std::filesystem::is_empty(project.path()));
    // The wave button, meeting the same refused storage, adds no message and still creates
    // nothing.
    QTest::mouseClick(dlg.waveButton(), Qt::LeftButton);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(project.path()));
}

TEST_F(VoiceAssistantTest, SpeaksAndStopsThroughTheSoundDevice)
{
    FakeSpeechEngine engine;
    RecordingPlayer player;
    CDlgVoiceAssistant dlg(Services(engine, player));
    // For speech, the slider's value reaches the engine unchanged. The library build, by contrast,
    // always sends 0.
    dlg.rateSlider()->setValue(-7);
    QTest::mouseClick(dlg.speakButton(), Qt::LeftButton);
    // Synthesis runs in the background, so the test waits for the player rather than assuming the
    // click finished the work.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.played.empty(); }, 30000));
    ASSERT_EQ(engine.texts.size(), 1u);
    EXPECT_EQ(engine.texts[0], std::string(reinterpret_cast<const char*>(u8"请在这里输入您要朗读的文字。")));
    ASSERT_FALSE(engine.rates.empty());
    EXPECT_EQ(engine.rates[0], -7);
    EXPECT_EQ(player.played.size(), 1u);
    // The player stays open after playing until the stop button closes it.
    EXPECT_TRUE(player.IsOpen());
    QTest::mouseClick(dlg.stopButton(), Qt::LeftButton);
    EXPECT_FALSE(player.IsOpen());
}

// An engine that works until it is let go or cancelled, checking between pieces of its work
// as a real engine does; it gives up by itself after a long deadline.
class GatedSpeechEngine : public SpeechEngine {
public:
    // A single voice, so the dialog's combo selects it without help.
    std::vector<SpeechVoice> Voices() override { return {{"Fake Mandarin", "fake-cmn", "cmn"}}; }
    // Records the text, then waits in 2 ms slices until the gate is opened, the request's cancel
    // flag is set, or 20 s pass. wait_for releases the mutex while it sleeps, so Open and Started
    // can still take it. Cancellation is checked again after the loop, so a request that is both
    // cancelled and let through fails. A deadline that passes with no gate and no cancel yields
    // the wave.
    Result<std::vector<std::uint8_t>> SynthesizeWave(const SpeechRequest& request) override
    {
        std::unique_lock lock(mutex_);
        texts.push_back(request.textUtf8);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // A request without a cancel flag is never treated as cancelled.
        const auto cancelled = [&request] { return request.cancel && request.cancel->load(); };
        while (!open_ && !cancelled() && std::chrono::steady_clock::now() < deadline)
            gate_.wait_for(lock, std::chrono::milliseconds(2)); // the next piece of work
        // Counted whether the request fails or succeeds, so tests can wait for a cut-short request
        // to return.
        ++finished;
        if (cancelled())
            return Failure{"cancelled"};
        return FakeSpeechEngine::WaveOf(request.textUtf8);
    }
    // The gate stays open, so every later request returns at once.
    void Open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        gate_.notify_all();
    }
    // Read under the mutex because SynthesizeWave appends on the worker thread.
    std::size_t Started()
    {
        std::lock_guard lock(mutex_);
        return texts.size();
    }
    // Atomic so tests can poll it without taking the mutex.
    std::atomic<int> finished{0};

private:
    std::mutex mutex_;
    std::condition_variable gate_;
    bool open_ = false;
    std::vector<std::string> texts; // under mutex_
};

// The speech is worked out in the background: the dialog answers while the engine works,
// "停止朗读" cuts the work short and nothing plays, and a second "朗读文本" replaces the first.
TEST_F(VoiceAssistantTest, SpeechIsWorkedOutInTheBackgroundAndStopCutsItShort)
{
    GatedSpeechEngine engine;
    RecordingPlayer player;
    CDlgVoiceAssistant dlg(Services(engine, player));
    QTest::mouseClick(dlg.speakButton(), Qt::LeftButton);
    // Still zero right after the click. This shows the engine is not run on the GUI thread inside
    // the click.
    EXPECT_EQ(engine.finished.load(), 0) << "the click came back while the engine works";
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.Started() == 1; }, 30000));
    QTest::mouseClick(dlg.stopButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.finished.load() == 1; }, 30000)) << "stop cuts the work short";
    // Delivers any result the worker queued, so the empty-player check below means something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(player.played.empty());
    EXPECT_FALSE(player.IsOpen());

    dlg.textEdit()->setPlainText(QStringLiteral("first"));
    QTest::mouseClick(dlg.speakButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.Started() == 2; }, 30000));
    dlg.textEdit()->setPlainText(QStringLiteral("second"));
    QTest::mouseClick(dlg.speakButton(), Qt::LeftButton);
    // A third start shows the second click cancelled the running request and began a new one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.Started() == 3; }, 30000)) << "the first was cut short";
    engine.Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.played.empty(); }, 30000));
    // The wave of "second" is 58 bytes. 's' is 115, 115 % 37 = 4, and 44 + 4 + 10 = 58. Every byte
    // is 's' except the first, which is 'R'.
    const auto second = FakeSpeechEngine::WaveOf("second");
    EXPECT_EQ(player.played.back().bytes, std::string(second.begin(), second.end()));
    // Only the newest request plays. The replaced one returns a cancellation failure.
    EXPECT_EQ(player.played.size(), 1u);
    EXPECT_TRUE(player.IsOpen());
}

// A wave file is worked out in the background too: the dialog keeps answering while the engine
// works, the bar runs busy, "停止朗读" abandons the wave (no file, no message), and once the
// engine is done the file is written as before.
TEST_F(VoiceAssistantTest, AWaveIsWorkedOutInTheBackgroundAndStopAbandonsIt)
{
    GatedSpeechEngine engine;
    RecordingPlayer player;
    CDlgVoiceAssistant dlg(Services(engine, player));
    dlg.textEdit()->setPlainText(QStringLiteral("a long text"));
    const std::filesystem::path wave = project.path() / "UsbDisk" / "output.wav";
    QTest::mouseClick(dlg.waveButton(), Qt::LeftButton);
    EXPECT_EQ(engine.finished.load(), 0) << "the click came back while the engine works";
    EXPECT_TRUE(dlg.WritingWave());
    for (QWidget* w : {static_cast<QWidget*>(dlg.waveButton()), static_cast<QWidget*>(dlg.buildButton()),
                       static_cast<QWidget*>(dlg.speakButton())})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(dlg.stopButton()->isEnabled());
    // A QProgressBar whose maximum is 0 shows a busy indicator instead of a percentage.
    EXPECT_EQ(dlg.progressBar()->maximum(), 0) << "busy";
    bool answered = false;
    // A queued call that must run while the engine is still blocked. This proves the event loop
    // keeps turning.
    QMetaObject::invokeMethod(&dlg, [&] { answered = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.Started() == 1; }, 30000));
    EXPECT_TRUE(messages.empty());

    // Stop clears the writing state at once, before the engine has even returned.
    QTest::mouseClick(dlg.stopButton(), Qt::LeftButton);
    EXPECT_FALSE(dlg.WritingWave());
    EXPECT_TRUE(dlg.waveButton()->isEnabled());
    EXPECT_EQ(dlg.progressBar()->maximum(), 100);
    // When the abandoned result does arrive, it writes no file and shows no message.
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.finished.load() == 1; }, 30000)) << "stop cuts the work short";
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(std::filesystem::exists(wave));

    // Opening the gate first lets the next request return without waiting.
    engine.Open();
    QTest::mouseClick(dlg.waveButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg.WritingWave(); }, 30000));
    EXPECT_EQ(messages, std::vector<QString>{u8(u8"成功创建wave文件")});
    const auto expected = FakeSpeechEngine::WaveOf("a long text");
    // The file holds exactly the engine's bytes. "a long text" gives 77 bytes: 97 % 37 = 23, and
    // 44 + 23 + 10 = 77.
    EXPECT_EQ(ReadBytes(wave), std::vector<std::uint8_t>(expected.begin(), expected.end()));
    EXPECT_EQ(opened, std::vector<std::filesystem::path>{project.path() / "UsbDisk"});
}

TEST_F(VoiceAssistantTest, AFailingEngineWritesNoWaveFile)
{
    FakeSpeechEngine engine;
    // The first synthesis call fails.
    engine.failAtCall = 0;
    RecordingPlayer player;
    CDlgVoiceAssistant dlg(Services(engine, player));
    QTest::mouseClick(dlg.waveButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg.WritingWave(); }, 30000));
    EXPECT_EQ(messages, std::vector<QString>{u8(u8"创建wave文件失败")});
    EXPECT_FALSE(std::filesystem::exists(project.path() / "UsbDisk" / "output.wav"));
    EXPECT_TRUE(opened.empty());
}

// A stranger's project: a link at the wave file's name or in place of the drive folder is
// refused, and what it leads to stays as it was.
TEST_F(VoiceAssistantTest, AWaveFileNeverGoesThroughALink)
{
    // Each case plants one link and says how the dialog must answer.
    struct Case {
        const char* link;       // below the project folder
        bool folder;            // the link leads to the outside folder, else to a file in it
        const char8_t* message; // what the dialog tells; empty: nothing (the storage is refused)
    };
    const Case cases[] = {
        {"UsbDisk/output.wav", false, u8"创建wave文件失败"},
        {"UsbDisk", true, u8""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // A new outside folder for each case, holding a file that must survive untouched.
        TempDir outside;
        writeText(outside.path() / "output.wav", "the user's own data");
        const auto before = snapshotOf(outside.path());
        // plantLink takes the target first and the link's location second.
        plantLink(c.folder ? outside.path() : outside.path() / "output.wav", project.path() / c.link);
        // The fixture's records are shared across cases, so they are cleared before each one.
        messages.clear();
        opened.clear();
        FakeSpeechEngine engine;
        RecordingPlayer player;
        CDlgVoiceAssistant dlg(Services(engine, player));
        QTest::mouseClick(dlg.waveButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg.WritingWave(); }, 30000));
        if (*c.message)
            EXPECT_EQ(messages, std::vector<QString>{u8(c.message)});
        else
            EXPECT_TRUE(messages.empty());
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(snapshotOf(outside.path()), before);
        EXPECT_TRUE(std::filesystem::is_symlink(project.path() / c.link));
        if (c.folder) {
            // This confirms that the storage is refused when the folder is a link, which is why
            // that case shows no message.
            EXPECT_FALSE(ConfinedVoiceStorage(project.path(), CDlgVoicePath::StorageOf(project.path(), 0, QStringLiteral("output"))));
        }
        // remove_all deletes a symlink without following it. The next case then starts with no
        // UsbDisk.
        std::filesystem::remove_all(project.path() / "UsbDisk"); // the link itself, never its target
    }
}

// As a new user: the default text read aloud and written as a wave file, with the real engine.
TEST_F(VoiceAssistantTest, ReadsItsDefaultTextAloudAndWritesAWaveFile)
{
    // Created before the player and checked after the player is gone, at the end of the inner
    // scope.
    DiskAudio audio;
    {
        MixerSoundPlayer player;
        CDlgVoiceAssistant dlg(Services(EspeakSpeechEngine(), player));
        QTest::mouseClick(dlg.speakButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return player.IsOpen(); }, 15000)) << player.LastError();
        // The status can be empty. The wait ends once playback reaches the sound's length.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const auto status = player.Status();
            return status && status->position >= status->length;
        }, 15000));

        QTest::mouseClick(dlg.waveButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg.WritingWave(); }, 15000));
        EXPECT_EQ(messages, std::vector<QString>{u8(u8"成功创建wave文件")});
        // Only one storage question: speaking aloud asks for no storage.
        EXPECT_EQ(presets, std::vector<QString>{QStringLiteral("output")});
        const auto wave = ReadBytes(project.path() / "UsbDisk" / "output.wav");
        EXPECT_GT(VoiceWaveSamples(wave).size(), 8000u); // more than a second of speech
        EXPECT_EQ(opened, std::vector<std::filesystem::path>{project.path() / "UsbDisk"});
    }
    // The speech has to have reached the captured audio with some loudness, not just silence.
    EXPECT_GT(LoudestSample(audio.raw()), 1000);
}

} // namespace
} // namespace qv::test
