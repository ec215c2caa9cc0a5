// Both programs with a read-only home, working folder and temporary folder, and a private runtime
// folder: they still read the sample board, and none of these folders holds anything afterwards.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace vellicor {
namespace {

const QString kSample = QStringLiteral(VELLICOR_SAMPLE_ALBUM "/vellicor-sample.png");

// Each test gets its own four folders. They are used by their index in places_: 0 home, 1 working
// folder, 2 runtime, 3 temporary, so the order of the names in SetUp matters.
class ReadOnlyPlaces : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        for (const char* name : {"home", "work", "runtime", "tmp"}) {
            const QString path = root_.filePath(QString::fromLatin1(name));
            ASSERT_TRUE(QDir().mkdir(path));
            places_ << path;
        }
        // The runtime folder stays writable and private (Qt replaces any other with one of its
        // own); it must stay empty all the same.
        QFile::setPermissions(
            places_[2], QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        for (const QString& place : places_) {
            if (place != places_[2]) {
                // Read and execute let a program list and enter the folder, but not create
                // anything in it.
                QFile::setPermissions(place, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                 QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                 QFileDevice::ReadOther | QFileDevice::ExeOther);
            }
        }
    }
    // Entries in a folder can be deleted only while it is writable, so this has to come before
    // root_ removes the tree. It also runs when SetUp failed halfway; places_ then holds just the
    // folders that were made.
    void TearDown() override {
        for (const QString& place : places_) {
            QFile::setPermissions(
                place, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    }

    // The caller owns the process. Its environment starts out empty, so it sees only the variables
    // set here and none of the desktop or Qt settings of whoever runs the tests.
    QProcess* start(const QString& program, const QStringList& arguments) {
        auto* process = new QProcess;
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        env.insert(QStringLiteral("HOME"), places_[0]);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), places_[2]);
        env.insert(QStringLiteral("TMPDIR"), places_[3]);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(places_[1]);
        process->start(program, arguments);
        return process;
    }

    // Everything found in the four places, for the failure message.
    QStringList leftBehind() const {
        QStringList found;
        for (const QString& place : places_) {
            // Hidden and system entries count too, such as dot files and sockets. Without
            // NoDotAndDotDot even an empty folder would yield entries.
            QDirIterator it(place,
                            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                found << it.next();
        }
        return found;
    }

    QTemporaryDir root_;
    QStringList places_;
};

TEST_F(ReadOnlyPlaces, ScanToolReadsTheSampleAndWritesNothing) {
    std::unique_ptr<QProcess> scan(start(QStringLiteral(VELLICOR_SCAN_BINARY), {kSample}));
    ASSERT_TRUE(scan->waitForFinished(60000));
    EXPECT_EQ(scan->exitCode(), 0) << scan->readAllStandardError().toStdString();
    EXPECT_TRUE(scan->readAllStandardOutput().contains("B2 N0 E0 T2 S0"));
    EXPECT_EQ(leftBehind().join(QStringLiteral(", ")).toStdString(), "");
}

TEST_F(ReadOnlyPlaces, ApplicationShowsTheSampleAndWritesNothing) {
    std::unique_ptr<QProcess> app(
        start(QStringLiteral(VELLICOR_HELPER_BINARY),
              {QStringLiteral("--album"), QStringLiteral(VELLICOR_SAMPLE_ALBUM)}));
    QByteArray log;
    // The application is not expected to exit by itself, so its log tells when it is done. If it
    // fails to start or ends early, the loop ends too, and the checks on the log fail.
    while (!log.contains("Fertig analysiert und angezeigt") &&
           app->state() != QProcess::NotRunning) {
        app->waitForReadyRead(1000);
        // Appending to one log means that a message split over two reads is still found.
        log += app->readAllStandardError();
        if (log.size() > 1 << 20)
            break;
    }
    app->kill();
    // The folders are looked at only once the process has ended. Killed, it gets no chance to tidy
    // up, so a file it had left there would be found.
    app->waitForFinished(10000);
    EXPECT_TRUE(log.contains("Erhalte Screenshot")) << log.toStdString();
    EXPECT_TRUE(log.contains("Fertig analysiert und angezeigt")) << log.toStdString();
    EXPECT_EQ(leftBehind().join(QStringLiteral(", ")).toStdString(), "");
}

}  // namespace
}  // namespace vellicor

int main(int argc, char** argv) {
    // Made before the tests run because they use QProcess. No GUI application is needed, since the
    // windows belong to the child process.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
