// Every file dialog's filter of both programs lists what it names: one folder of files shown
// through Qt's own file dialog, one filter at a time.
#include "platform/qt/file_filters.h"
#include "tests/app/qt_app.h"
#include "tests/fixtures/temp_dir.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

using namespace qv;
using namespace qv::test;

namespace {

const char* const kFolderFiles[] = {
    "a.hmi",  "A.HMI",  "s.drw",  "S.DRW", "w.dlg",   "W.DLG",   "v.bak",  "V.BAK", "v.bak.txt", "bak",
    "p.bmp",  "P.BMP",  "p.jpg",  "P.JPG", "p.jpeg",  "p.gif",   "p.wmf",  "P.WMF", "p.png",     "c.hex",
    "C.HEX",  "c.hex1", "n.txt",  "hmi",
};

struct FilterCase {
    const char8_t* filter;
    std::set<std::string> listed;
};

const FilterCase kCases[] = {
    {file_filter::kProject, {"a.hmi", "A.HMI"}},
    {file_filter::kScreen, {"s.drw", "S.DRW"}},
    {file_filter::kSubWindow, {"w.dlg", "W.DLG"}},
    {file_filter::kVarBackup, {"v.bak", "V.BAK"}},
    {file_filter::kBitmap, {"p.bmp", "P.BMP"}},
    {file_filter::kPicture, {"p.bmp", "P.BMP", "p.jpg", "P.JPG", "p.jpeg", "p.gif", "p.wmf", "P.WMF"}},
    {file_filter::kUserCode, {"c.hex", "C.HEX"}},
    {file_filter::kToolPicture, {"p.bmp", "P.BMP", "p.jpg", "P.JPG", "p.jpeg", "p.gif"}},
};

// The files the widget-based file dialog shows in `folder` through `filter`.
std::set<std::string> listThrough(const QString& filter, const std::filesystem::path& folder, std::size_t expected)
{
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(filter);
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (model == nullptr) {
        ADD_FAILURE() << "no file system model";
        return {};
    }
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    const QString dir = QString::fromStdString(folder.string());
    dialog.setDirectory(dir);
    auto shown = [&] {
        std::set<std::string> names;
        const QModelIndex root = model->index(dir);
        for (int row = 0; row < model->rowCount(root); ++row) {
            const QModelIndex index = model->index(row, 0, root);
            if ((model->flags(index) & Qt::ItemIsEnabled) && !model->isDir(index))
                names.insert(model->fileName(index).toStdString());
        }
        return names;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }));
    // Rows arrive in batches after the load: wait for the count the case expects, then
    // compare the names (a filter that shows more or other files fails there).
    // A timeout needs no check of its own: the comparison of the names shows it.
    (void)QTest::qWaitFor([&] { return shown().size() >= expected; }, 2000);
    return shown();
}

TEST(FileFilters, EachFilterListsExactlyTheFilesItNames)
{
    qtApp();
    TempDir folder;
    for (const char* name : kFolderFiles)
        std::ofstream(folder / name) << "x";
    std::filesystem::create_directory(folder / "sub.bak");  // folders are not what a filter counts
    for (const FilterCase& c : kCases) {
        SCOPED_TRACE(QString::fromUtf8(c.filter).toStdString());
        EXPECT_EQ(listThrough(file_filter::Text(c.filter), folder.path(), c.listed.size()), c.listed);
    }
    // Every filter the programs use has its row above.
    for (const char8_t* filter : file_filter::kAll)
        EXPECT_TRUE(std::any_of(std::begin(kCases), std::end(kCases), [&](const FilterCase& c) { return c.filter == filter; }))
            << QString::fromUtf8(filter).toStdString();
}

} // namespace
