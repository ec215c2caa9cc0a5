// BoardView: paints the board shown and takes the player's clicks and typed letters. It draws what
// it is given, a BoardLook (each tile's letter, fill, protection and doubt), at any square size,
// with the tiles of the move looked at outlined in word order; a click (or the arrow keys) picks
// a tile and the letter typed next leaves as letterTyped. It knows no words and no game. Main
// thread only.
#pragma once

#include <QFont>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "vellicor/values/color.h"

namespace vellicor {

// One tile as the board view draws it.
struct TileLook {
    char letter = 0;  // 'A'..'Z'; 0: none (a hole, or no board yet)
    std::optional<Color> fill;
    bool isProtected = false;
    bool unsure = false;  // read without confidence and not corrected since
};

// What the board view draws: 25 tiles in board order over the board's background.
struct BoardLook {
    std::array<TileLook, 25> tiles;
    std::optional<Color> background;  // none: the window shows through
    bool present = false;             // a board has been read; only then does a click pick a tile
};

class BoardView : public QWidget {
    Q_OBJECT
  public:
    // The board is drawn at this side and scaled to the view's size.
    static constexpr int kTileSize = 64;
    static constexpr int kSide = 5 * kTileSize;
    static constexpr int kLetterDrop = 10;  // the letters sit 10 points below their tile's top

    explicit BoardView(const QFont& tileFont, QWidget* parent = nullptr);

    void setLook(const BoardLook& look);
    [[nodiscard]] const BoardLook& look() const { return look_; }
    // Outlines tiles, numbered in this order; empty outlines nothing.
    void setOutlinedTiles(std::vector<int> tiles);
    [[nodiscard]] const std::vector<int>& outlinedTiles() const { return outlined_; }

    // A new picture: a tile waiting for its letter no longer waits.
    void dropPendingTile();
    // The tile picked and waiting for its letter, if any.
    [[nodiscard]] std::optional<int> pendingTile() const { return pendingTile_; }

    // The letter colour that stands out on fill: black on light fills, white on dark ones (by
    // relative luminance); black without a fill, over the view's light background.
    static QColor letterColorFor(const std::optional<Color>& fill);

    // What the tool tip says over an unsure tile.
    static constexpr const char* kUnsureTip =
        "This letter may be misread: click the tile and type the letter it shows.";

    // Draws the whole board at kSide: each tile's fill, then its letter, a frame on each
    // protected tile, the marks of doubt and of the tile waiting, and the outlined tiles.
    void paintTiles(QPainter& painter) const;

    [[nodiscard]] QSize sizeHint() const override { return {kSide, kSide}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return {160, 160}; }

  signals:
    // The player typed letter ('A'..'Z') for tile (0..24).
    void letterTyped(int tile, char letter);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    static constexpr int kProtectionFrame = 4;
    static constexpr int kOutlineWidth = 4;
    static constexpr int kBadgeSize = 18;
    [[nodiscard]] static QRect tileRect(int tile);
    // The tile under a point of the view, if any.
    [[nodiscard]] std::optional<int> tileAt(QPointF at) const;
    void drawTile(QPainter& painter, int tile) const;
    void drawProtection(QPainter& painter) const;
    void drawOutlines(QPainter& painter) const;
    void drawUnsureMark(QPainter& painter, int tile, const QColor& ink) const;
    void drawPendingMark(QPainter& painter, int tile, const QColor& ink) const;
    bool movePendingTile(int key);

    QFont tileFont_;
    BoardLook look_;
    std::vector<int> outlined_;
    std::optional<int> pendingTile_;  // picked, waiting for the letter typed
};

}  // namespace vellicor
