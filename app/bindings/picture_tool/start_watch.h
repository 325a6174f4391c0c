#pragma once
// Shows that a program is starting: a status line and the busy cursor from just before its
// start until it says its window is up (platform/process/window_shown.h), it fails to start,
// or a time limit passes (a program that never says so).
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <functional>

class QFileSystemWatcher;

namespace qv {

class StartWatch : public QObject {
public:
    // How long a start may take before the busy cursor goes without a word from the program.
    static constexpr std::chrono::milliseconds kDefaultLimit{20000};

    using StatusLine = std::function<void(const QString&)>;

    // Shows `startingText` and the busy cursor at once; `shownText` once the program is up.
    StartWatch(QObject* parent, StatusLine status, const QString& startingText, QString shownText,
               std::chrono::milliseconds limit = kDefaultLimit);
    ~StartWatch() override;

    // The file the program creates once shown (for kShownFileEnv); empty when no private
    // folder could be made (the watch then ends at its limit).
    std::filesystem::path shownFile() const;
    bool waiting() const { return waiting_; }
    // Ends the watch with `text` on the status line (empty: the status line is cleared) and
    // deletes it later.
    void finish(const QString& text);

private:
    StatusLine status_;
    QTemporaryDir folder_;
    QFileSystemWatcher* watcher_ = nullptr;
    QString shownText_;
    bool waiting_ = true;
};

} // namespace qv
