// The program's combo lists open as wide as their longest entry, and Qt's own file dialog
// shows the kinds, sizes and dates of files in Chinese, with no English label or button.
#include "platform/qt/qt_translations.h"
#include "platform/widgets/combo_popups.h"
#include "platform/widgets/file_dialogs.h"
#include "tests/app/qt_app.h"
#include "tests/fixtures/temp_dir.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace qv {
namespace {

// Opens a combo fixed at 80 pixels, far narrower than its longest entry, and checks that both the
// popup window and the view's viewport reach that entry's pixel advance.
TEST(WidePopups, AListOpensAsWideAsItsLongestEntry)
{
    QApplication& app = test::qtApp();
    // The wide popups go onto the shared application before the combo is built, so the combo
    // created below is covered by them.
    InstallWidePopups(app);
    const QString longest = QString::fromUtf8(u8"<串口1的PLC：Siemens S7-200 Series(西门子 PPI)>和<HMI变量>");
    QComboBox combo;
    combo.addItems({QString::fromUtf8(u8"HMI变量"), longest, QStringLiteral("m_a")});
    combo.setFixedWidth(80);
    combo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));
    combo.showPopup();
    // The list the user sees is the top-level window that holds the view, not the view itself, so
    // widths are read from that window.
    QWidget* list = combo.view()->window();
    // The popup may appear after a delay, so the test polls for up to five seconds before
    // measuring anything.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 5000));
    // The width is measured with the view's own font, the one the entries are drawn with.
    const int text = combo.view()->fontMetrics().horizontalAdvance(longest);
    EXPECT_GE(list->width(), text) << "the list cuts its longest entry";
    // The viewport is checked as well, because the window could be wide enough while the area that
    // draws the entries is still narrower than the text.
    EXPECT_GE(combo.view()->viewport()->width(), text);
    combo.hidePopup();

    // A combo wider than its entries keeps its own width.
    combo.setFixedWidth(PopupWidthFor(combo) + 100);
    // The combo is now 100 pixels wider than PopupWidthFor says the entries need, so the list must
    // not come out narrower than the combo itself.
    combo.showPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 5000));
    EXPECT_GE(list->width(), combo.width());
    combo.hidePopup();
}

// Fills a temporary folder with a subfolder, a 3000-byte .txt file and a file with no suffix, then
// checks the texts the detail view shows for each and every visible label, button and column head.
TEST(ChineseFileDialog, KindsDatesAndSizesAndEveryLabelAreChinese)
{
    QApplication& app = test::qtApp();
    // Translations are installed before the dialog exists, and the test stops if installing them
    // fails.
    ASSERT_TRUE(installQtTranslations(app));
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "sub");
    test::writeText(dir.path() / "a.txt", std::string(3000, 'x'));
    test::writeText(dir.path() / "plain", "y");

    QFileDialog dialog(nullptr, QString(), QString::fromStdString(dir.path().string()));
    // The detail view is what shows the size, kind and date columns that are read below.
    dialog.setViewMode(QFileDialog::Detail);
    UseChineseFileDialog(dialog);
    dialog.show();
    // The proxy's source must be a QFileSystemModel; if it is not, the test stops here.
    auto* files = qobject_cast<QFileSystemModel*>(dialog.proxyModel()->sourceModel());
    ASSERT_NE(files, nullptr);
    // shown maps a file's index in the source model through the proxy and returns its display
    // text; the columns used are 1 size, 2 kind and 3 date modified.
    auto shown = [&](const char* name, int column) {
        const QModelIndex source = files->index(QString::fromStdString((dir.path() / name).string()), column);
        return dialog.proxyModel()->mapFromSource(source).data().toString();
    };
    // QFileSystemModel fills its rows asynchronously, so the test waits up to ten seconds for a
    // date and a folder kind to appear.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("a.txt", 3).isEmpty() && !shown("sub", 2).isEmpty(); }, 10000));

    EXPECT_EQ(shown("sub", 2), QString::fromUtf8(u8"文件夹"));
    EXPECT_EQ(shown("a.txt", 2), QString::fromUtf8(u8"txt 文件"));
    EXPECT_EQ(shown("plain", 2), QString::fromUtf8(u8"文件"));
    // A folder shows an empty size, while the 3000-byte file shows some size text.
    EXPECT_EQ(shown("sub", 1), QString());
    EXPECT_FALSE(shown("a.txt", 1).isEmpty());
    // The date must be four-digit year/month/day, then hour:minute, with no AM/PM or English month
    // name.
    const QRegularExpression chineseDate(QStringLiteral("^\\d{4}/\\d{1,2}/\\d{1,2} \\d{1,2}:\\d{2}$"));
    EXPECT_TRUE(chineseDate.match(shown("a.txt", 3)).hasMatch()) << shown("a.txt", 3).toStdString();

    // No English word on a label, a button or a column head.
    const QRegularExpression english(QStringLiteral("[A-Za-z]{3,}"));
    QStringList texts;
    // Only widgets visible within the dialog are collected; hidden ones are not checked.
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (label->isVisibleTo(&dialog))
            texts << label->text();
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->isVisibleTo(&dialog))
            texts << button->text();
    // Column heads are read from each tree view's model as horizontal header data.
    for (const QTreeView* view : dialog.findChildren<QTreeView*>())
        for (int c = 0; c < view->model()->columnCount(); ++c)
            texts << view->model()->headerData(c, Qt::Horizontal).toString();
    for (const QString& text : texts)
        EXPECT_FALSE(english.match(text).hasMatch()) << text.toStdString();
    dialog.reject();
}

} // namespace
} // namespace qv
