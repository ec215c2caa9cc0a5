// The program entry: hands control to the application with QVAppDelegate.
#include "qv_app_delegate.h"

int main(int argc, char* argv[]) {
    return vellicor::applicationMain(argc, argv);
}
