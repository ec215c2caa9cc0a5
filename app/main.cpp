// The program entry: hands control to the application with Application.
#include "application.h"
#include "display_platform.h"

int main(int argc, char* argv[]) {
    vellicor::chooseDisplayPlatforms();
    return vellicor::applicationMain(argc, argv);
}
