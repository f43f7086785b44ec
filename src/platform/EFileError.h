// The error raised when a file cannot be opened, created, read or written. Its message
// names the file and the system's reason.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class EFileError : public std::runtime_error {
public:
    enum class TKind { Open, Create, Read, Write };

    EFileError(TKind kind, const std::string& path, int error);

    TKind Kind() const { return FKind; }
    const std::string& Path() const { return FPath; }
    int Error() const { return FError; } // errno

private:
    TKind FKind;
    std::string FPath;
    int FError;
};

// The error code (beside the errno values) for a path that is a pipe, a device or a socket
// where a regular file is to be read.
constexpr int kNotRegularFile = 0x10000;

// The system's text for an errno value, for example "Permission denied".
std::string SystemErrorText(int error);

} // namespace platform
