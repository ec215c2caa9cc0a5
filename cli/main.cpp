// vellicor-scan: prints the boards of Vellicor screenshots, or of a typed board, with their ranked
// words. Everything runs on the main thread but the pictures' reading (see picture_batch.h).
#include <string>
#include <vector>

#include "scan_command.h"

// A sanitizer build takes everything down at the end, so that its leak check sees the whole run.
#ifdef VELLICOR_TEARDOWN_AT_EXIT
constexpr vellicor::ScanEnd kEnd = vellicor::ScanEnd::Return;
#else
constexpr vellicor::ScanEnd kEnd = vellicor::ScanEnd::ExitProcess;
#endif

int main(int argc, char** argv) {
    return vellicor::runScanCommand(std::vector<std::string>(argv, argv + argc), VELLICOR_VERSION,
                                    kEnd);
}
