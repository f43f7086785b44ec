/*
 * Clips a read at the end, marks it truncated when it is short, and returns a view into the held
 * or borrowed bytes.
 */
#include "repository/TMemoryStream.h"

std::string_view TMemoryStream::Read(size_t count)
{
    size_t n = count < Remaining() ? count : Remaining();
    if (n < count)
        FTruncated = true;
    const std::string& data = FBorrowed ? *FBorrowed : FData;
    std::string_view result(data.data() + FPos, n);
    FPos += n;
    return result;
}
