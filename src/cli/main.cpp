// quarvel-cli: the repository from a terminal.
#include "cli/TCliApp.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    TCliApp app(std::cout, std::cerr, std::cin);
    return app.Run(std::vector<std::string>(argv + 1, argv + argc));
}
