#include "tile_font.h"

#include <QDir>
#include <QFontDatabase>

namespace vellicor {

namespace {

const QString kGameFamily = QStringLiteral("MuseoSansRounded-700");
const QString kGameFamilyStyled = QStringLiteral("Museo Sans Rounded");
const QString kFallbackFamily = QStringLiteral("Quicksand");
const QString kFallbackFile = QStringLiteral("Quicksand-Bold.ttf");

bool hasBold(const QString& family) {
    if (!QFontDatabase::hasFamily(family))
        return false;
    return QFontDatabase::styles(family).contains(QStringLiteral("Bold"));
}

}  // namespace

QFont tileFont(const QString& resourcesFolder) {
    QFont font;
    if (QFontDatabase::hasFamily(kGameFamily)) {
        font.setFamily(kGameFamily);
    } else if (QFontDatabase::hasFamily(kGameFamilyStyled)) {
        // Fontconfig lists the game's font by its family; 700 is the weight in its name.
        font.setFamily(kGameFamilyStyled);
        font.setWeight(QFont::Bold);
    } else {
        // Registering the same file twice would list the family twice; look before loading.
        if (!hasBold(kFallbackFamily)) {
            QFontDatabase::addApplicationFont(QDir(resourcesFolder).filePath(kFallbackFile));
        }
        font.setFamily(kFallbackFamily);
        font.setWeight(QFont::Bold);
    }
    font.setPixelSize(kTileFontPixelSize);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

}  // namespace vellicor
