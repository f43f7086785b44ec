// One check-in: its time, its comment lines and one entry per file it touched.
#pragma once

#include "platform/TDateTime.h"
#include "repository/TMemoryStream.h"
#include "repository/TProgressEvent.h"
#include "repository/TVersionSum.h"
#include "repository/TpjHisRec.h"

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
    // A copy of the entry at position i.
    TpjHisRec GetRecord(int32_t i) const { return FRecords.at(static_cast<size_t>(i)); }
    const TpjHisRec& Record(int32_t i) const { return FRecords.at(static_cast<size_t>(i)); }
    const std::vector<TpjHisRec>& Records() const { return FRecords; }
    // Position of the first entry of that file, or -1.
    int32_t IndexOfFile(int32_t fileId) const;

    void AddRecord(TpjHisRec record) { FRecords.push_back(std::move(record)); }

    // The checksums of the versions this check-in recorded, at most one per file; empty
    // for a check-in written without them. Kept in the check file beside the history file,
    // not in the check-in record.
    std::vector<TVersionSum> Sums;
    // The sums recorded for that file, or none.
    const TVersionSum* SumOf(int32_t fileId) const;
    void ClearRecords() { FRecords.clear(); }

    // One check-in record of the history file. LoadFromStream: true when a whole record
    // was read (a wrong signature, a version above 10, a bad number or missing data give
    // false).
    bool LoadFromStream(TMemoryStream& stream);
    void SaveToStream(TMemoryStream& stream) const;

    static constexpr const char* Signature = "{41200E7D-784D-4024-BFCD-F55ADF76B3B8}";
    static constexpr int Version = 10;

private:
    std::vector<TpjHisRec> FRecords;
};
