// thn3kit: builds, dumps and checks the data kit.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: thn3kit build|dump|check ...\n");
        return argc < 2 ? 2 : 0;
    }
    std::fprintf(stderr, "thn3kit: unknown command \"%s\"\n", argv[1]);
    return 2;
}
