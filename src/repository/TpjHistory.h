// One check-in: its time, its comment lines and one entry per file it touched.
#pragma once

#include "platform/TDateTime.h"
#include "repository/THistoryBytes.h"
#include "repository/TMemoryStream.h"
#include "repository/TProgressEvent.h"
#include "repository/TVersionSum.h"
#include "repository/TpjHisRec.h"

#include <memory>
#include <string>
#include <vector>

class TpjHistory {
public:
    // Date now, empty lists.
    explicit TpjHistory(TProgressEvent onProgress = nullptr);
    ~TpjHistory() = default;

    TDateTime Date;
    std::vector<std::string> Remark;
    TProgressEvent OnProgress;

    int32_t Count() const { return static_cast<int32_t>(FRecords.size()); }
    // The entries. A check-in read from the history file keeps each entry's action (a
    // report can be large) in the file's bytes until it is asked for: these bring the
    // actions they give into memory first.
    // A copy of the entry at position i.
    TpjHisRec GetRecord(int32_t i) const { return Record(i); }
    const TpjHisRec& Record(int32_t i) const;
    const std::vector<TpjHisRec>& Records() const;
    // Without bringing actions into memory: the file and working path of entry i, the first
    // six characters of its action (the word), and the whole action as a copy.
    int32_t FileIdAt(int32_t i) const { return FRecords.at(static_cast<size_t>(i)).FileId; }
    const std::string& FileNameAt(int32_t i) const { return FRecords.at(static_cast<size_t>(i)).FileName; }
    std::string ActionWord(int32_t i) const;
    std::string ActionOf(int32_t i) const;
    // Position of the first entry of that file, or -1.
    int32_t IndexOfFile(int32_t fileId) const;
    // Same comment, time and entries (actions compared in the file's bytes where both are
    // still there).
    bool SameAs(const TpjHistory& other) const;

    void AddRecord(TpjHisRec record);

    // The checksums of the versions this check-in recorded, at most one per file; empty
    // for a check-in written without them. Kept in the check file beside the history file,
    // not in the check-in record.
    std::vector<TVersionSum> Sums;
    // The sums recorded for that file, or none.
    const TVersionSum* SumOf(int32_t fileId) const;
    void ClearRecords();

    // One check-in record of the history file. LoadFromStream: true when a whole record
    // was read (a wrong signature, a version above 10, a bad number or missing data give
    // false). With source (the history file's bytes, whose byte at offset base the stream
    // starts with), the actions stay there until asked for; what is read and judged is the
    // same. The accessors that bring an action from a source that is a file throw EFileError
    // when the file can no longer be read.
    bool LoadFromStream(TMemoryStream& stream, std::shared_ptr<const THistoryBytes> source = nullptr,
                        size_t base = 0);
    // Writes the same bytes whether the actions were brought into memory or not.
    void SaveToStream(TMemoryStream& stream) const;

    static constexpr const char* Signature = "{41200E7D-784D-4024-BFCD-F55ADF76B3B8}";
    static constexpr int Version = 10;

private:
    // Where an action not yet in memory lies in FSource: its item's bytes after the length.
    struct TActionSource {
        size_t Offset = 0;
        uint32_t Length = 0;
        bool Pending = false;
    };
    mutable std::vector<TpjHisRec> FRecords;
    mutable std::vector<TActionSource> FSources; // empty, or one per entry
    std::shared_ptr<const THistoryBytes> FSource;

    bool Pending(size_t i) const { return i < FSources.size() && FSources[i].Pending; }
    std::string PendingBytes(size_t i, size_t limit = std::string::npos) const;
    void Bring(size_t i) const;
};
