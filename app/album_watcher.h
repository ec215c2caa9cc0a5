// Tells when anything in the album folder may have changed: a picture made, written (also in
// place, also under a name that is not UTF-8), renamed or removed, and the folder itself removed
// and made again (or made only after launch). Linux inotify on the folder's own bytes, read through
// a QSocketNotifier: QFileSystemWatcher watches files by QString names, so it cannot watch a name
// that is not UTF-8, sees no write inside a folder, and forgets a folder once it is removed.
// Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <string>

class QSocketNotifier;

namespace vellicor {

class AlbumWatcher : public QObject {
    Q_OBJECT

  public:
    explicit AlbumWatcher(const QString& folder, QObject* parent = nullptr);
    ~AlbumWatcher() override;
    AlbumWatcher(const AlbumWatcher&) = delete;
    AlbumWatcher& operator=(const AlbumWatcher&) = delete;

    // Whether the folder itself is watched now (false while it is missing: its nearest existing
    // parent is watched for it to come back).
    [[nodiscard]] bool watchingFolder() const { return watchingFolder_; }

  signals:
    // Something in the folder changed, or the folder came or went; often many times in a row.
    void changed();

  private:
    void watch();
    void readEvents();

    std::string folder_;  // the folder's bytes
    int inotify_ = -1;
    int watch_ = -1;
    bool watchingFolder_ = false;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace vellicor
