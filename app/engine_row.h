// EngineRow: the engine's choice, on top of the moves list and apart from it (the list keeps its
// instant order). One strip: the move the engine would play, marked as the engine's, its verdict
// in plain words ("wins in 3 whatever the opponent plays"), and while it thinks a busy bar with
// the depth and the positions searched. Hovering it or giving it the focus looks at its move (the
// window outlines its tiles); a click or Enter plays it. It only shows and reports. Main thread
// only.
#pragma once

#include <QFrame>
#include <optional>

#include "vellicor/session/engine_answer.h"

class QLabel;
class QProgressBar;

namespace vellicor {

class EngineRow : public QFrame {
    Q_OBJECT
  public:
    explicit EngineRow(QWidget* parent = nullptr);

    // answer: the latest (none yet while thinking); thinking: a deeper one may follow; playable:
    // the list holds its move, so that a click can play it. Shown while the board's owners are
    // known (moves), whether or not the engine thinks, so that the list below never jumps when
    // a think starts or ends; hidden otherwise.
    void showAnswer(const std::optional<EngineAnswer>& answer, bool thinking, bool playable,
                    bool moves);

    // What the strip says while the engine neither thinks nor has an answer (the opponent's
    // move, or the words still loading).
    static constexpr const char* kIdle = "The engine thinks about each board on your move.";

    // "glib" (or "pass") and the verdict, as shown.
    [[nodiscard]] QLabel* moveLabel() const { return move_; }
    [[nodiscard]] QLabel* verdictLabel() const { return verdict_; }
    // "Thinking… depth 5 · 12,345 positions"; after the think, what it searched.
    [[nodiscard]] QLabel* progressLabel() const { return progress_; }
    [[nodiscard]] QProgressBar* busyBar() const { return busy_; }
    [[nodiscard]] bool lookedAt() const { return hovered_ || hasFocus(); }

  signals:
    // The pointer or the focus came onto the strip (true) or left it (false).
    void lookedAtChanged(bool lookedAt);
    // A click or Enter: the player plays the engine's move.
    void touched();

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void setLookedAt(bool hovered);

    QLabel* badge_ = nullptr;
    QLabel* move_ = nullptr;
    QLabel* verdict_ = nullptr;
    QLabel* progress_ = nullptr;
    QProgressBar* busy_ = nullptr;
    bool hovered_ = false;
    bool playable_ = false;
    bool wasLookedAt_ = false;
};

}  // namespace vellicor
