// File helpers shared by the repository and the windows: the read-only bit, sizes, times,
// content comparison and the text/binary rule.
#pragma once

#include "platform/TDateTime.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

bool FileExists(const std::string& path);      // a regular file (or a link to one)
bool DirectoryExists(const std::string& path);
bool PathExists(const std::string& path);      // anything

// The read-only bit: set clears every write permission bit, clear adds the owner's write
// bit. Works on files and folders; a missing path gives false and changes nothing.
bool SetReadOnly(const std::string& path, bool readOnly);
// True when the owner's write bit is clear (false for a missing path).
bool IsReadOnly(const std::string& path);

// Size in bytes (low 32 bits); -1 when the file cannot be opened.
int32_t FileSizeOf(const std::string& path);

// Last-write time as local time with the seconds rounded down to even; 0 when the path does
// not exist.
TDateTime FileTimeOf(const std::string& path);
// Both, as the two functions above give them, with one look at the file where it opens.
void FileTimeAndSizeOf(const std::string& path, TDateTime& time, int32_t& size);

// Opens a file for reading: -1 with errno when it cannot, EISDIR for a folder and
// kNotRegularFile for a pipe, device or socket (opened without waiting for a writer, so a
// pipe never blocks the caller). The descriptor is close-on-exec and blocking.
int OpenRegularFile(const std::string& path);

// Reads a whole file. Throws EFileError (Open or Read) when it cannot.
std::string ReadWholeFile(const std::string& path);

// True when both files hold the same bytes: compares sizes, then the contents block by
// block (never both files whole in memory). A missing file differs from an existing one;
// a file that exists but cannot be opened or read throws EFileError (so do two missing ones).
bool SameFileContent(const std::string& pathA, const std::string& pathB);

// The one text/binary rule: text when no byte is below 0x20 other than TAB, CR and LF,
// and the line ends are consistent: all CR LF or all lone LF (a lone CR or a mix makes it
// binary). An empty file is text. IsTextFile throws EFileError when the file cannot be read.
bool IsTextContent(std::string_view content);
bool IsTextFile(const std::string& path);

// Removes a folder with everything in it, clearing read-only bits on the way. True when
// the folder itself was removed; an empty path or a missing folder gives true.
bool DeleteTree(const std::string& path);

// Creates one folder level; true when it exists afterwards.
bool CreateFolder(const std::string& path);

// Removes a file (through the I/O layer); true when it is gone.
bool RemoveFile(const std::string& path);

// The part of a path after its last '/' or '\'.
std::string ExtractFileName(const std::string& path);
// The part of a path up to and including its last '/' (empty when there is none).
std::string ExtractFilePath(const std::string& path);

} // namespace platform
