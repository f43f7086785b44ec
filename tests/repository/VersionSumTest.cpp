// The version checksums: recorded by check-in, kept in the check file beside the history
// file, and checked by every rebuild.
#include "repository/ERepositoryError.h"
#include "repository/Fnv64.h"
#include "repository/ItemEncoding.h"
#include "repository/RepoTestSupport.h"
#include "repository/TXxHash64.h"

#include "platform/AtomicWrite.h"

#include <gtest/gtest.h>

namespace {

std::string Item(const std::string& text)
{
    TMemoryStream s;
    WriteStr(s, text);
    return s.Data();
}

// What a check-in should have recorded for the versions the test expects of it.
std::vector<TVersionSum> SumsOf(const TpjHistory& history,
                                const std::map<int32_t, TExpectedVersions::TVersions>& expected)
{
    std::vector<TVersionSum> sums;
    for (const TpjHisRec& record : history.Records()) {
        const TExpectedVersions::TVersions& v = expected.at(record.FileId);
        sums.push_back({record.FileId, v.Before.has_value(), v.Before ? TXxHash64::Hash(*v.Before) : 0,
                        v.After.has_value(), v.After ? TXxHash64::Hash(*v.After) : 0});
    }
    return sums;
}

// Compares every check-in's sums with the expected versions; "" when all agree.
std::string WrongSums(TProject* p, const TExpectedVersions& expected)
{
    std::string wrong;
    for (int32_t c = 0; c < p->HistoryCount(); ++c)
        if (p->Histories(c)->Sums != SumsOf(*p->Histories(c), expected.CheckIns()[static_cast<size_t>(c)]))
            wrong += "check-in " + std::to_string(c) + "\n";
    return wrong;
}

// A project with a text file changed by a report, a binary file changed by a backup, a file
// deleted and a check-in without entries, the versions expected of each check-in kept.
struct TSummedProject {
    TRepoSandbox Box;
    TProject* P = nullptr;
    std::vector<int32_t> Ids;
    TExpectedVersions Expected;
    const std::string T1 = "one\ntwo\n", T2 = "one\n2\nthree\n";
    const std::string B1 = std::string("\0\1", 2), B2 = std::string("\0\2\3", 3);
    const std::string D1 = "gone\n";

    TSummedProject()
    {
        P = Box.OpenNewProject();
        Ids = Box.AddWorkFiles(P, {{"t.txt", T1}, {"b.bin", B1}, {"d.txt", D1}});
        P->CheckIn(Ids, {"import"}, false);
        Expected.CheckIn({{Ids[0], {std::nullopt, T1}}, {Ids[1], {std::nullopt, B1}}, {Ids[2], {std::nullopt, D1}}});
        P->CheckOut({Ids[0], Ids[1]});
        WriteTestFile(Box.WorkFile("t.txt"), T2);
        WriteTestFile(Box.WorkFile("b.bin"), B2);
        P->DeleteFile(Ids[2]);
        P->CheckIn(Ids, {"change"}, false);
        Expected.CheckIn({{Ids[0], {T1, T2}}, {Ids[1], {B1, B2}}, {Ids[2], {D1, std::nullopt}}});
        P->CheckIn({}, {"nothing"}, false);
        Expected.CheckIn({});
    }

    TProject* Reopen()
    {
        Box.Restart();
        Box.Root->OpenProject("Demo");
        P = Box.Root->Current();
        return P;
    }
};

// The record boundaries of a history file: [0] the header's end, [1 + i] check-in i's end.
std::vector<size_t> RecordEnds(const std::string& history)
{
    TMemoryStream stream(history);
    ReadStr(stream);
    ReadInt(stream);
    const int32_t count = ReadInt(stream);
    std::vector<size_t> ends{stream.Position()};
    for (int32_t i = 0; i < count; ++i) {
        TpjHistory h;
        h.LoadFromStream(stream);
        ends.push_back(stream.Position());
    }
    return ends;
}

// A check file of version 1 for a history file: FNV-1a ranges and no sums.
std::string VersionOneCheckFile(const std::string& history)
{
    const std::vector<size_t> ends = RecordEnds(history);
    std::string text = Item("QuarvelHistoryCheck") + Item("1") + Item("0") + Item(std::to_string(ends.size()));
    size_t begin = 0;
    for (size_t end : ends) {
        text += Item(std::to_string(end - begin)) + Item(Fnv64Hex(std::string_view(history).substr(begin, end - begin)));
        begin = end;
    }
    return text + Item(Fnv64Hex(text));
}

} // namespace

TEST(VersionSums, EveryEntryRecordsItsVersionsAndTheyOutliveRewrites)
{
    TSummedProject s;
    ASSERT_EQ(s.P->HistoryCount(), 3);
    EXPECT_EQ(WrongSums(s.P, s.Expected), "");
    EXPECT_TRUE(s.P->Histories(2)->Sums.empty());

    // Read back from the check file, and kept when the history is written again.
    s.Reopen();
    ASSERT_EQ(s.P->HistoryCount(), 3);
    EXPECT_EQ(WrongSums(s.P, s.Expected), "");
    ASSERT_TRUE(s.P->CheckOut({s.Ids[0]}));
    WriteTestFile(s.Box.WorkFile("t.txt"), "three\n");
    ASSERT_TRUE(s.P->CheckIn({s.Ids[0]}, {"again"}, true));
    s.Expected.CheckIn({{s.Ids[0], {s.T2, "three\n"}}});
    s.Reopen();
    ASSERT_EQ(s.P->HistoryCount(), 4);
    EXPECT_EQ(WrongSums(s.P, s.Expected), "");
    EXPECT_EQ(s.Expected.Verify(s.P), "");
}

TEST(VersionSums, CheckFileLayoutByteForByte)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    auto ids = box.AddWorkFiles(p, {{"x.c", "x\n"}});
    ASSERT_TRUE(p->CheckIn(ids, {"one"}, false));
    ASSERT_TRUE(p->CheckIn({}, {}, false));
    const std::string history = ReadTestFile(p->HistoryPath());
    const std::vector<size_t> ends = RecordEnds(history);
    ASSERT_EQ(ends.size(), 3u);
    auto range = [&](size_t begin, size_t end) {
        return Item(std::to_string(end - begin)) + Item(TXxHash64::HexOf(std::string_view(history).substr(begin, end - begin)));
    };
    std::string expected = Item("QuarvelHistoryCheck") + Item("2") + Item("0") + Item("3") + range(0, ends[0]) +
                           range(ends[0], ends[1]) + range(ends[1], ends[2]) +
                           // check-in 0: one sum, no version before, the added one after
                           Item("1") + Item(std::to_string(ids[0])) + Item("") + Item(TXxHash64::HexOf("x\n")) +
                           // check-in 1: none
                           Item("0");
    expected += Item(TXxHash64::HexOf(expected));
    EXPECT_EQ(ReadTestFile(p->HistoryCheckPath()), expected);
}

TEST(VersionSums, OlderCheckFilesStillRead)
{
    struct Case {
        const char* name;
        bool versionOne; // else no check file at all
    } cases[] = {{"version 1", true}, {"no check file", false}};
    for (const Case& c : cases) {
        TSummedProject s;
        const std::string history = ReadTestFile(s.P->HistoryPath());
        if (c.versionOne)
            WriteTestFile(s.P->HistoryCheckPath(), VersionOneCheckFile(history));
        else
            std::remove(s.P->HistoryCheckPath().c_str());
        s.Reopen();
        ASSERT_EQ(s.P->HistoryCount(), 3) << c.name;
        EXPECT_TRUE(s.P->HistoryReadWhole()) << c.name;
        EXPECT_EQ(s.P->RebuildableFrom(), 0) << c.name;
        for (int32_t h = 0; h < 3; ++h)
            EXPECT_TRUE(s.P->Histories(h)->Sums.empty()) << c.name << " " << h;
        EXPECT_EQ(s.Expected.Verify(s.P), "") << c.name;

        // The next write is version 2: the old check-ins stay without sums, the new has its own.
        ASSERT_TRUE(s.P->CheckOut({s.Ids[1]})) << c.name;
        WriteTestFile(s.Box.WorkFile("b.bin"), std::string("\0\4", 2));
        ASSERT_TRUE(s.P->CheckIn({s.Ids[1]}, {}, false)) << c.name;
        s.Reopen();
        ASSERT_EQ(s.P->HistoryCount(), 4) << c.name;
        EXPECT_TRUE(s.P->Histories(1)->Sums.empty()) << c.name;
        ASSERT_EQ(s.P->Histories(3)->Sums.size(), 1u) << c.name;
        EXPECT_EQ(s.P->Histories(3)->Sums[0].After, TXxHash64::Hash(std::string("\0\4", 2))) << c.name;
    }

    // A version 1 check file is still checked with its own hash: a changed record is caught.
    TSummedProject s;
    std::string history = ReadTestFile(s.P->HistoryPath());
    const std::string check = VersionOneCheckFile(history);
    const size_t lastRecord = RecordEnds(history)[2];
    history[lastRecord - 1] = static_cast<char>(history[lastRecord - 1] ^ 0x01);
    WriteTestFile(s.P->HistoryPath(), history);
    WriteTestFile(s.P->HistoryCheckPath(), check);
    s.Reopen();
    EXPECT_FALSE(s.P->HistoryReadWhole());
    EXPECT_EQ(s.P->RebuildableFrom(), s.P->HistoryCount());
}

TEST(VersionSums, ARebuildThatDisagreesWithItsSumIsRefused)
{
    // Each way of making the history disagree with what was checked in, and the version
    // that then no longer matches (check-in index, file, before).
    struct Case {
        const char* name;
        std::function<void(TSummedProject&)> damage;
        int32_t checkIn;
        size_t file;
        bool before;
    } cases[] = {
        {"stored copy replaced",
         [](TSummedProject& s) {
             platform::WriteFileAtomic(s.P->StoredPath(s.Ids[0]), "one\n2\nthree!\n", 0444);
         },
         1, 0, false},
        {"backup copy replaced",
         [](TSummedProject& s) {
             platform::WriteFileAtomic(s.P->Histories(1)->Record(1).Action.substr(12), std::string("\0\x09", 2), 0444);
         },
         1, 1, true},
        {"deleted file's stored copy replaced",
         [](TSummedProject& s) { platform::WriteFileAtomic(s.P->StoredPath(s.Ids[2]), "other\n", 0444); }, 1, 2, true},
        {"recorded sum changed",
         [](TSummedProject& s) { s.P->Histories(0)->Sums[0].After ^= 1; }, 0, 0, false},
        {"sum of a version there is none of",
         [](TSummedProject& s) {
             s.P->Histories(0)->Sums[0].HasBefore = true;
         },
         0, 0, true},
    };
    for (const Case& c : cases) {
        TSummedProject s;
        c.damage(s);
        bool isText = false;
        const int32_t id = s.Ids[c.file];
        try {
            auto got = s.P->GetVersion(s.P->Histories(c.checkIn), id, c.before, isText);
            ADD_FAILURE() << c.name << ": rebuilt " << (got ? *got : "none") << " without complaint";
        } catch (const ERepositoryError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(std::string("The version ") + (c.before ? "before" : "after") + " of " +
                                s.Box.WorkFile(c.file == 0 ? "t.txt" : c.file == 1 ? "b.bin" : "d.txt") +
                                " at check-in " + std::to_string(3 - c.checkIn) + " of project [Demo]"),
                      std::string::npos)
                << c.name << ": " << text;
            EXPECT_NE(text.find("does not match its recorded checksum"), std::string::npos) << c.name << ": " << text;
        }
    }

    // Undamaged, every version comes back (and none is refused).
    TSummedProject s;
    EXPECT_EQ(s.Expected.Verify(s.P), "");
}
