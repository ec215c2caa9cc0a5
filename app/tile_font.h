// The font of the board's letters: the game's own "MuseoSansRounded-700" when it is installed,
// else the rounded bold font shipped in the resources folder. Main thread (QFontDatabase).
#pragma once

#include <QFont>
#include <QString>

namespace vellicor {

inline constexpr int kTileFontPixelSize = 37;

// Registers the shipped fallback with the font database when it is needed; needs a
// QGuiApplication.
QFont tileFont(const QString& resourcesFolder);

}  // namespace vellicor
