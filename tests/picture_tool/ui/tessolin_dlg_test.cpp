// The tool's dialog offscreen: the folder scan, the list buttons, the preview caption, the
// lock, a picture download to the simulated panel over UDP on 127.0.0.1, what stands behind
// the hidden buttons (fonts, packing, the packed download, the instruction test) over the
// simulated panel's USB pipes, and the program's one-copy rule.
#include "device/virtual_panel/sim_udp_panel.h"
#include "device/virtual_panel/sim_usb_host.h"
#include "platform/files/atomic_file.h"
#include "platform/process/instance_lock.h"
#include "tests/fixtures/child_process.h"
#include "picture_tool/fonts/font_download.h"
#include "picture_tool/ui/instr_sim_dlg.h"
#include "platform/qt/qtext.h"
#include "platform/surface/bmp_file.h"
#include "platform/surface/surface.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/platform/serial_pty_fixture.h"
#include "picture_tool/packed/packed_file.h"
#include "picture_tool/records/folder_scan.h"
#include "picture_tool/ui/tessolin_about_dlg.h"
#include "picture_tool/ui/tessolin_dlg.h"
#include "picture_tool/ui/tessolin_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <fstream>
#include <functional>
#include <system_error>
#include <gtest/gtest.h>

#include "tests/app/modal_driver.h"
#include "tests/fixtures/text_fit.h"
#include "picture_tool/ui/font_choice_dlg.h"
#include "picture_tool/ui/font_maker_dlg.h"
#include "tests/app/qt_app.h"

namespace qv::picture_tool {
namespace {

QApplication& app()
{
    return test::qtApp();
}

TEST(FolderScan, ListsByTheCaseOfTheExtension)
{
    const std::vector<std::pair<std::string, bool>> cases{{"a.bmp", true},  {"a.Bmp", false}, {"a.JPEG", true},
                                                          {"a.jpeg", true}, {"a.Jpg", false}, {"a.gif", true},
                                                          {"a.png", false}, {"GIF", true}};
    for (const auto& [name, listed] : cases)
        EXPECT_EQ(isListedPictureName(name), listed) << name;
}

// A search lists what the list takes from the picked file's folder and says nothing of the
// files it leaves out, the picked one among them.
TEST(FolderScan, ASearchListsThePicturesOfTheFolderWithoutAWord)
{
    app();
    ::setenv("QV_NONINTERACTIVE", "1", 1);
    test::TempDir home;
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {"a typed PNG", {"a.bmp", "b.png"}, {"a.bmp"}},
        {"case and formats the list does not take", {"a.Bmp", "c.JPG", "d.tif", "e.png", "notes.txt"}, {"c.JPG"}},
        {"everything listed", {"a.gif", "b.jpeg", "notes.txt"}, {"a.gif", "b.jpeg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto folder = home.path() / c.name;
        std::filesystem::create_directories(folder);
        for (const std::string& f : c.files)
            std::ofstream(folder / f) << "x";
        CTessolinDlg dlg(TessolinServices{home.path(), nullptr, 0, {}, {}});
        std::vector<QString> messages;
        QObject::connect(&dlg, &CTessolinDlg::messageShown, [&](const QString& t) { messages.push_back(t); });
        dlg.scanFolder(folder);
        std::vector<std::string> listed;
        for (int i = 0; i < dlg.pictureList()->count(); ++i)
            listed.push_back(std::filesystem::path(dlg.pictureList()->item(i)->text().toStdString()).filename().string());
        EXPECT_EQ(listed, c.listed);
        EXPECT_TRUE(messages.empty());
    }
}

struct DialogFixture : ::testing::Test {
    test::TempDir folder;
    void SetUp() override
    {
        app();
        ::setenv("QV_NONINTERACTIVE", "1", 1);
        ::setenv("QV_EZUSB_IDS", "5345:1256", 1); // the simulated panels' ids
        std::filesystem::create_directories(folder / "Pic");
        Surface s(2, 1, rgb(255, 0, 0));
        ASSERT_TRUE(SaveBitmapFile(s, s.bounds(), folder / "Pic" / "red.bmp"));
        std::ofstream(folder / "Pic" / "skip.Bmp") << "x";
    }
    TessolinServices services(usb::UsbHost* host = nullptr) { return {folder.path(), host, 0, {}, {}}; }
};

// Starts a command with `start` and waits for its end: a command that has not ended by the
// deadline (a worker that never started leaves the dialog locked) fails the test, not hangs it.
void runUntilEnded(CTessolinDlg& dlg, const std::function<void()>& start,
                   std::chrono::milliseconds deadline = std::chrono::seconds(30))
{
    QEventLoop loop;
    QObject::connect(&dlg, &CTessolinDlg::downloadEnded, &loop, &QEventLoop::quit);
    QTimer::singleShot(deadline, &loop, &QEventLoop::quit);
    start();
    if (dlg.busy())
        loop.exec();
    EXPECT_FALSE(dlg.busy()) << "the command has not ended in time";
}

// A dialog over a simulated panel on USB that records its messages and runs a command to
// its end.
struct UsbDialog {
    device::virtual_panel::SimUsbHost host;
    std::shared_ptr<device::virtual_panel::SimPanel> panel;
    std::unique_ptr<CTessolinDlg> dlg;
    std::vector<std::string> messages;
    explicit UsbDialog(DialogFixture& f, int flashType = 0, int busyReplies = 0)
    {
        device::virtual_panel::SimPanelSettings s;
        s.kind = usb::UsbKind::EzUsb;
        s.busyReplies = busyReplies;
        s.toolFlashType = static_cast<std::uint8_t>(flashType);
        // A two-chip type has no layout of its own: its panel keeps the one-chip NAND.
        s.nand = singleChipNand(static_cast<unsigned>(flashType)).value_or(kDefaultNandGeometry);
        panel = host.add(s);
        dlg = std::make_unique<CTessolinDlg>(f.services(&host));
        dlg->setTransport(0);
        QObject::connect(dlg.get(), &CTessolinDlg::messageShown,
                         [this](const QString& t) { messages.push_back(fromQString(t).value_or("?")); });
    }
    // Clicks `id` and waits for the command's end.
    void run(int id)
    {
        runUntilEnded(*dlg, [&] { dlg->button(id)->click(); });
    }
    std::size_t blockWrites() const
    {
        std::size_t n = 0;
        for (const auto& t : panel->transfers())
            n += t.out && t.pipe == 1 && t.bytes.size() == 9 && t.bytes[0] == 0x01;
        return n;
    }
    std::string last() const { return messages.empty() ? std::string() : messages.back(); }
    // The one-byte commands on the command pipe, in order.
    std::vector<std::uint8_t> commands() const
    {
        std::vector<std::uint8_t> c;
        for (const auto& t : panel->transfers())
            if (t.out && t.pipe == 1 && t.bytes.size() == 1)
                c.push_back(t.bytes[0]);
        return c;
    }
    // The baud the instruction test opens with: the dialog's hidden baud choice.
    int instructionBaud()
    {
        int baud = 0;
        dlg->runInstructions = [&](CInstrSimDlg& instr) { baud = instr.baud(); };
        dlg->button(1041)->click();
        return baud;
    }
};

TEST_F(DialogFixture, ListsButtonsPreviewAndDuplicates)
{
    CTessolinDlg dlg(services());
    ASSERT_EQ(dlg.pictureList()->count(), 1);
    // The caption is the whole text, trailing blanks too.
    EXPECT_EQ(dlg.previewGroup()->title(),
              toQString("        图片预览效果---------BMP位图格式图片   width(宽度)=2象素   higth(高度)=1象素               "));
    EXPECT_FALSE(dlg.button(1023)->isEnabled());
    dlg.button(1021)->click();
    dlg.button(1021)->click();
    EXPECT_EQ(dlg.downloadList()->count(), 2);
    EXPECT_TRUE(dlg.button(1024)->isEnabled());
    dlg.downloadList()->setCurrentRow(1);
    dlg.button(1023)->click();
    dlg.button(1023)->click();
    EXPECT_EQ(dlg.downloadList()->count(), 0);
    EXPECT_FALSE(dlg.button(1023)->isEnabled());
    EXPECT_FALSE(dlg.button(1024)->isEnabled());
    for (int hidden : {1026, 1041, 1135, 1136, 1139, 1143})
        EXPECT_TRUE(dlg.button(hidden)->isHidden()) << hidden;
    auto* progress = dlg.findChild<QProgressBar*>();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->value(), 100) << "the bar starts full";
    // It fits a 1366 x 768 screen with the window manager's title bar and panel.
    EXPECT_LE(dlg.sizeHint().width(), 1366 - 16);
    EXPECT_LE(dlg.sizeHint().height(), 768 - 60);
}

// The preview scrolls a pixel a line, 6 a page and 6 a wheel message, over the pane or
// anywhere on the dialog, as far as the picture reaches.
TEST_F(DialogFixture, PreviewScrollsInSmallStepsAndByTheWheelOverTheDialog)
{
    Surface tall(40, 3000, rgb(0, 0, 255));
    ASSERT_TRUE(SaveBitmapFile(tall, tall.bounds(), folder / "Pic" / "tall.bmp"));
    CTessolinDlg dlg(services());
    dlg.show();
    dlg.scanFolder(folder / "Pic");
    const auto found = dlg.pictureList()->findItems(QStringLiteral("tall.bmp"), Qt::MatchEndsWith);
    ASSERT_EQ(found.size(), 1);
    dlg.pictureList()->setCurrentItem(found[0]);
    QApplication::processEvents();
    QScrollBar* bar = dlg.previewPane()->verticalScrollBar();
    EXPECT_EQ(bar->singleStep(), 1);
    EXPECT_EQ(bar->pageStep(), 6);
    EXPECT_EQ(bar->maximum(), 3000 - dlg.previewPane()->viewport()->height());
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar->value(), 1);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(bar->value(), 7);
    const auto wheel = [](QWidget* over, int delta) {
        const QPointF at(over->width() / 2.0, over->height() / 2.0);
        QWheelEvent e(at, over->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &e);
    };
    wheel(dlg.previewPane()->viewport(), -120);
    EXPECT_EQ(bar->value(), 13);
    wheel(&dlg, 0); // zero counts as down
    EXPECT_EQ(bar->value(), 19);
    wheel(&dlg, 120);
    EXPECT_EQ(bar->value(), 13);
    dlg.resize(dlg.width() + 10, dlg.height() + 10);
    QApplication::processEvents();
    EXPECT_EQ(bar->singleStep(), 1) << "kept across a resize";
    EXPECT_EQ(bar->pageStep(), 6);
}

// Every dialog of the tool shows its texts whole at its size (the instruction test, which
// needs its ports, is checked with its own tests).
TEST_F(DialogFixture, EveryDialogShowsItsTextsWhole)
{
    CTessolinDlg main(services());
    CFontChoiceDlg fonts({}, false, {});
    CFontMakerDlg maker(std::filesystem::temp_directory_path());
    CTessolinAboutDlg about;
    for (QDialog* d : std::initializer_list<QDialog*>{&main, &fonts, &maker, &about}) {
        SCOPED_TRACE(d->windowTitle().toStdString());
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
        for (const std::string& cut : test::CutTexts(*d))
            ADD_FAILURE() << cut;
        d->hide();
    }
}

TEST_F(DialogFixture, MessageBoxesSpeakTheEditorsLanguage)
{
    prepareTessolinApplication(*qApp);
    QMessageBox box(QMessageBox::Information, QStringLiteral("Tessolin"), QStringLiteral("x"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QString::fromUtf8(u8"确定"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QString::fromUtf8(u8"取消"));
}

// A right click anywhere on the dialog (here on the preview's frame) opens its window menu,
// as a note on the dialog says; the about entry, command 16, shows the about box with its
// texts and its whole title.
TEST_F(DialogFixture, RightClickOffersTheAboutBox)
{
    CTessolinDlg dlg(services());
    dlg.show();
    const auto* hint = dlg.findChild<QLabel*>(QStringLiteral("menuHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(hint->text().contains(toQString("右键")));
    EXPECT_TRUE(hint->text().contains(QString::fromUtf8(u8"关于 Tessolin")));
    QWidget* where = dlg.previewGroup();
    const QPoint at(5, 5);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, where->mapToGlobal(at));
    QApplication::sendEvent(where, &click);
    QMenu* menu = dlg.systemMenu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    QAction* about = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QString::fromUtf8(u8"关于 Tessolin(&A)..."))
            about = a;
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->data().toInt(), 16);

    QStringList texts;
    QString caption;
    int width = 0, titleRoom = 0;
    test::whenModal<CTessolinAboutDlg>([&](CTessolinAboutDlg& box) {
        caption = box.windowTitle();
        // The title with the title bar's icon and three buttons beside it.
        const QFontMetrics metrics(box.font());
        width = box.width();
        titleRoom = metrics.horizontalAdvance(caption) + 8 * metrics.height();
        for (const QLabel* label : box.findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts << label->text();
        for (QPushButton* b : box.findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8(u8"确定"))
                b->click();
    });
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(about).center());
    EXPECT_EQ(caption, QString::fromUtf8(u8"关于 Tessolin"));
    EXPECT_GE(width, titleRoom) << "the title is cut";
    EXPECT_EQ(texts, QStringList{QString::fromUtf8(u8"Tessolin 1.0 版")});
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(DialogFixture, LockedDialogRefusesEveryClose)
{
    CTessolinDlg dlg(services());
    dlg.show();
    dlg.lockControls();
    EXPECT_TRUE(dlg.button(1137)->isEnabled());
    EXPECT_FALSE(dlg.button(1027)->isEnabled());
    dlg.reject();
    dlg.done(QDialog::Accepted);
    QCloseEvent close;
    QApplication::sendEvent(&dlg, &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_TRUE(dlg.isVisible());
    dlg.unlockControls();
    dlg.reject();
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(DialogFixture, DownloadsTheListToTheSimulatedPanelOverUdp)
{
    device::virtual_panel::SimPanelSettings settings;
    settings.kind = usb::UsbKind::EzUsb;
    auto panel = std::make_shared<device::virtual_panel::SimPanel>(settings);
    device::virtual_panel::SimUdpPanel peer(panel);
    CTessolinDlg dlg(services());
    dlg.setPanelAddress({{127, 0, 0, 1}, peer.port()}, 0);
    dlg.button(1022)->click();
    std::vector<QString> messages;
    QObject::connect(&dlg, &CTessolinDlg::messageShown, [&](const QString& t) { messages.push_back(t); });
    runUntilEnded(dlg, [&] { dlg.onDownloadPictures(); });
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), toQString("图片下载完毕!!!"));
    const auto record = panel->readNand(0x20000, 8);
    EXPECT_EQ(record[0], 0x82);
    EXPECT_EQ(record[2], 0xF8); // red, high byte
    EXPECT_TRUE(std::filesystem::exists(folder / "pic.h"));
}

// A thread the system refuses, the command's worker or the link's receive thread, ends the
// command with its message and leaves the dialog unlocked: the next download goes through.
TEST_F(DialogFixture, AThreadThatDoesNotStartEndsTheCommandUnlocked)
{
    struct Case {
        const char* name;
        bool refuseWorker;
        bool refuseReceiver;
        std::string message;
    };
    const Case cases[] = {
        {"the worker", true, false, "计算机内存不足!!!"},
        {"the receive thread", false, true, "计算机内存不足\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device::virtual_panel::SimPanelSettings settings;
        settings.kind = usb::UsbKind::EzUsb;
        auto panel = std::make_shared<device::virtual_panel::SimPanel>(settings);
        device::virtual_panel::SimUdpPanel peer(panel);
        bool refuse = true;
        const auto starter = [&refuse](bool refused) {
            return [&refuse, refused](std::function<void()> f) -> std::thread {
                if (refuse && refused)
                    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
                return std::thread(std::move(f));
            };
        };
        TessolinServices s = services();
        s.startWorker = starter(c.refuseWorker);
        s.udp.startThread = starter(c.refuseReceiver);
        CTessolinDlg dlg(s);
        dlg.setPanelAddress({{127, 0, 0, 1}, peer.port()}, 0);
        dlg.button(1022)->click();
        std::vector<std::string> messages;
        QObject::connect(&dlg, &CTessolinDlg::messageShown,
                         [&](const QString& t) { messages.push_back(fromQString(t).value_or("?")); });
        int ended = 0;
        QObject::connect(&dlg, &CTessolinDlg::downloadEnded, [&] { ++ended; });
        const auto runToEnd = [&] { runUntilEnded(dlg, [&] { dlg.onDownloadPictures(); }); };
        runToEnd();
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
        EXPECT_FALSE(dlg.busy());
        for (const int id : {1021, 1027, 1086, 1137})
            EXPECT_TRUE(dlg.button(id)->isEnabled()) << id;
        EXPECT_EQ(panel->readNand(0x20000, 1), std::vector<std::uint8_t>{0xFF}) << "nothing was written";
        refuse = false;
        messages.clear();
        runToEnd();
        EXPECT_EQ(ended, 2);
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(), "图片下载完毕!!!");
        EXPECT_EQ(panel->readNand(0x20000, 1), std::vector<std::uint8_t>{0x82});
    }
}

TEST_F(DialogFixture, HiddenFontButtonDownloadsTheChosenFontsOverUsb)
{
    std::filesystem::create_directories(folder / "zk");
    ASSERT_TRUE(writeFileAtomically(fontPath(folder.path(), 2), std::string(1000, 'a')));
    ASSERT_TRUE(writeFileAtomically(fontPath(folder.path(), 3), std::string(10, 'b')));
    UsbDialog d(*this);
    ASSERT_TRUE(d.dlg->button(1026)->isHidden());
    int asked = 0;
    d.dlg->chooseFontBoxes = [&](const FontSelection&, bool mass) -> std::optional<std::set<int>> {
        EXPECT_FALSE(mass);
        return ++asked == 1 ? std::nullopt : std::optional<std::set<int>>({1106});
    };
    d.run(1026); // cancelled: nothing goes to the panel
    EXPECT_EQ(d.panel->transferCount(), 0u);
    EXPECT_TRUE(d.messages.empty());
    d.dlg->setTransport(1); // the font download goes over USB whatever the picture transport
    d.run(1026);
    EXPECT_EQ(d.last(), "字库下载完毕,共占用Flash空间266240字节"); // the choice's total
    EXPECT_TRUE(d.dlg->fontSelection().chosen[2]);
    const std::uint32_t first = 0x4000000 - 266240 - 0x200000;
    const auto directory = d.panel->readNand(0x4000, 24);
    EXPECT_EQ(directory[16] | directory[17] << 8 | directory[18] << 16 | directory[19] << 24, static_cast<int>(first));
    EXPECT_EQ(d.panel->readNand(first, 1000), std::vector<std::uint8_t>(1000, 'a'));
    EXPECT_EQ(d.panel->events().releases, 1);
}

TEST_F(DialogFixture, HiddenPackButtonsPackAndDownloadTheFile)
{
    std::filesystem::create_directories(folder / "zk");
    ASSERT_TRUE(writeFileAtomically(fontPath(folder.path(), 2), std::string(1000, 'a')));
    ASSERT_TRUE(writeFileAtomically(fontPath(folder.path(), 3), std::string(10, 'b')));
    ASSERT_TRUE(writeFileAtomically(folder / "LcdConfig.h", "// x\r\n#define LCD_CONFIG_TYPE  3\r\n"));
    UsbDialog d(*this);
    d.dlg->chooseFontBoxes = [](const FontSelection&, bool mass) -> std::optional<std::set<int>> {
        EXPECT_TRUE(mass);
        return std::set<int>{1106};
    };
    d.run(1135); // nothing listed and fonts chosen: fonts only
    ASSERT_FALSE(d.messages.empty());
    EXPECT_EQ(d.messages.front(), "生成的PicZiku.zip文件中只有字库没有图片哦!!!");
    d.dlg->button(1021)->click();
    d.messages.clear();
    d.run(1135);
    ASSERT_EQ(d.messages.size(), 2u);
    EXPECT_EQ(d.messages[0], "生成的PicZiku.zip文件中包含了图片和字库");
    EXPECT_EQ(d.messages[1], "压缩完毕!!!");
    EXPECT_EQ(std::filesystem::file_size(folder / "PicZiku.zip"), 0x40000u + 1024 + 1024 + 512);
    EXPECT_TRUE(std::filesystem::exists(folder / "pic.h"));
    EXPECT_EQ(d.panel->transferCount(), 0u);

    d.run(1136);
    EXPECT_EQ(d.last(), "下载完毕!!!");
    EXPECT_EQ(d.panel->readNand(0x20000, 3), (std::vector<std::uint8_t>{0x82, 0x00, 0xF8}));
    EXPECT_EQ(d.panel->readNand(0, 0x4000)[0x4000 - 2], 3); // the LCD type of "LcdConfig.h"
}

// Packing locks the dialog before it asks anything, the font choice included; with nothing to
// pack it ends unlocked, without a word and without a file.
TEST_F(DialogFixture, PackingLocksTheDialogFirstAndNothingChosenEndsUnlocked)
{
    UsbDialog d(*this);
    bool lockedWhileChoosing = false;
    d.dlg->chooseFontBoxes = [&](const FontSelection&, bool) {
        lockedWhileChoosing = d.dlg->busy() && !d.dlg->button(1135)->isEnabled() && !d.dlg->button(1021)->isEnabled();
        return std::optional<std::set<int>>(std::set<int>{});
    };
    d.run(1135);
    EXPECT_TRUE(lockedWhileChoosing);
    EXPECT_FALSE(d.dlg->busy());
    EXPECT_TRUE(d.dlg->button(1135)->isEnabled());
    EXPECT_TRUE(d.messages.empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "PicZiku.zip"));
}

TEST_F(DialogFixture, PackedFileForAnotherFlashIsRefusedBeforeAnyWrite)
{
    UsbDialog d(*this, 1);
    d.dlg->chooseFontBoxes = [](const FontSelection&, bool) { return std::optional<std::set<int>>(std::set<int>{}); };
    d.dlg->button(1021)->click();
    d.run(1135); // packed for the choice in force: type 0
    d.run(1136);
    EXPECT_EQ(d.last(), "下载的压缩文件FLASH型号与目标VGA板上FLASH型号不对应，请重新压缩后再下载! !");
    EXPECT_EQ(d.blockWrites(), 0u);
}

// A file the flash of the capacity choice cannot hold is refused before the pipes are opened.
TEST_F(DialogFixture, PackedFileAsLargeAsTheChosenFlashIsRefusedBeforeThePanelIsAsked)
{
    const auto bytes = buildPackedFile(PackInput{}, *flashGeometry(0));
    ASSERT_TRUE(writeFileAtomically(folder / "PicZiku.zip", std::string(bytes.begin(), bytes.end())));
    std::filesystem::resize_file(folder / "PicZiku.zip", flashGeometry(0)->capacity); // a hole, no disk
    UsbDialog d(*this);
    d.run(1136);
    EXPECT_EQ(d.last(), "图片字库的容量大于NandFlash容量");
    EXPECT_EQ(d.panel->transferCount(), 0u);
    std::filesystem::resize_file(folder / "PicZiku.zip", flashGeometry(0)->capacity - 1);
    d.run(1136);
    EXPECT_EQ(d.last(), "下载完毕!!!");
}

// The packed download looks for its file before it asks the panel anything, and names the
// pipes that did not open with its own text.
TEST_F(DialogFixture, PackedDownloadWantsItsFileFirstThenThePipes)
{
    UsbDialog d(*this);
    d.run(1136);
    EXPECT_EQ(d.last(), "请先生成PicZiku.zip文件");
    EXPECT_EQ(d.panel->transferCount(), 0u);
    ASSERT_TRUE(writeFileAtomically(folder / "PicZiku.zip", std::string(16, '\0')));
    d.host.refuseOpen(d.panel->settings().name, usb::OpenFailure::Busy);
    d.run(1136);
    EXPECT_EQ(d.last(), "请检查USB是否连接2!!!");
}

// The file's stamp: its baud byte becomes the dialog's baud choice, and its flash type is held
// against the panel's right after 'X', before the panel is asked whether it is busy.
TEST_F(DialogFixture, PackedFileSetsTheBaudChoiceAndMeetsThePanelsFlashBeforeTheBusyQuery)
{
    test::mapComPorts({});
    const std::string mismatch = "下载的压缩文件FLASH型号与目标VGA板上FLASH型号不对应，请重新压缩后再下载! !";
    struct Case {
        const char* what;
        int panelType;
        int busyReplies;
        std::uint8_t baud;
        int instructionBaud;
        std::string last;
        std::vector<std::uint8_t> firstCommands;
    };
    const Case cases[] = {
        {"written", 0, 0, 2, 115200, "下载完毕!!!", {'X', 0x02}},
        {"busy panel", 0, 1, 1, 9600, "请再试一次! !", {'X', 0x02, '['}},
        {"another flash on a busy panel", 1, 1, 2, 115200, mismatch, {'X', '['}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Surface red(2, 1, rgb(255, 0, 0));
        PackInput in;
        in.pictures = {&red};
        in.baud = c.baud;
        const auto bytes = buildPackedFile(in, *flashGeometry(0));
        ASSERT_TRUE(writeFileAtomically(folder / "PicZiku.zip", std::string(bytes.begin(), bytes.end())));
        UsbDialog d(*this, c.panelType, c.busyReplies);
        d.run(1136);
        EXPECT_EQ(d.last(), c.last);
        const auto commands = d.commands();
        EXPECT_EQ(std::vector<std::uint8_t>(commands.begin(), commands.begin() + std::min(commands.size(), c.firstCommands.size())),
                  c.firstCommands);
        EXPECT_EQ(d.instructionBaud(), c.instructionBaud);
        if (c.busyReplies == 0)
            EXPECT_EQ(d.panel->readNand(0, 0x4000)[0x4000 - 4], c.baud); // the panel is told it too
    }
    // A byte the choice does not hold leaves the choice as the last file set it.
    UsbDialog d(*this);
    d.run(1136);
    auto bytes = buildPackedFile(PackInput{}, *flashGeometry(0));
    bytes[0x1FFFC] = 3;
    ASSERT_TRUE(writeFileAtomically(folder / "PicZiku.zip", std::string(bytes.begin(), bytes.end())));
    d.run(1136);
    EXPECT_EQ(d.instructionBaud(), 115200);
    qv::test::mapNoComPorts();
}

// The capacity choice follows the type the panel reports to a picture download, over either
// transport; a type without a layout is named and nothing is written.
TEST_F(DialogFixture, CapacityChoiceFollowsTheTypeThePanelReports)
{
    struct Case {
        int transport; // 0 USB, 1 network
        int reported;
        int choice;
        const char* last;
    };
    const Case cases[] = {
        {0, 1, 1, "图片下载完毕!!!"},
        {0, 2, 2, "图片下载完毕!!!"},
        {0, 9, 9, "Flash配置不支持!!!"},
        {1, 4, 4, "图片下载完毕!!!"},
        {1, 9, 0, "读取Flash型号失败! !"}, // refused over the network: the choice stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "transport " << c.transport << ", type " << c.reported);
        UsbDialog d(*this, c.reported);
        std::unique_ptr<device::virtual_panel::SimUdpPanel> peer;
        if (c.transport == 1) {
            peer = std::make_unique<device::virtual_panel::SimUdpPanel>(d.panel);
            d.dlg->setPanelAddress({{127, 0, 0, 1}, peer->port()}, 0);
            d.dlg->setTransport(1);
        }
        ASSERT_EQ(d.dlg->flashChoice()->currentIndex(), 0);
        d.dlg->button(1021)->click();
        d.run(1027);
        EXPECT_EQ(d.dlg->flashChoice()->currentIndex(), c.choice);
        EXPECT_FALSE(d.dlg->flashChoice()->isEnabled()); // the user never picks it
        EXPECT_EQ(d.last(), c.last);
        const auto g = flashGeometry(c.reported);
        if (g)
            EXPECT_EQ(d.panel->readNand(g->baseOffset, 3), (std::vector<std::uint8_t>{0x82, 0x00, 0xF8}));
        else
            EXPECT_EQ(d.blockWrites(), 0u);
    }
}

// Packing takes the capacity choice; once a picture download has heard the panel, the packed
// file is made for that panel's flash and goes down whole.
TEST_F(DialogFixture, PackedFileAfterAPictureDownloadMatchesThePanel)
{
    ASSERT_TRUE(writeFileAtomically(folder / "LcdConfig.h", "// x\r\n#define LCD_CONFIG_TYPE  3\r\n"));
    UsbDialog d(*this, 1);
    d.dlg->chooseFontBoxes = [](const FontSelection&, bool) { return std::optional<std::set<int>>(std::set<int>{}); };
    d.dlg->button(1021)->click();
    d.run(1027);
    ASSERT_EQ(d.last(), "图片下载完毕!!!");
    d.run(1135);
    d.run(1136);
    EXPECT_EQ(d.last(), "下载完毕!!!");
    // The packed directory (the LCD type of "LcdConfig.h" at its end) replaced the picture
    // download's one-block directory at the same place, in the 128 KiB blocks of type 1.
    const std::uint32_t block = flashGeometry(1)->block;
    EXPECT_EQ(d.panel->readNand(block - 2, 2), (std::vector<std::uint8_t>{3, 0xA5}));
}

TEST_F(DialogFixture, APictureThatCannotBeDecodedIsNamedAndNothingIsSent)
{
    std::ofstream(folder / "Pic" / "broken.jpg") << "not a picture";
    UsbDialog d(*this);
    d.dlg->button(1022)->click();
    ASSERT_EQ(d.dlg->downloadList()->count(), 2);
    d.run(1027);
    EXPECT_NE(d.last().find("broken.jpg"), std::string::npos) << d.last();
    EXPECT_EQ(d.panel->transferCount(), 0u);
}

// Packing tells what the file will hold before it converts the pictures: a picture that cannot
// be converted is named after it, and no file is made.
TEST_F(DialogFixture, PackingTellsWhatTheFileHoldsBeforeConvertingThePictures)
{
    std::ofstream(folder / "Pic" / "broken.jpg") << "not a picture";
    UsbDialog d(*this);
    d.dlg->chooseFontBoxes = [](const FontSelection&, bool) { return std::optional<std::set<int>>(std::set<int>{}); };
    d.dlg->button(1022)->click();
    ASSERT_EQ(d.dlg->downloadList()->count(), 2);
    d.run(1135);
    ASSERT_EQ(d.messages.size(), 2u);
    EXPECT_EQ(d.messages[0], "生成的PicZiku.zip文件中只有图片没有字库哦!!!");
    EXPECT_NE(d.messages[1].find("broken.jpg"), std::string::npos) << d.messages[1];
    EXPECT_FALSE(std::filesystem::exists(folder / "PicZiku.zip"));
}

TEST_F(DialogFixture, HiddenInstructionButtonOpensTheTestWithTheBaudChoice)
{
    test::mapComPorts({});
    UsbDialog d(*this);
    int opened = 0;
    d.dlg->runInstructions = [&](CInstrSimDlg& instr) {
        ++opened;
        EXPECT_EQ(instr.baud(), 19200);
        EXPECT_EQ(instr.portCombo()->currentText(), QStringLiteral("EZUSB-0"));
    };
    d.dlg->button(1041)->click();
    EXPECT_EQ(opened, 1);
    qv::test::mapNoComPorts();
}

TEST_F(DialogFixture, AbortActsWhileTheDialogIsLockedUnderARunningDownload)
{
    UsbDialog d(*this);
    d.dlg->show();
    d.dlg->button(1021)->click();
    // 'X' and its reply, 'Y' and its reply, 'Z', 0x02 and its reply, the write command: the
    // first data piece hangs until the test lets it go.
    d.panel->injectFault(8, device::virtual_panel::SimFault::Hang);
    d.dlg->button(1027)->click();
    ASSERT_TRUE(d.dlg->busy());
    for (int i = 0; i < 6000 && !d.panel->hanging(); ++i)
        QTest::qWait(5);
    ASSERT_TRUE(d.panel->hanging());
    QCloseEvent close;
    QApplication::sendEvent(d.dlg.get(), &close);
    EXPECT_FALSE(close.isAccepted());
    d.dlg->reject();
    EXPECT_TRUE(d.dlg->isVisible());
    EXPECT_FALSE(d.dlg->button(1086)->isEnabled());
    ASSERT_TRUE(d.dlg->button(1137)->isEnabled());
    runUntilEnded(*d.dlg, [&] {
        d.dlg->button(1137)->click();
        d.panel->releaseHang();
    });
    EXPECT_EQ(d.last(), "用户终止下载");
    EXPECT_TRUE(d.dlg->button(1086)->isEnabled());
    d.dlg->reject();
    EXPECT_FALSE(d.dlg->isVisible());
}

// While a font goes to the panel the status line names its file where it is read from.
TEST_F(DialogFixture, FontStatusNamesTheFileInFlight)
{
    std::filesystem::create_directories(folder / "zk");
    ASSERT_TRUE(writeFileAtomically(fontPath(folder.path(), 2), std::string(1000, 'a')));
    ASSERT_TRUE(writeFileAtomically(fontPath(folder.path(), 3), std::string(10, 'b')));
    UsbDialog d(*this);
    d.dlg->chooseFontBoxes = [](const FontSelection&, bool) { return std::optional<std::set<int>>({1106}); };
    // 'X' and its reply, 0x02 and its reply, the write command: the first data piece hangs.
    d.panel->injectFault(5, device::virtual_panel::SimFault::Hang);
    d.dlg->button(1026)->click();
    ASSERT_TRUE(d.dlg->busy());
    const QString expected = toQString("下载字库文件") + QString::fromStdString((folder / "zk" / "2.zk").string());
    for (int i = 0; i < 6000 && !(d.panel->hanging() && d.dlg->statusLabel()->text() == expected); ++i)
        QTest::qWait(5);
    EXPECT_EQ(d.dlg->statusLabel()->text(), expected);
    runUntilEnded(*d.dlg, [&] {
        d.dlg->button(1137)->click();
        d.panel->releaseHang();
    });
    EXPECT_EQ(d.last(), "用户终止下载");
}

TEST(TessolinProgram, SecondCopyShowsItsMessageAndEnds)
{
    InstanceLock first("Tessolin");
    ASSERT_TRUE(first.acquired());
    test::TempDir dir;
    test::ChildProcess second(QV_TESSOLIN_BINARY, dir.path(), {{"QT_QPA_PLATFORM", "offscreen"}, {"QV_NONINTERACTIVE", "1"}},
                              dir / "out.log");
    EXPECT_EQ(second.waitForExit(std::chrono::seconds(60)).value_or(-1), 255);
    EXPECT_NE(second.output().find(reinterpret_cast<const char*>(u8"Tessolin.exe正在运行，不必重新点击启动!!!")),
              std::string::npos)
        << second.output();
    EXPECT_TRUE(first.acquired());
}

// A lock file that cannot be opened (here a folder of its name) is no copy running: the tool
// says so and starts.
TEST(TessolinProgram, ALockFileThatCannotBeOpenedIsNoReasonToRefuse)
{
    test::TempDir dir;
    std::filesystem::create_directories(dir / "locks" / "Tessolin.lock");
    test::ChildProcess run(QV_TESSOLIN_BINARY, dir.path(),
                           {{"QT_QPA_PLATFORM", "offscreen"}, {"QV_NONINTERACTIVE", "1"}, {"QV_LOCK_DIR", (dir / "locks").string()}},
                           dir / "out.log");
    EXPECT_TRUE(run.waitForOutput("Tessolin: cannot create the lock file", std::chrono::seconds(60))) << run.output();
    EXPECT_EQ(run.output().find(reinterpret_cast<const char*>(u8"Tessolin.exe正在运行")), std::string::npos) << run.output();
    run.kill(SIGTERM);
    EXPECT_TRUE(run.waitForExit(std::chrono::seconds(60)).has_value());
}

TEST(TessolinProgram, StartedInTheShippedFolderDownloadsTheSamplePicture)
{
    test::TempDir dir;
    const auto folder = dir / "Tessolin";
    std::filesystem::copy(std::filesystem::path(QV_SOURCE_DIR) / std::filesystem::path(u8"base/images/其它工具软件/Tessolin软件"),
                          folder, std::filesystem::copy_options::recursive);
    test::ChildProcess run(QV_TESSOLIN_BINARY, folder,
                           {{"QT_QPA_PLATFORM", "offscreen"},
                            {"QV_NONINTERACTIVE", "1"},
                            {"QV_SIM_PANELS", "ezusb"},
                            {"QV_EZUSB_IDS", "04b4:8613"},
                            {"QV_TESSOLIN_DOWNLOAD_ALL", "1"}},
                           dir / "out.log");
    EXPECT_EQ(run.waitForExit(std::chrono::seconds(60)).value_or(-1), 0) << run.output();
    EXPECT_NE(run.output().find(reinterpret_cast<const char*>(u8"图片下载完毕!!!")), std::string::npos) << run.output();
    std::string picH;
    ASSERT_TRUE(readWholeFile(folder / "pic.h", picH));
    EXPECT_NE(picH.find("#define        "), std::string::npos);
}

} // namespace
} // namespace qv::picture_tool
