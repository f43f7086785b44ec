// Raised when a text that should be a decimal integer is not one.
#pragma once

#include <stdexcept>
#include <string>

class EConvertError : public std::runtime_error {
public:
    // Message: '<text>' is not a valid integer value
    explicit EConvertError(const std::string& text)
        : std::runtime_error("'" + text + "' is not a valid integer value"), FText(text) {}
    const std::string& Text() const { return FText; }

private:
    std::string FText;
};
