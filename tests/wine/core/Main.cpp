#include "host/Check.h"

int main(int argc, char** argv) { return winecheck::runAll(argc > 1 ? argv[1] : nullptr); }
