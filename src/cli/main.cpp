// quarvel-cli: the repository from a terminal.
#include "cli/TCliApp.h"

#include <cstdlib>
#include <iostream>
#include <memory>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    auto app = std::make_unique<TCliApp>(std::cout, std::cerr, std::cin);
    const int result = app->Run(std::vector<std::string>(argv + 1, argv + argc));
#ifndef __SANITIZE_ADDRESS__
    // The command has written all it writes, and its lock goes with the process. The model of a
    // large repository is handed back to the system whole: freeing it piece by piece would
    // cost about as much as reading it did. (The leak-checking build frees it.)
    app.release();
    std::exit(result);
#else
    return result;
#endif
}
