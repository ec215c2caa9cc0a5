// PreferencesDialog: the window's one place for the player's preferences (File > Preferences…):
// the album folder and the folder of word lists, each with its chooser, and the engine's think
// time. It shows the folders in use and says what the player chose; the window applies a choice
// and keeps it (Preferences). Main thread only.
#pragma once

#include <QDialog>

class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace vellicor {

class PreferencesDialog : public QDialog {
    Q_OBJECT
  public:
    explicit PreferencesDialog(QWidget* parent);

    // The folders in use. An empty word-list folder: the bundled list.
    void showAlbumFolder(const QString& folder);
    void showWordsFolder(const QString& folder, bool bundled);
    void showThinkSeconds(double seconds);

    [[nodiscard]] QPushButton* chooseAlbumButton() const { return chooseAlbum_; }
    [[nodiscard]] QPushButton* chooseWordsButton() const { return chooseWords_; }
    [[nodiscard]] QPushButton* bundledWordsButton() const { return bundledWords_; }
    [[nodiscard]] QLabel* wordsFolderLabel() const { return wordsFolder_; }
    [[nodiscard]] QDoubleSpinBox* thinkSecondsBox() const { return thinkSeconds_; }

  signals:
    void albumFolderChosen(const QString& folder);
    // Empty: back to the bundled list.
    void wordsFolderChosen(const QString& folder);
    void thinkSecondsChosen(double seconds);

  private:
    void chooseFolder(const QString& title, const QString& from,
                      void (PreferencesDialog::*chosen)(const QString&));

    QLabel* albumFolder_ = nullptr;
    QLabel* wordsFolder_ = nullptr;
    QPushButton* chooseAlbum_ = nullptr;
    QPushButton* chooseWords_ = nullptr;
    QPushButton* bundledWords_ = nullptr;
    QDoubleSpinBox* thinkSeconds_ = nullptr;
    QString albumShown_;
    QString wordsShown_;
};

}  // namespace vellicor
