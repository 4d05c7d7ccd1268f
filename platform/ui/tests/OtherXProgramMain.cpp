// The other X program as a process of its own, for tests that stop it (SIGSTOP) as a hung or
// swapped-out program is stopped: it copies text to the display's CLIPBOARD and serves it until
// it is ended.
//
//     other_x_program DISPLAY TEXT [stops]
//     other_x_program DISPLAY --bytes=N [stops]
//
// --bytes=N copies N bytes of numbered lines (more than 4,000 go in pieces); "stops" stops the
// process after the first piece of a transfer in pieces.
#include "OtherXProgram.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: other_x_program DISPLAY TEXT|--bytes=N [stops]\n");
        return 2;
    }
    std::string text = argv[2];
    if (text.rfind("--bytes=", 0) == 0) {
        const size_t size = std::strtoul(argv[2] + 8, nullptr, 10);
        text.clear();
        for (int line = 1; text.size() < size; ++line)
            text += "line " + std::to_string(line) + " of what the other program copied\n";
        text.resize(size);
    }
    const bool stops = argc > 3 && std::strcmp(argv[3], "stops") == 0;
    xvfbtest::OtherXProgram program(argv[1]);
    if (!program.Connected())
        return 1;
    program.Copy({{"UTF8_STRING", text}},
                 stops ? xvfbtest::Manner::Stops : xvfbtest::Manner::InPieces);
    for (;;)
        ::pause();
}
