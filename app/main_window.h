// MainWindow: the application's one window. It lays out the banner, the status line, the results
// table with its legend, the game's strip and the board (ScreenLayout: the board grows with the
// window), carries the menu bar and the desktop's ways in (open, drop, paste), and says in the
// status line what each picture gave when it gave no board. The GameController behind it holds
// the session; the PictureFeed brings the pictures. Main thread only.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <memory>

#include "app_settings.h"
#include "preferences.h"
#include "screenshot_album.h"

class QAction;
class QLabel;
class QMessageBox;
class QPushButton;

namespace vellicor {

class BannerView;
class BoardView;
class EngineRow;
class GameController;
class GamePanel;
class LoadingAlert;
class PictureFeed;
class PreferencesDialog;
class ResultsModel;
class ResultsTableView;

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainWindow(AppSettings settings, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Looks at the album's newest picture (each activation); returns at once.
    void readNewestPhoto();
    // Reads a picture the player chose; returns at once. It stays until the album has a newer one.
    void readPictureFile(const QString& path);
    void readPictureImage(const QImage& image);
    // Stops every look still running (the application quits).
    void cancelFetches();

    [[nodiscard]] GameController& controller() const { return *controller_; }
    [[nodiscard]] PictureFeed& feed() const { return *feed_; }
    [[nodiscard]] BoardView* boardView() const { return boardView_; }
    [[nodiscard]] ResultsTableView* tableView() const { return tableView_; }
    [[nodiscard]] ResultsModel* resultsModel() const { return model_; }
    [[nodiscard]] BannerView* bannerView() const { return bannerView_; }
    [[nodiscard]] GamePanel* gamePanel() const { return gamePanel_; }
    // The engine's choice above the list, while it thinks or has an answer.
    [[nodiscard]] EngineRow* engineRow() const { return engineRow_; }
    // The line under the banner that says what went wrong when nothing else does: the album
    // missing or empty, the newest picture unreadable or without a board, no words on the board.
    // Hidden when all is well; with the button that chooses the album when the album is the
    // trouble.
    [[nodiscard]] QLabel* statusLine() const { return statusLine_; }
    [[nodiscard]] QPushButton* chooseAlbumButton() const { return chooseAlbum_; }
    [[nodiscard]] QLabel* legend() const { return legend_; }
    [[nodiscard]] LoadingAlert* loadingAlert() const { return loadingAlert_; }
    [[nodiscard]] const AppSettings& settings() const { return settings_; }

    // Opens the folder chooser for the album (also File > Choose Album Folder…).
    void chooseAlbumFolder();
    // Follows folder from now on and remembers it for the next runs.
    void setAlbumFolder(const QString& folder);
    // Loads the word lists of folder in place of those loaded, and remembers it for the next
    // runs; empty: the bundled list. The status line says the load and what it passed over.
    void setWordsFolder(const QString& folder);
    // Opens File > Preferences…; the one dialog, raised when it is already open.
    void showPreferences();
    [[nodiscard]] PreferencesDialog* preferencesDialog() const { return preferencesDialog_; }
    // View > Show Board After Move: the board shows the position after the move looked at, not
    // only its tiles. Holding Shift does the same while it is held.
    [[nodiscard]] QAction* boardAfterMoveAction() const { return boardAfterMove_; }

  signals:
    // One look at a picture has ended, whether or not it showed anything.
    void photoFetchEnded();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void buildScreen();
    void buildMenus();
    void placeWindow();
    void deliver(const AlbumFetch& fetch, bool chosen);
    void showBoardOf(const AlbumFetch& fetch);
    void sayAlbumProblem(const AlbumFetch& fetch);
    // The "Error" alert, the first time a picture (path and time) is seen; reason, when given,
    // goes into its details. Pictures without a path are always new.
    void alertNotAScreenshot(const AlbumFetch& fetch, const QString& reason = {});
    void closeNotAScreenshotAlert();
    void setStatus(const QString& text, bool offerAlbumChoice = false);
    void boardChanged();
    void rowsChanged();
    void lookAtRow(int row);
    // The board as it is, or after the move of the row looked at, with that move's tiles outlined.
    void showLookedAtRow();
    void holdShift(bool held);
    void showEngine();
    void setThinkSeconds(double seconds);
    void dictionaryLoadEnded();
    void dismissLoadingAlert();
    void pasteFromClipboard();
    void choosePictureFile();
    void showHowToUse();
    void showAbout();

    AppSettings settings_;
    Preferences preferences_;
    GameController* controller_ = nullptr;  // children of the window
    PictureFeed* feed_ = nullptr;
    BannerView* bannerView_ = nullptr;
    BoardView* boardView_ = nullptr;
    ResultsTableView* tableView_ = nullptr;
    ResultsModel* model_ = nullptr;
    GamePanel* gamePanel_ = nullptr;
    QLabel* statusLine_ = nullptr;
    QPushButton* chooseAlbum_ = nullptr;
    QLabel* legend_ = nullptr;
    LoadingAlert* loadingAlert_ = nullptr;
    PreferencesDialog* preferencesDialog_ = nullptr;  // made when first opened
    QAction* boardAfterMove_ = nullptr;
    EngineRow* engineRow_ = nullptr;
    int lookedAtRow_ = -1;
    bool lookingAtEngine_ = false;  // the engine's strip is hovered or has the focus
    bool shiftHeld_ = false;
    QString loadingWords_;  // the status line's sentence while a load chosen in the window runs
    QPointer<QMessageBox> errorAlert_;  // the open "Error" alert; at most one at a time
    QSet<QString> alertedPictures_;     // "path|time" of each picture the alert has named
};

}  // namespace vellicor
