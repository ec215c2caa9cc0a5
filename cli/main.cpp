// vellicor-scan: prints the boards of Vellicor screenshots, or of a typed board, with their ranked
// words. Everything runs on the main thread but the pictures' reading (see picture_batch.h).
#include <string>
#include <vector>

#include "scan_command.h"

int main(int argc, char** argv) {
    return vellicor::runScanCommand(std::vector<std::string>(argv, argv + argc), VELLICOR_VERSION);
}
