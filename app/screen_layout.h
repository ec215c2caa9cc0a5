// Where the list column and the board go in the window's central area. The board is a square
// that grows with the window: under the list while the window is tall and narrow (as on the
// phone: 320 x 568 gives the list 50..248 and the board 248..568), beside it once the window is
// wide enough that the board gains by standing there. Plain arithmetic; any thread.
#pragma once

#include <QRect>
#include <QSize>

namespace vellicor {

struct ScreenFrames {
    QRect list;   // the banner, messages, the results table and the game's strip, top to bottom
    QRect board;  // a square
    bool sideBySide = false;
};

struct ScreenLayout {
    static constexpr int kBannerHeight = 50;
    // Under the board, the list keeps at least this much of the height and a quarter of what
    // lies under the banner: a few rows stay visible however the board grows.
    static constexpr int kShortestList = 110;
    // Beside the board, the list is at least this wide: a word, its score and the position.
    static constexpr int kNarrowestList = 280;
    // The smallest central area that still shows a usable board and a few rows.
    static constexpr QSize kSmallest{240, 400};

    [[nodiscard]] static ScreenFrames arrange(QSize area);
};

}  // namespace vellicor
