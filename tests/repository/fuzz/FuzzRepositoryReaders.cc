// libFuzzer target over the readers of outside bytes: the catalogue reader, the history
// reader and the rebuilding of a version from a difference report. The first input byte
// picks the reader. Built by build.sh (not by CMake: it needs clang's fuzzer runtime).
//
// Besides "no crash, no sanitizer report", two properties are checked: a catalogue or
// history that was read whole is written back as bytes that read back to the same thing,
// and a rebuild never throws anything but the report errors it documents.
#include "diff/EConvertError.h"
#include "diff/EStringListError.h"
#include "repository/TProjects.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    static TProjects root("/nonexistent-quarvel-fuzz/");
    switch (data[0] % 4) {
    case 0: {
        root.ParseCatalogue(input);
        if (!root.CatalogueUnreadable()) {
            const std::string written = root.BuildCatalogue();
            root.ParseCatalogue(written);
            if (root.CatalogueUnreadable() || root.BuildCatalogue() != written)
                std::abort();
        }
        root.Clear();
        break;
    }
    case 1:
    case 2: {
        // With a check file (case 2: the input's tail after a 0xFF 0x00 marker).
        TProject project(&root);
        std::optional<std::string> check;
        std::string history = input;
        if (data[0] % 4 == 2) {
            size_t marker = input.find(std::string("\xff\x00", 2));
            if (marker != std::string::npos) {
                history = input.substr(0, marker);
                check = input.substr(marker + 2);
            }
        }
        project.ParseHistory(history, check);
        if (project.HistoryReadWhole()) {
            std::string bytes, checkBytes;
            project.BuildHistoryFiles(bytes, checkBytes);
            const int32_t count = project.HistoryCount();
            project.ParseHistory(bytes, checkBytes);
            if (!project.HistoryReadWhole() || project.HistoryCount() != count)
                std::abort();
        }
        break;
    }
    case 3: {
        // The content after a change, then a NUL, then the report.
        size_t split = input.find('\0');
        const std::string after = input.substr(0, split);
        const std::string report = split == std::string::npos ? std::string() : input.substr(split + 1);
        try {
            TProject::RebuildFromReport(after, report);
        } catch (const EConvertError&) {
        } catch (const EStringListError&) {
        }
        break;
    }
    }
    return 0;
}
