#include "sample_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "vellicor/platform/screenshot_file.h"
#include "vellicor/reading/board.h"
#include "vellicor/reading/default_reader.h"

namespace vellicor {

namespace {

const QColor kBackground(240, 239, 236);
const QColor kIcon(87, 87, 87);
// The game draws its letters in black at about 80 % over the tile, which keeps them below the
// recogniser's dark threshold on every tile colour.
const QColor kLetter(0, 0, 0, 204);
constexpr double kCapHeightPoints = 28.5;  // measured on the game's tiles

struct Owner {
    char code;
    QColor color;  // the fill the game paints
    int valueClass;
};

constexpr std::array<Owner, 5> kOwners{{
    {'g', QColor(233, 232, 228), 1},
    {'r', QColor(247, 153, 141), 2},
    {'R', QColor(255, 67, 47), 0},  // as the game paints it; the redraw uses (255, 36, 27)
    {'b', QColor(119, 200, 245), 0},
    {'B', QColor(0, 162, 253), 0},
}};

const Owner* ownerOf(QChar code) {
    for (const Owner& owner : kOwners) {
        if (code == QLatin1Char(owner.code))
            return &owner;
    }
    return nullptr;
}

QString withoutSlashes(QString text) {
    return text.remove(QLatin1Char('/'));
}

// What the recogniser will see at a probe point: column trunc(x), the row above trunc(y).
QPoint probedPixel(double x, double y) {
    return {static_cast<int>(std::trunc(x)), static_cast<int>(std::trunc(y)) - 1};
}

bool isDark(QRgb pixel) {
    return qRed(pixel) <= 76 && qGreen(pixel) <= 76 && qBlue(pixel) <= 76;
}

bool fits(const LetterRule& rule, const std::array<bool, kProbeCount>& dark) {
    for (int p = 0; p < kProbeCount; ++p) {
        const ProbeRequirement need = rule.probes[static_cast<std::size_t>(p)];
        if (need == ProbeRequirement::Dark && !dark[static_cast<std::size_t>(p)])
            return false;
        if (need == ProbeRequirement::Light && dark[static_cast<std::size_t>(p)])
            return false;
    }
    return true;
}

// The letter the rules give for these probe states, and the index of the rule ('G' and -1 when
// none fits).
std::pair<char, int> ruleLetter(const std::array<bool, kProbeCount>& dark) {
    const auto rules = letterRules();
    for (std::size_t i = 0; i < rules.size(); ++i) {
        if (fits(rules[i], dark))
            return {rules[i].letter, static_cast<int>(i)};
    }
    return {'G', -1};
}

class Painter {
  public:
    Painter(const DeviceProfile& profile, const QFont& font) : profile_(profile), font_(font) {
        image_ = QImage(profile.expectedWidth(), profile.expectedHeight(), QImage::Format_RGB32);
        image_.fill(kBackground);
    }

    void paintTopBar() {
        QPainter painter(&image_);
        painter.setRenderHint(QPainter::Antialiasing);
        const double s = profile_.scale;
        QPen pen(kIcon, 3.2 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        // Back arrow at the left, menu at the right, as the game's bar shows them.
        painter.drawLine(QPointF(12 * s, 22 * s), QPointF(31 * s, 22 * s));
        painter.drawPolyline(
            QPolygonF({QPointF(21 * s, 13 * s), QPointF(12 * s, 22 * s), QPointF(21 * s, 31 * s)}));
        for (int i = 0; i < 3; ++i) {
            const double y = (16 + 6 * i) * s;
            painter.drawLine(QPointF(290 * s, y), QPointF(306 * s, y));
        }
    }

    void paintTile(int tile, const Owner& owner, QChar letter) {
        const double s = profile_.scale;
        const double side = 64 * s;
        const double top = (profile_.frameHeight - 320) * s;
        const QRectF square((tile % 5) * side, top + (tile / 5) * side, side, side);
        QPainter painter(&image_);
        painter.fillRect(square, owner.color);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font = font_;
        font.setPixelSize(100);
        const double capRatio = QFontMetricsF(font).capHeight() / 100.0;
        font.setPixelSize(static_cast<int>(std::lround(kCapHeightPoints * s / capRatio)));
        painter.setFont(font);
        painter.setPen(kLetter);
        // Centred on the cap height, not on the line box, as the game sets them.
        const QFontMetricsF metrics(font);
        const double baseline = square.center().y() + metrics.capHeight() / 2;
        const double x = square.center().x() - metrics.horizontalAdvance(letter) / 2;
        painter.drawText(QPointF(x, baseline), QString(letter));
    }

    // Sets the probes that the letter's rule tests, then settles the untested ones until no
    // earlier rule fits; false when that cannot be done.
    bool settleProbes(int tile, const Owner& owner, char letter) {
        const auto offsets = probeOffsets();
        const auto rules = letterRules();
        // The tile reference point is twice the reference position, whatever the scale.
        const int refX = 2 * (5 + 64 * (tile % 5));
        const int refY = 2 * (static_cast<int>(profile_.frameHeight - 315.0f) + 64 * (tile / 5));
        std::array<QPoint, kProbeCount> pixels;
        for (int p = 0; p < kProbeCount; ++p) {
            const ProbeOffset& offset = offsets[static_cast<std::size_t>(p)];
            const auto dx = static_cast<int>(static_cast<float>(offset.x) * profile_.scale);
            const auto dy = static_cast<int>(static_cast<float>(offset.y) * profile_.scale);
            pixels[static_cast<std::size_t>(p)] = probedPixel(refX + dx, refY + dy);
        }
        // The letter's own ink over this tile: a fifth of the tile's colour.
        const QColor ink(owner.color.red() / 5, owner.color.green() / 5, owner.color.blue() / 5);
        const auto setProbe = [&](int p, bool makeDark) {
            image_.setPixelColor(pixels[static_cast<std::size_t>(p)], makeDark ? ink : owner.color);
        };
        const auto states = [&] {
            std::array<bool, kProbeCount> result{};
            for (int p = 0; p < kProbeCount; ++p) {
                result[static_cast<std::size_t>(p)] =
                    isDark(image_.pixel(pixels[static_cast<std::size_t>(p)]));
            }
            return result;
        };

        const LetterRule* own = nullptr;
        for (const LetterRule& rule : rules) {
            if (rule.letter == letter) {
                own = &rule;
                break;
            }
        }
        std::array<bool, kProbeCount> fixed{};
        if (own) {
            for (int p = 0; p < kProbeCount; ++p) {
                const ProbeRequirement need = own->probes[static_cast<std::size_t>(p)];
                if (need == ProbeRequirement::NotTested)
                    continue;
                setProbe(p, need == ProbeRequirement::Dark);
                fixed[static_cast<std::size_t>(p)] = true;
            }
        }
        // An earlier rule (any rule, for the fallback letter) may still fit through the probes
        // that the letter's rule leaves open: break it on one of those, and look again.
        for (int round = 0; round < 4 * kProbeCount; ++round) {
            const auto dark = states();
            const auto [read, index] = ruleLetter(dark);
            if (read == letter)
                return true;
            if (index < 0)
                return false;
            const LetterRule& intruder = rules[static_cast<std::size_t>(index)];
            bool broken = false;
            for (int p = 0; p < kProbeCount && !broken; ++p) {
                const ProbeRequirement need = intruder.probes[static_cast<std::size_t>(p)];
                if (need == ProbeRequirement::NotTested || fixed[static_cast<std::size_t>(p)]) {
                    continue;
                }
                setProbe(p, need == ProbeRequirement::Light);
                fixed[static_cast<std::size_t>(p)] = true;
                broken = true;
            }
            if (!broken)
                return false;
        }
        return false;
    }

    QImage& image() { return image_; }

  private:
    DeviceProfile profile_;
    QFont font_;
    QImage image_;
};

}  // namespace

QImage paintScreenshot(const PaintedBoard& board, const DeviceProfile& profile, const QFont& font,
                       QString* error) {
    const QString letters = withoutSlashes(board.letters).toUpper();
    const QString owners = withoutSlashes(board.owners);
    if (letters.size() != kTiles || owners.size() != kTiles) {
        *error = QStringLiteral("a board has 25 letters and 25 owners, not %1 and %2.")
                     .arg(letters.size())
                     .arg(owners.size());
        return {};
    }
    Painter painter(profile, font);
    painter.paintTopBar();
    for (int tile = 0; tile < kTiles; ++tile) {
        const QChar letter = letters.at(tile);
        const Owner* owner = ownerOf(owners.at(tile));
        if (letter < QLatin1Char('A') || letter > QLatin1Char('Z') || !owner) {
            *error = QStringLiteral(
                         "tile %1: '%2' on '%3' is not a letter A-Z on an owner of "
                         "gbBrR.")
                         .arg(tile)
                         .arg(letter)
                         .arg(owners.at(tile));
            return {};
        }
        painter.paintTile(tile, *owner, letter);
    }
    for (int tile = 0; tile < kTiles; ++tile) {
        const char letter = letters.at(tile).toLatin1();
        if (!painter.settleProbes(tile, *ownerOf(owners.at(tile)), letter)) {
            *error = QStringLiteral("tile %1: no probe pattern reads as %2.").arg(tile).arg(letter);
            return {};
        }
    }

    // The proof: the board scan reads back what was painted.
    const QImage pixels = painter.image().convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const ImageView view = viewOf(pixels);
    const reading::Board read = reading::readBoardDefault(view, profile);
    for (int tile = 0; tile < kTiles; ++tile) {
        const reading::Tile& got = read.tiles[static_cast<std::size_t>(tile)];
        const char want = letters.at(tile).toLatin1();
        const int wantValue = ownerOf(owners.at(tile))->valueClass;
        if (!read.read() || got.letter != want || got.valueClass() != wantValue) {
            *error = QStringLiteral("tile %1 reads back as '%2' of value %3, not '%4' of value %5.")
                         .arg(tile)
                         .arg(read.read() ? QString(QLatin1Char(got.letter)) : QString())
                         .arg(read.read() ? got.valueClass() : -1)
                         .arg(QLatin1Char(want))
                         .arg(wantValue);
            return {};
        }
    }
    return painter.image();
}

}  // namespace vellicor
