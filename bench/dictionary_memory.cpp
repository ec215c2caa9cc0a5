// What the full dictionary costs: resident memory before and after loading the shipped word lists
// into a dictionary, the peak, and how long this first load took in a fresh process (where every
// page of the dictionary is touched for the first time). Prints one line per figure.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "vellicor/words/dictionary.h"

namespace {

long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::stol(line.substr(std::strlen(field)));
        }
    }
    return -1;
}

}  // namespace

int main() {
    const long before = statusKiB("VmRSS:");
    vellicor::Dictionary dictionary;
    const auto start = std::chrono::steady_clock::now();
    // On its own thread, as the programs load it: glibc gives that thread its own arena.
    std::thread loader([&dictionary] { dictionary.load(VELLICOR_RESOURCES_DIR, {}); });
    loader.join();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const long after = statusKiB("VmRSS:");
    const auto words = dictionary.size();
    std::printf("words                %zu\n", words);
    std::printf("sizeof(WordRecord)       %zu bytes\n", sizeof(vellicor::WordRecord));
    std::printf("first load           %.1f ms\n", ms);
    std::printf("VmRSS before         %.1f MiB\n", static_cast<double>(before) / 1024);
    std::printf("VmRSS after          %.1f MiB\n", static_cast<double>(after) / 1024);
    std::printf("VmHWM (peak)         %.1f MiB\n", static_cast<double>(statusKiB("VmHWM:")) / 1024);
    std::printf("dictionary           %.1f MiB, %.1f bytes per word\n",
                static_cast<double>(after - before) / 1024,
                static_cast<double>(after - before) * 1024 / static_cast<double>(words));
    return 0;
}
