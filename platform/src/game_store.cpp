/*
 * Loads and saves one file per game in folder_ through Qt. load gives back a usable record in
 * every case: a missing file means an empty game, and a file that cannot be read is renamed aside
 * first, so that a later save does not write over it. save makes the folder when needed and
 * replaces the file as a whole. Failures are told as ready sentences through the optional string
 * arguments.
 */
#include "vellicor/platform/game_store.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "vellicor/game/game_file.h"

namespace vellicor {

namespace {

// More than any game file can honestly be: a larger one is not read at all.
constexpr qint64 kLargestGameFile = 1 << 20;

// A free name beside path for a file put aside.
QString asideName(const QString& path) {
    // For a.game the names tried are a.game.unreadable, a.game.unreadable-2, a.game.unreadable-3
    // and so on, until one is not taken.
    QString aside = path + QStringLiteral(".unreadable");
    for (int n = 2; QFileInfo::exists(aside); ++n) {
        aside = path + QStringLiteral(".unreadable-%1").arg(n);
    }
    return aside;
}

}  // namespace

GameStore::GameStore(QString folder) : folder_(std::move(folder)) {}

QString GameStore::defaultFolder() {
    // Named for the application, whichever program asks, so that both find the same games.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/vellicor-helper/games");
}

QString GameStore::pathOf(const std::string& name) const {
    return folder_ + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral(".game");
}

// problem is written only when a file was found but not read; otherwise it keeps what the caller
// had in it, so clear it before the call.
game::GameRecord GameStore::load(const std::string& name, QString* problem) {
    const QString path = pathOf(name);
    QFile file(path);
    if (!file.exists())
        return game::GameRecord(name);
    QString what;
    std::optional<game::GameRecord> record;
    // The checks run from cheap to costly: kind and size are settled before the file is opened,
    // and readAll comes last. what holds the reason of the first check that failed.
    if (!QFileInfo(path).isFile()) {
        what = QStringLiteral("it is not a regular file");
    } else if (file.size() > kLargestGameFile) {
        what = QStringLiteral("it is too large for a game file");
    } else if (!file.open(QIODevice::ReadOnly)) {
        what = file.errorString();
    } else {
        const QByteArray bytes = file.readAll();
        file.close();
        std::string error;
        // A refused text leaves record empty and its reason in error, and so joins the same path
        // as a file that could not be opened.
        record =
            game::readGameFile(std::string_view(bytes.constData(), bytes.size()), name, &error);
        what = QString::fromStdString(error);
    }
    if (record)
        return *std::move(record);

    QString sentence = QStringLiteral("The game file %1 cannot be read (%2)").arg(path, what);
    const QString aside = asideName(path);
    if (QFile::rename(path, aside)) {
        sentence += QStringLiteral("; it was renamed to %1 and the game starts empty.").arg(aside);
    } else {
        sentence += QStringLiteral("; it could not be renamed aside, and the game starts empty.");
    }
    // The log hears of each game once per store, while problem is filled every time.
    if (reported_.insert(name).second)
        qWarning().noquote() << sentence;
    if (problem)
        *problem = sentence;
    return game::GameRecord(name);
}

// Returns false with error filled, if given, when any step fails; on success error is left
// untouched.
bool GameStore::save(const game::GameRecord& record, QString* error) {
    const QString path = pathOf(record.name());
    const auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("The game file %1 cannot be written: %2.").arg(path, why);
        return false;
    };
    if (!QDir().mkpath(folder_))
        return fail(QStringLiteral("the folder %1 cannot be made").arg(folder_));
    const std::string text = game::writeGameFile(record);
    // QSaveFile writes beside the file and renames over it only once everything is on disk.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // A short write counts as failure too. The reason is read before cancelWriting, so that it
    // tells of the write itself.
    if (file.write(text.data(), static_cast<qint64>(text.size())) !=
        static_cast<qint64>(text.size())) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(why);
    }
    // Until commit succeeds the old file stays in place; leaving without it would discard the new
    // text.
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

}  // namespace vellicor
