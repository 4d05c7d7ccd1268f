// lombgen: writes the library files and document templates of the program folder from the
// sources in data/. Run by the build.
//
//   lombgen quota-library     <source folder> <lombdata.dat> <out.dek>
//   lombgen materials-library <source folder> <lombdata.dat> <out.zck>
//   lombgen template          <source.txt>    <lombdata.dat> <out.tmt>
//   lombgen sample            <source.txt>    <lombdata.dat> <out.tnd>
//
// lombdata.dat is the UTF-8 source of the system vocabulary; codes are checked against it.

#include "tools/lombgen/Generators.h"

#include "platform/base/Exception.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: lombgen quota-library|materials-library|template|sample "
                             "<source> <lombdata.dat> <output>\n");
        return 2;
    }
    try {
        lombgen::Vocabulary vocabulary(argv[3]);
        if (std::strcmp(argv[1], "quota-library") == 0)
            lombgen::WriteQuotaLibrary(argv[2], vocabulary, argv[4]);
        else if (std::strcmp(argv[1], "materials-library") == 0)
            lombgen::WriteMaterialsLibrary(argv[2], vocabulary, argv[4]);
        else if (std::strcmp(argv[1], "template") == 0)
            lombgen::WriteTemplate(argv[2], vocabulary, argv[4]);
        else if (std::strcmp(argv[1], "sample") == 0)
            lombgen::WriteSample(argv[2], vocabulary, argv[4]);
        else {
            std::fprintf(stderr, "lombgen: unknown command %s\n", argv[1]);
            return 2;
        }
    } catch (const lombgen::SourceError& e) {
        std::fprintf(stderr, "lombgen: %s\n", e.what());
        return 1;
    } catch (const CException& e) {
        std::fprintf(stderr, "lombgen: %s: %s\n", argv[4], e.GetErrorMessage().c_str());
        return 1;
    }
    return 0;
}
