// vellicor-scan: prints the boards of Vellicor screenshots, or of a typed board, with their ranked
// words. Everything runs on the main thread.
#include <QCoreApplication>

#include "scan_command.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vellicor-scan"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELLICOR_VERSION));
    return vellicor::runScanCommand(QCoreApplication::arguments(),
                                    std::vector<std::string>(argv, argv + argc));
}
