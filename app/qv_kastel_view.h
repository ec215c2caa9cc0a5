// QVKastelView: the board view. It draws the board read from the latest screenshot, takes each
// new board from the board scan and serves the results table, all on the main thread, forwarding
// to its BoardState. The dictionary loads on one thread of the view's own, started at creation and
// joined on destruction.
#pragma once

#include <QFont>
#include <QWidget>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "results_model.h"
#include "vellicor/board_state.h"
#include "vellicor/color.h"

class QDialog;

namespace vellicor {

class QVKastelView : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTileSize = 64;
    static constexpr int kSide = 5 * kTileSize;
    static constexpr int kLetterDrop = 10;  // the letters sit 10 points below their tile's top

    // initWithFrame: starts loading the word lists of wordsFolder and shows the loading alert.
    QVKastelView(const QRect& frame, const QString& wordsFolder, const QFont& tileFont,
                 QWidget* parent = nullptr);
    ~QVKastelView() override;

    // The board receiver's calls that reach the board view. A null array changes nothing.
    void setBackgroundColor(const OptionalColor& color);
    void setWertigkeiten(const std::vector<int>* values);
    void setColors(const std::vector<Color>* colors);
    void setCharacters(const std::vector<std::string>* letters);
    void setPosition(const std::optional<game::Position>& position);

    // Draws the whole board, whatever rect says: each tile's fill, then its letter, a frame on
    // each protected tile, and the outlined tiles of the move looked at, numbered in word order.
    void drawRect(QPainter& painter, const QRect& rect) const;

    // Outlines the tiles of the move in row of the results table; -1 (or a row that holds no
    // move) outlines nothing.
    void showMoveOfRow(int row);
    // The tiles outlined, in word order.
    [[nodiscard]] const std::vector<int>& outlinedTiles() const { return outlined_; }

    // The results table's data source, and its delegate's tableView:didSelectRowAtIndexPath:.
    [[nodiscard]] ResultsModel* resultsModel() { return &model_; }
    void didSelectRowAtIndexPath(const QModelIndex& indexPath);

    [[nodiscard]] const BoardState& state() const { return state_; }
    // The "Loading Dictionary" alert (myAlertView); it stays the view's child once dismissed.
    [[nodiscard]] QDialog* loadingAlert() const { return myAlertView_; }
    [[nodiscard]] bool dictionaryLoaded() const { return dictionaryLoaded_; }

  signals:
    // The loading thread has read every word list and the search it queued has run.
    void dictionaryLoadEnded();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The board state's host. A member rather than a base, so that the loading thread, which
    // calls it, never meets the view half-destroyed: the view joins the thread before any of its
    // members or bases go.
    class MainThreadHost final : public BoardHost {
      public:
        explicit MainThreadHost(QVKastelView& view) : view_(view) {}
        void queueOnMainThread(std::function<void()> task) override;
        void searchFinished() override;
        // Through Qt's message handler, like the program's other log lines.
        void logLine(const std::string& line) override;

      private:
        QVKastelView& view_;
    };

    static constexpr int kProtectionFrame = 4;
    static constexpr int kOutlineWidth = 4;
    static constexpr int kBadgeSize = 18;
    [[nodiscard]] static QRect tileRect(int tile);
    void drawProtection(QPainter& painter) const;
    void drawOutlines(QPainter& painter) const;
    void searchFinished();
    void loadDidEnd();
    void dismissLoadingAlert();

    MainThreadHost host_{*this};
    BoardState state_{host_};
    ResultsModel model_{state_};
    QFont tileFont_;
    std::vector<int> outlined_;
    QDialog* myAlertView_ = nullptr;  // owned as a child
    bool dictionaryLoaded_ = false;
    std::thread loader_;  // last: started once everything it touches exists
};

}  // namespace vellicor
