/*
 * Keeps the key store as a text file that every call reads whole with Load. Writes change the
 * loaded entries, and Store rewrites the whole file, so no state is kept between calls beyond the
 * path. Keys and value names are matched exactly, and the first match wins both when reading and
 * when writing.
 */
#include "platform/TKeyStore.h"

#include "platform/AtomicWrite.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// One bracketed key with its name/value pairs in file order.
struct Entry {
    std::string Key;
    std::vector<std::pair<std::string, std::string>> Values;
};

std::string Escape(const std::string& s)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        // Example: "a=b" is written as "a%3Db", so a raw '=' or bracket in the file always belongs
        // to the format.
        if (c == '%' || c == '[' || c == ']' || c == '=' || c == '\r' || c == '\n') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string Unescape(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Only a '%' followed by two hex digits is decoded; any other '%' is kept as it stands.
        if (s[i] == '%' && i + 2 < s.size()) {
            int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

std::vector<Entry> Load(const std::string& path)
{
    std::vector<Entry> entries;
    // A missing or unreadable file gives no lines, so it reads as an empty store.
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Drops the CR of CRLF line ends.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            entries.push_back({Unescape(line.substr(1, line.size() - 2)), {}});
        } else if (!entries.empty()) {
            size_t eq = line.find('=');
            if (eq != std::string::npos)
                entries.back().Values.emplace_back(Unescape(line.substr(0, eq)), Unescape(line.substr(eq + 1)));
        }
    }
    return entries;
}

void Store(const std::string& path, const std::vector<Entry>& entries)
{
    std::string data;
    for (const auto& e : entries) {
        data += "[" + Escape(e.Key) + "]\n";
        for (const auto& v : e.Values)
            data += Escape(v.first) + "=" + Escape(v.second) + "\n";
    }
    std::filesystem::path target(path);
    std::error_code ec;
    // Errors are ignored here; a folder that could not be made makes the atomic write below fail
    // and throw.
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ec);
    // Kept private to the user; a failure throws EFileError, a std::runtime_error.
    platform::WriteFileAtomic(path, data, 0600);
}

} // namespace

TKeyStore::TKeyStore(std::string path) : Path(std::move(path)) {}

std::string TKeyStore::DefaultPath()
{
    // A non-empty environment variable wins; an empty one counts as unset.
    if (const char* p = std::getenv("QUARVEL_REGISTRY"); p && *p)
        return p;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        return std::string(x) + "/quarvel/registry";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.config/quarvel/registry";
}

bool TKeyStore::KeyExists(const std::string& key) const
{
    for (const auto& e : Load(Path))
        if (e.Key == key)
            return true;
    return false;
}

void TKeyStore::CreateKey(const std::string& key)
{
    auto entries = Load(Path);
    for (const auto& e : entries)
        if (e.Key == key)
            return;
    entries.push_back({key, {}});
    Store(Path, entries);
}

void TKeyStore::WriteString(const std::string& key, const std::string& name, const std::string& value)
{
    auto entries = Load(Path);
    for (auto& e : entries) {
        if (e.Key != key)
            continue;
        for (auto& v : e.Values)
            if (v.first == name) {
                v.second = value;
                Store(Path, entries);
                return;
            }
        // A name not yet in the key is appended after its other values.
        e.Values.emplace_back(name, value);
        Store(Path, entries);
        return;
    }
    throw std::runtime_error("The key does not exist: " + key);
}

std::string TKeyStore::ReadString(const std::string& key, const std::string& name, const std::string& def) const
{
    for (const auto& e : Load(Path))
        if (e.Key == key)
            for (const auto& v : e.Values)
                if (v.first == name)
                    return v.second;
    return def;
}
