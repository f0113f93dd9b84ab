#include <cstdio>
#include <cstdlib>

#include "app/boot.h"

int main(int argc, char** argv) {
    const int status = zr::runGame(argc, argv);
    // Java threads and the cloud and update workers are detached and never
    // joined; static destructors must not run under them.
    std::fflush(nullptr);
    std::_Exit(status);
}
