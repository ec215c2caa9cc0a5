// The preferences chosen in the window. The folder of word lists (File > Preferences…): the lists
// are loaded again at once, the board on screen is searched with them (the player's corrections
// kept), the status line says the load and whatever it passed over, and the choice is kept for the
// next runs. The engine's think time, chosen there too, and View > Show Board After Move are
// kept as well.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "app_test_support.h"
#include "main_window.h"
#include "preferences.h"
#include "preferences_dialog.h"

namespace vellicor::test {
namespace {

class WordLists : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(config_.isValid());
        workspace_.writeWords(kWords);
        workspace_.addPicture(QStringLiteral("a.png"), paintedScreenshot(kBoard));
        AppSettings settings = settingsFor(workspace_);
        settings.preferencesFile = preferencesFile();
        app_ = std::make_unique<RunningApp>(settings);
        ASSERT_TRUE(app_->waitForDictionary());
        ASSERT_TRUE(app_->waitForFetches(1));
        ASSERT_TRUE(app_->rows().contains(QStringLiteral("glib 6")));
        app_->window().showPreferences();
        dialog_ = app_->window().preferencesDialog();
        ASSERT_NE(dialog_, nullptr);
    }

    QString preferencesFile() const { return config_.filePath(QStringLiteral("preferences.ini")); }

    // A folder beside the workspace's holding one list of words.
    QString folderWith(const QString& name, const QStringList& words) {
        const QString folder = config_.filePath(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        if (!words.isEmpty()) {
            QFile file(QDir(folder).filePath(QStringLiteral("list.txt")));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write((words.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        }
        return folder;
    }

    // The words of the rows, sorted.
    QStringList listedWords() {
        QStringList words;
        for (const QString& row : app_->rows())
            words << row.section(QLatin1Char(' '), 0, 0);
        words.sort();
        return words;
    }

    // Chooses folder as the file chooser would, and waits for its load.
    void choose(const QString& folder) {
        emit dialog_->wordsFolderChosen(folder);
        EXPECT_TRUE(app_->status().startsWith(QStringLiteral("Loading the word lists of")))
            << app_->status().toStdString();
        ASSERT_TRUE(app_->waitForDictionary());
        ASSERT_TRUE(app_->waitForReplies());
    }

    QTemporaryDir config_;
    Workspace workspace_;
    std::unique_ptr<RunningApp> app_;
    PreferencesDialog* dialog_ = nullptr;
};

TEST_F(WordLists, AnotherFolderIsLoadedAtOnceAndKept) {
    // A corrected tile keeps its letter through the load: with the X (E5) corrected to A, "tax"
    // cannot be spelled.
    ASSERT_TRUE(app_->game().session().board());
    app_->game().correctLetter(24, 'A');
    const QString other =
        folderWith(QStringLiteral("other"), {QStringLiteral("dog"), QStringLiteral("gel"),
                                             QStringLiteral("tax"), QStringLiteral("glib")});
    choose(other);

    EXPECT_EQ(listedWords(), (QStringList{"dog", "gel", "glib"}))
        << "the new lists only, on the same board";
    EXPECT_EQ(app_->game().session().letter(24), 'A') << "the correction holds";
    EXPECT_TRUE(app_->status().isEmpty()) << app_->status().toStdString();
    EXPECT_EQ(Preferences(preferencesFile()).wordsFolder(), other);
    EXPECT_EQ(dialog_->wordsFolderLabel()->text(), QDir::toNativeSeparators(other));
}

TEST_F(WordLists, AFolderWithoutListsIsSaidInTheStatusLine) {
    choose(folderWith(QStringLiteral("empty"), {}));
    EXPECT_TRUE(app_->status().startsWith(QStringLiteral("No word list was loaded")))
        << app_->status().toStdString();
    EXPECT_TRUE(app_->rows().isEmpty());

    // A list that is not UTF-8 is named with its reason; the good list beside it is loaded.
    const QString mixed = folderWith(QStringLiteral("mixed"), {QStringLiteral("dog")});
    QFile bad(QDir(mixed).filePath(QStringLiteral("bad.txt")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("gel\n\xff\xfe\n");
    bad.close();
    choose(mixed);
    EXPECT_TRUE(app_->status().contains(QStringLiteral("bad.txt"))) << app_->status().toStdString();
    EXPECT_TRUE(app_->status().contains(QStringLiteral("UTF-8"))) << app_->status().toStdString();
    EXPECT_EQ(listedWords(), QStringList{QStringLiteral("dog")});
}

TEST_F(WordLists, TheBundledListComesBack) {
    choose(folderWith(QStringLiteral("other"), {QStringLiteral("dog")}));
    ASSERT_EQ(app_->rows().size(), 1);
    ASSERT_TRUE(dialog_->bundledWordsButton()->isEnabled());

    dialog_->bundledWordsButton()->click();
    ASSERT_TRUE(app_->waitForDictionary());
    EXPECT_GT(app_->rows().size(), 50) << "the bundled list spells many words on this board";
    EXPECT_EQ(app_->game().wordsFolder(), app_->window().settings().resourcesFolder);
    EXPECT_TRUE(Preferences(preferencesFile()).wordsFolder().isEmpty());
    EXPECT_FALSE(dialog_->bundledWordsButton()->isEnabled());
}

TEST_F(WordLists, TheThinkTimeIsChosenBesideThemAndKept) {
    QDoubleSpinBox& box = *dialog_->thinkSecondsBox();
    EXPECT_EQ(box.value(), Preferences::kDefaultThinkSeconds);
    box.setValue(12.5);
    EXPECT_EQ(app_->game().thinkSeconds(), 12.5);
    EXPECT_EQ(Preferences(preferencesFile()).thinkSeconds(), 12.5);
    // A value edited by hand out of range is held to the range.
    Preferences(preferencesFile()).setThinkSeconds(1e9);
    EXPECT_EQ(Preferences(preferencesFile()).thinkSeconds(), Preferences::kLongestThink);
}

TEST(BoardAfterMoveToggle, IsKeptForTheNextRun) {
    Workspace workspace;
    workspace.writeWords(kWords);
    QTemporaryDir config;
    AppSettings settings = settingsFor(workspace);
    settings.preferencesFile = config.filePath(QStringLiteral("preferences.ini"));
    for (const bool shown : {true, false}) {
        {
            RunningApp app(settings);
            app.window().boardAfterMoveAction()->setChecked(shown);
        }
        RunningApp app(settings);
        EXPECT_EQ(app.window().boardAfterMoveAction()->isChecked(), shown);
    }
}

}  // namespace
}  // namespace vellicor::test
