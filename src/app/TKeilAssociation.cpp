#include "app/TKeilAssociation.h"

#include "platform/AtomicWrite.h"
#include "platform/TKeyStore.h"

#include <exception>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

const std::string TKeilAssociation::Key3 = "Software\\keil\\\xA6\xCCVision3\\sccs\\";
const std::string TKeilAssociation::Key2 = "Software\\keil\\\xA6\xCCVision2\\sccs\\";

std::string TKeilAssociation::RewriteMenuText(const std::string& text, const std::string& executable)
{
    static const std::string marker = "Command=";
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        size_t end = nl == std::string::npos ? text.size() : nl;
        std::string line = text.substr(start, end - start);
        std::string eol = nl == std::string::npos ? "" : "\n";
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            eol = "\r" + eol;
        }
        // A comment line (';' first, after blanks) may speak of "Command=" lines; it is text
        // for people and stays as written.
        const size_t first = line.find_first_not_of(" \t");
        const bool comment = first != std::string::npos && line[first] == ';';
        size_t at = comment ? std::string::npos : line.find(marker);
        if (at != std::string::npos)
            line = line.substr(0, at + marker.size()) + executable;
        out += line + eol;
        start = end + (nl == std::string::npos ? 0 : 1);
        if (nl == std::string::npos)
            break;
    }
    return out;
}

bool TKeilAssociation::Associate(const std::string& menuFile, const std::string& executable, TKeyStore& keys)
{
    std::ifstream in(menuFile, std::ios::binary);
    if (!in)
        return false;
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad())
        return false;
    in.close();
    const std::string text = RewriteMenuText(ss.str(), executable);

    // The menu file is replaced whole through a temporary file, keeping its permission bits.
    struct stat st {};
    if (::stat(menuFile.c_str(), &st) != 0)
        return false;
    // A read-only menu file is refused, also for a user (root) whom permissions would not stop.
    if ((st.st_mode & S_IWUSR) == 0)
        return false;
    try {
        platform::WriteFileAtomic(menuFile, text, st.st_mode & 07777);
    } catch (const std::exception&) {
        return false;
    }

    const std::string value = menuFile;
    for (const std::string* key : {&Key3, &Key2}) {
        if (keys.KeyExists(*key)) {
            keys.WriteString(*key, "sccsFile", value);
            return true;
        }
    }
    return false;
}
