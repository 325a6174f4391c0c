#include "picture_tool/ui/tessolin_main.h"

#include "device/list/program_host.h"
#include "platform/process/instance_lock.h"
#include "platform/qt/qt_translations.h"
#include "platform/widgets/combo_popups.h"
#include "platform/qt/qtext.h"
#include "platform/sound/mixer_player.h"
#include "picture_tool/ui/tessolin_dlg.h"
#include "picture_tool/ui/tessolin_texts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

namespace qv::picture_tool {

void prepareTessolinApplication(QCoreApplication& app)
{
    (void)installQtTranslations(app); // told on stderr; Qt then speaks English
    if (auto* gui = qobject_cast<QApplication*>(&app))
        InstallWidePopups(*gui);
}

int runTessolin(int argc, char** argv)
{
    QApplication app(argc, argv);
    prepareTessolinApplication(app);
    InstanceLock lock("Tessolin");
    if (lock.heldElsewhere()) {
        const QString said = toQString(text::kAlreadyRunning);
        if (qEnvironmentVariableIsEmpty("QV_NONINTERACTIVE"))
            QMessageBox::information(nullptr, QStringLiteral("Tessolin"), said);
        else
            std::fprintf(stderr, "%s\n", said.toUtf8().constData());
        return -1;
    }
    // A lock file that cannot be made, opened or locked is no second copy: say so and go on.
    if (!lock.acquired())
        std::fprintf(stderr, "Tessolin: cannot create the lock file %s; a second copy will not be refused\n",
                     lock.path().c_str());
    TessolinServices services;
    services.folder = std::filesystem::current_path();
    services.usbHost = &device::ProgramUsbHost();
    MixerSoundPlayer sound;
    services.playSound = [&sound](const std::filesystem::path& wave) {
        (void)sound.Play(wave, SoundType::Wave); // a sound that cannot play only stays silent
    };
    CTessolinDlg dlg(services);
    // A test's stand-in for the user (with QV_NONINTERACTIVE): every picture of the folder
    // listed and downloaded over USB, then the program ends.
    if (!qEnvironmentVariableIsEmpty("QV_NONINTERACTIVE") && !qEnvironmentVariableIsEmpty(kDownloadAllEnv)) {
        dlg.setTransport(0);
        QObject::connect(&dlg, &CTessolinDlg::downloadEnded, &dlg, [&dlg] { dlg.accept(); });
        QMetaObject::invokeMethod(&dlg, [&dlg] {
            dlg.button(1022)->click();
            dlg.onDownloadPictures();
        }, Qt::QueuedConnection);
    }
    dlg.exec();
    return 0;
}

} // namespace qv::picture_tool
