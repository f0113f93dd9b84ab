#include "app/boot.h"

int main(int argc, char** argv) { return zr::runGame(argc, argv); }
