// make_word_image LIST IMAGE: compiles a word list into a word image at build time. Exit status 1
// with a sentence on standard error when the list cannot be read, is not UTF-8, or the image does
// not open or cannot be written.
#include <cstdio>
#include <fstream>
#include <string>

#include "vellicor/words/word_image.h"
#include "vellicor/words/word_lists.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Usage: make_word_image LIST IMAGE\n");
        return 2;
    }
    std::string problem;
    const auto list = vellicor::readWordListFile(argv[1], &problem);
    if (!list) {
        std::fprintf(stderr, "The word list %s cannot be compiled: %s.\n", argv[1],
                     problem.c_str());
        return 1;
    }
    const auto image = vellicor::makeWordImage(*list);
    if (!image) {
        std::fprintf(stderr, "The word list %s cannot be compiled: it is not valid UTF-8.\n",
                     argv[1]);
        return 1;
    }
    // The programs take the image built into them on its header alone (declareBuiltInWordImage),
    // so it is opened whole once here, before it is built in.
    if (!vellicor::WordImage::open(*image)) {
        std::fprintf(stderr, "The word image of %s does not open as one.\n", argv[1]);
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image->data()),
              static_cast<std::streamsize>(image->size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "The word image %s cannot be written.\n", argv[2]);
        return 1;
    }
    return 0;
}
