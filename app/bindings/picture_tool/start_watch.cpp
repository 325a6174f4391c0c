/*
 * Shows a busy cursor and a status text while a started program comes up, and ends at the first of
 * two events: the file named by shownFile appears in the watched private temporary folder, or the
 * time limit passes. finish restores the cursor once, writes its text and schedules deletion; a
 * later event finds waiting_ false and does nothing.
 */
#include "app/bindings/picture_tool/start_watch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QTimer>

namespace qv {

StartWatch::StartWatch(QObject* parent, StatusLine status, const QString& startingText, QString shownText,
                       std::chrono::milliseconds limit)
    : QObject(parent), status_(std::move(status)), shownText_(std::move(shownText))
{
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    status_(startingText);
    // Without a valid temporary folder there is no watcher, and only the timer ends the watch.
    if (folder_.isValid()) {
        // The folder is watched, not polled: the file's creation is the program's word.
        watcher_ = new QFileSystemWatcher(QStringList{folder_.path()}, this);
        connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
            if (waiting_ && QFileInfo::exists(QString::fromStdString(shownFile().string())))
                finish(shownText_);
        });
    }
    // The timer is tied to this object, so it cannot fire after the watch is deleted; reaching the
    // limit clears the status line.
    QTimer::singleShot(limit, this, [this] {
        if (waiting_)
            finish(QString());
    });
}

StartWatch::~StartWatch()
{
    // The cursor is restored here only if finish has not already done it, so each watch restores
    // it exactly once.
    if (waiting_)
        QGuiApplication::restoreOverrideCursor();
}

std::filesystem::path StartWatch::shownFile() const
{
    if (!folder_.isValid())
        return {};
    return std::filesystem::path(folder_.path().toStdString()) / "shown";
}

void StartWatch::finish(const QString& text)
{
    if (!waiting_)
        return;
    waiting_ = false;
    QGuiApplication::restoreOverrideCursor();
    status_(text);
    deleteLater();
}

} // namespace qv
