// The other X program as a process of its own, for tests that stop it (SIGSTOP) as a hung or
// swapped-out program is stopped: it copies text to the display's CLIPBOARD (or, with "primary",
// selects it: PRIMARY) and serves it until it is ended.
//
//     other_x_program DISPLAY TEXT [stops] [primary]
//     other_x_program DISPLAY --bytes=N [stops] [primary]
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
        std::fprintf(stderr, "usage: other_x_program DISPLAY TEXT|--bytes=N [stops] [primary]\n");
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
    bool stops = false;
    bool primary = false;
    for (int i = 3; i < argc; ++i) {
        stops = stops || std::strcmp(argv[i], "stops") == 0;
        primary = primary || std::strcmp(argv[i], "primary") == 0;
    }
    xvfbtest::OtherXProgram program(argv[1], primary ? "PRIMARY" : "CLIPBOARD");
    if (!program.Connected())
        return 1;
    program.Copy({{"UTF8_STRING", text}},
                 stops ? xvfbtest::Manner::Stops : xvfbtest::Manner::InPieces);
    for (;;)
        ::pause();
}
