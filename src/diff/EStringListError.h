// Raised when a line index lies outside a list of lines.
#pragma once

#include <stdexcept>
#include <string>

class EStringListError : public std::out_of_range {
public:
    // Message: List index out of bounds (<index>)
    explicit EStringListError(long long index)
        : std::out_of_range("List index out of bounds (" + std::to_string(index) + ")"),
          FIndex(index) {}
    long long Index() const { return FIndex; }

private:
    long long FIndex;
};
