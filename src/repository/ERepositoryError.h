// An error of the repository itself (not of one file): another process holds the
// repository, or a history that cannot be rebuilt from.
#pragma once

#include <stdexcept>
#include <string>

class ERepositoryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
