// The journal that makes a check-in all-or-nothing across a crash. Every new file of the
// check-in (stored copies, history, check file, catalogue) is first written durably under a
// temporary name; then this journal, listing the renames that put them in place, is written
// durably: from that moment the check-in counts as done. The renames follow, then the
// journal is removed. Recover, run before the repository is read or written, completes a
// journal left by a stopped process (every step can be repeated) and otherwise removes the
// temporary files, which nothing refers to.
//
// A journal is input like every file of the program folder: one that names a file outside
// its project folder (other than the catalogue files beside the repository folder), or a
// temporary file that is not the target's own, is damage and is kept aside, never acted
// on. Steps that change a working file's attributes (written by earlier versions) are read
// but not carried out: a journal must not reach out of the program folder.
#pragma once

#include <string>
#include <vector>

class TCheckInJournal {
public:
    // Append: a THistoryAppend (a new record at the history file's end and its header's
    // count), carried in the journal itself and applied in place.
    enum class TStep { Rename = 1, MakeReadOnly = 2, MakeWritable = 3, Append = 4 };
    struct TEntry {
        TStep Step;
        std::string A; // Rename: the temporary file; otherwise the path (Append: the target)
        std::string B; // Rename: the target; Append: the patch (THistoryAppend::Save)
    };

    std::vector<TEntry> Entries;

    void AddRename(const std::string& temp, const std::string& target);
    void AddAppend(const std::string& target, const std::string& patch);

    // Writes the journal file durably. Throws EFileError.
    void Write(const std::string& path) const;
    // False when the file is missing or not an intact journal.
    bool Read(const std::string& path);
    // Carries out every rename and append in order: renames whose temporary file is gone
    // were done before; an append is written again (it gives the same bytes), unless its
    // patch is damaged or does not fit its target (the check file then tells the history's
    // state). Throws EFileError when a rename or an append fails.
    void Replay() const;
    // True when every rename stays where a check-in of the project folder writes: its
    // target in the project folder or one of the catalogue files, its temporary file a
    // temporary of that target in the same folder ("..", "." and links by name resolved);
    // and every append targets the project's history file.
    bool StaysInside(const std::string& projectFolder) const;

    // Completes or undoes an interrupted check-in of the project folder (with its trailing
    // '/'), and removes the temporary files left in it. Run with the repository lock held.
    static void Recover(const std::string& projectFolder);

    static constexpr const char* FileName = "CheckIn.journal";
    static constexpr const char* Signature = "QuarvelCheckInJournal";
};
