#include <clocale>
#include <iostream>

#include "cli/cli_run.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    const std::string separator = merivo::cli::LocaleDecimalSeparator();
    // Everything else the program prints uses the C conventions.
    std::setlocale(LC_NUMERIC, "C");
    return merivo::cli::RunCli(argc, argv, separator, std::cout, std::cerr);
}
