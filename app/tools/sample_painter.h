// Paints screenshots that look like the game's: the background, the top bar's two icons, the
// 25 tiles in their owners' colours and the letters in the tile font, then sets the few pixels
// that the letter recogniser's probes read so that the picture reads exactly as the board it was
// painted from. Needs a QGuiApplication (fonts); main thread.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>

#include "vellicor/reading/device_profile.h"

namespace vellicor {

// A board as the real-screenshot notes write it: letters "BNETS/SKPCN/..." and owners
// "rbbrR/...", 25 each in board order, the slashes optional. Owners: g unclaimed, r opponent,
// R opponent protected, b player, B player protected.
struct PaintedBoard {
    QString letters;
    QString owners;
};

// The picture, frame x scale pixels, in Format_RGB32; a null image and a sentence in *error when
// the board is malformed or the painted picture does not read back as the board.
QImage paintScreenshot(const PaintedBoard& board, const DeviceProfile& profile, const QFont& font,
                       QString* error);

}  // namespace vellicor
