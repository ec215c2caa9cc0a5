// The program entry: hands control to the application with QVAppDelegate.
#include "display_platform.h"
#include "qv_app_delegate.h"

int main(int argc, char* argv[]) {
    vellicor::chooseDisplayPlatforms();
    return vellicor::applicationMain(argc, argv);
}
