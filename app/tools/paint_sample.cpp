// vellicor-paint-sample: paints a screenshot of a Vellicor game that the board reading reads
// exactly, for the bundled sample album and for trying the application without the game. The
// default board is the one of the sample album (a real game's board).
#include <QCommandLineParser>
#include <QGuiApplication>
#include <cstdio>

#include "sample_painter.h"
#include "tile_font.h"
#include "vellicor/platform/device_options.h"
#include "vellicor/platform/resources.h"

int main(int argc, char* argv[]) {
    // Fonts need a GUI application, but nothing is shown: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vellicor-paint-sample"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Paints a screenshot of a Vellicor game that reads as the given board."));
    parser.addHelpOption();
    vellicor::addDeviceOptions(parser);
    const QCommandLineOption lettersOption(
        QStringLiteral("letters"), QStringLiteral("The 25 letters, rows split by '/'."),
        QStringLiteral("LETTERS"), QStringLiteral("BNETS/SKPCN/SMTPH/SNJTV/FVPAA"));
    const QCommandLineOption ownersOption(
        QStringLiteral("owners"),
        QStringLiteral("Who holds each tile: g unclaimed, r/R opponent (R protected), b/B player "
                       "(B protected)."),
        QStringLiteral("OWNERS"), QStringLiteral("rbbrR/bbrbr/Bbggr/bggrg/rggbb"));
    parser.addOption(lettersOption);
    parser.addOption(ownersOption);
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("The PNG to write."));
    parser.process(app);
    if (parser.positionalArguments().size() != 1) {
        std::fputs("vellicor-paint-sample: give the one PNG file to write.\n", stderr);
        return 2;
    }
    vellicor::DeviceOptions device;
    QString error;
    if (!vellicor::readDeviceOptions(parser, &device, &error)) {
        std::fprintf(stderr, "vellicor-paint-sample: %s\n", qPrintable(error));
        return 2;
    }
    const QImage image = vellicor::paintScreenshot(
        {parser.value(lettersOption), parser.value(ownersOption)}, device.profile,
        vellicor::tileFont(vellicor::resourcesFolder()), &error);
    if (image.isNull()) {
        std::fprintf(stderr, "vellicor-paint-sample: %s\n", qPrintable(error));
        return 1;
    }
    const QString output = parser.positionalArguments().constFirst();
    if (!image.save(output, "PNG")) {
        std::fprintf(stderr, "vellicor-paint-sample: cannot write %s.\n", qPrintable(output));
        return 1;
    }
    return 0;
}
