// Which picture the window shows when the album and the player both bring one. A picture the
// player opened, dropped or pasted stays until the album gets a picture that arrived (or changed)
// after the moment it was chosen, or the player chooses another; until then the album's older
// pictures (and what they would say) are passed over. Plain logic; main thread.
#pragma once

#include <QDateTime>

namespace vellicor {

class PictureHold {
  public:
    // The player chose a picture at this moment: it is the one shown from now on.
    void playerChose(const QDateTime& at) { chosenAt_ = at; }

    // The album's look found its newest file, arrived then (invalid: no file). True when the
    // album's outcome is to be shown; a picture newer than the chosen one ends the hold.
    bool albumMayShow(const QDateTime& arrived) {
        if (!chosenAt_.isValid())
            return true;
        if (!arrived.isValid() || arrived <= chosenAt_)
            return false;
        chosenAt_ = {};
        return true;
    }

    [[nodiscard]] bool holding() const { return chosenAt_.isValid(); }

  private:
    QDateTime chosenAt_;  // invalid while the album's newest is what the window follows
};

}  // namespace vellicor
