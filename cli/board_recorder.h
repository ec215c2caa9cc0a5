// The command-line tool's board receiver: it keeps what a scan hands out for printing and passes
// the three board operations on to the board state, as the application's board view does. Main
// thread only.
#pragma once

#include <string>
#include <vector>

#include "board_report.h"
#include "vellicor/board_state.h"
#include "vellicor/reading/default_reader.h"

namespace vellicor {

class BoardRecorder : public BoardReceiver {
  public:
    explicit BoardRecorder(BoardState& state) : state_(state) {}

    void setBoardBackgroundColor(const OptionalColor& color) override { background_ = color; }
    void setRootBackgroundColor(const OptionalColor&) override {}  // the same pixel again
    void setValueClasses(const std::vector<int>* values) override;
    void setColors(const std::vector<Color>* colors) override;
    void setCharacters(const std::vector<std::string>* letters) override;
    void setPosition(const std::optional<game::Position>& position) override {
        state_.setPosition(position);
    }

    [[nodiscard]] const OptionalColor& background() const { return background_; }
    [[nodiscard]] const std::vector<std::string>& letters() const { return letters_; }
    // One tile per position that all three arrays covered, in board order.
    [[nodiscard]] std::vector<ReportedTile> tiles() const;

  private:
    BoardState& state_;
    OptionalColor background_;
    std::vector<int> values_;
    std::vector<Color> colors_;
    std::vector<std::string> letters_;
};

}  // namespace vellicor
