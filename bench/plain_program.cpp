// The machine's floor for a process: a plain C++ program that prints one line. The whole-process
// figures of vellicor-scan are given against it (bench/whole_process.py).
#include <cstdio>

int main() {
    std::puts("vellicor-scan 1.0.0");
    return 0;
}
