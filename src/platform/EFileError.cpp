/*
 * Builds the message of an EFileError from the kind as a verb, the path in quotes and the system's
 * text for the error code. SystemErrorText answers kNotRegularFile itself and passes every other
 * code to strerror_r.
 */
#include "platform/EFileError.h"

#include <cstring>

namespace platform {

namespace {

std::string Describe(EFileError::TKind kind, const std::string& path, int error)
{
    const char* what = "open";
    switch (kind) {
    case EFileError::TKind::Open: what = "open"; break;
    case EFileError::TKind::Create: what = "create"; break;
    case EFileError::TKind::Read: what = "read"; break;
    case EFileError::TKind::Write: what = "write"; break;
    }
    // For example Write, "/a" and EACCES give: Cannot write file "/a". Permission denied.
    return std::string("Cannot ") + what + " file \"" + path + "\". " + SystemErrorText(error);
}

} // namespace

EFileError::EFileError(TKind kind, const std::string& path, int error)
    : std::runtime_error(Describe(kind, path, error)), FKind(kind), FPath(path), FError(error)
{
}

std::string SystemErrorText(int error)
{
    if (error == kNotRegularFile)
        return "It is not a regular file (a pipe, a device or a socket).";
    char buffer[256];
    // The GNU strerror_r returns the text (possibly a static one), not an error code.
    const char* text = strerror_r(error, buffer, sizeof buffer);
    // A null text falls back to "Unknown error " and the number.
    return text ? std::string(text) : std::string("Unknown error ") + std::to_string(error);
}

} // namespace platform
