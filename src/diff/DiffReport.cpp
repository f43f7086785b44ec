#include "diff/DiffReport.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "diff/TDiffClass.h"
#include "diff/TLineIndex.h"
#include "diff/TReportLines.h"
#include "diff/TextLines.h"
#include "platform/EFileError.h"
#include "platform/FileHelpers.h"
#include "platform/IoLayer.h"

namespace {

// Large buffers are filled at once by the read that follows: backing them with large pages
// where the system offers them saves a page fault every 4 KiB.
void AskForLargePages(char* data, std::size_t size)
{
    constexpr std::uintptr_t LARGE = std::uintptr_t{2} << 20;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + LARGE - 1) & ~(LARGE - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(LARGE - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// The whole content of a file, read straight into one buffer of the file's size (neither
// zero-filled first nor copied again: the texts compared can be large).
class TFileBytes {
public:
    explicit TFileBytes(const std::string& path)
    {
        using platform::EFileError;
        const int fd = platform::OpenRegularFile(path);
        if (fd < 0)
            throw EFileError(EFileError::TKind::Open, path, errno);
        struct stat st {};
        if (fstat(fd, &st) != 0) {
            const int error = errno;
            platform::io::Close(fd);
            throw EFileError(EFileError::TKind::Open, path, error);
        }
        // One byte more than the size, so that the read that finds the end needs no room
        // of its own: a file that keeps its size is read without copying it again.
        std::size_t capacity = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096;
        FData.reset(new char[capacity]);
        AskForLargePages(FData.get(), capacity);
        for (;;) {
            if (FSize == capacity) {
                // The file grew while being read: make room and go on to its end.
                std::unique_ptr<char[]> larger(new char[2 * capacity]);
                std::memcpy(larger.get(), FData.get(), FSize);
                FData = std::move(larger);
                capacity *= 2;
            }
            const ssize_t n = platform::io::Read(fd, FData.get() + FSize, capacity - FSize);
            if (n < 0) {
                const int error = errno;
                platform::io::Close(fd);
                throw EFileError(EFileError::TKind::Read, path, error);
            }
            if (n == 0)
                break;
            FSize += static_cast<std::size_t>(n);
        }
        platform::io::Close(fd);
    }

    std::string_view View() const { return {FData.get(), FSize}; }

private:
    std::unique_ptr<char[]> FData;
    std::size_t FSize = 0;
};

} // namespace

bool MakeDiffReport(const std::string& fileName1, const std::string& fileName2,
                    std::string& reportText)
{
    const TFileBytes before(fileName1);
    const TFileBytes after(fileName2);
    reportText = MakeDiffReportFromText(before.View(), after.View());
    return true;
}

void EmitDiffReport(const std::string& fileName1, const std::string& fileName2,
                    const std::function<void(std::string_view)>& emit)
{
    const TFileBytes before(fileName1);
    const TFileBytes after(fileName2);
    // Equal bytes have no differences: one pass over them instead of indexing both.
    if (before.View() == after.View())
        return;
    const TLineIndex lines1(before.View());
    const TLineIndex lines2(after.View());
    TDiff diff;
    TDiffClass::Compare(diff, lines1, lines2);
    TReportLines::ForEach(diff, lines1, lines2, emit);
}

std::string MakeDiffReportFromText(std::string_view before, std::string_view after)
{
    if (before == after)
        return {};
    // The lines are found in place, four bytes a line: no copy of the text is made.
    const TLineIndex lines1(before);
    const TLineIndex lines2(after);
    TDiff diff;
    TDiffClass::Compare(diff, lines1, lines2);
    // Measured first and then written into a string of its exact size: a large report
    // never holds twice its size while growing.
    std::size_t size = 0;
    TReportLines::ForEach(diff, lines1, lines2, [&](std::string_view line) { size += line.size() + 2; });
    std::string report;
    report.reserve(size);
    TReportLines::ForEach(diff, lines1, lines2, [&](std::string_view line) {
        report += line;
        report += "\r\n";
    });
    return report;
}

void RestoreFromReport(std::vector<std::string>& lines, const std::string& reportText)
{
    TDiffClass::ApplyReport(lines, SplitTextLines(reportText));
}
