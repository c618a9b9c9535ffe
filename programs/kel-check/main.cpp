// kel-check: runs programs on every test of a task through kel-halt and
// prints a table of verdicts (check.cpp).
#include "kel-check/check.h"

int main(int argc, char** argv) { kel::checkMain(argc, argv); }
