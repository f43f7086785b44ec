/*
 * Tests how a project's history file is read, written back and used to rebuild versions. A
 * hand-made fixture must round-trip byte for byte. Damaged bytes stop loading at the first bad
 * record and mark the history as not whole. GetVersion rebuilds older content by walking back from
 * the stored copy through change reports or numbered backups. Each record's Action starts with a
 * six-character kind ("Add   ", "Change" or "Delete"). For a change, that kind is followed either
 * by a report or by "Backup" plus a path ending in ",number". Tests that call Restart reopen the
 * project "Demo" to show what lasts on disk.
 */
#include "repository/ERepositoryError.h"
#include "repository/ItemEncoding.h"
#include "repository/RepoTestSupport.h"

#include "platform/EFileError.h"

#include <gtest/gtest.h>

TEST(History, HandMadeFixtureReadsAndWritesBackByteForByte)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    ASSERT_TRUE(p);
    const std::string fixture = ReadTestFile(FixturePath("history-three-checkins.bin"));
    WriteTestFile(p->HistoryPath(), fixture);
    // The file is written under the project's history path and then loaded explicitly, so nothing
    // from the new project's own history is mixed in.
    p->LoadHistory();
    ASSERT_EQ(p->HistoryCount(), 3);
    EXPECT_TRUE(p->HistoryReadWhole());
    TpjHistory* first = p->Histories(0);
    EXPECT_DOUBLE_EQ(first->Date, 45358.5);
    EXPECT_EQ(first->Remark, (std::vector<std::string>{"First import", ""}));
    ASSERT_EQ(first->Count(), 2);
    EXPECT_EQ(first->Record(0).FileId, 0);
    EXPECT_EQ(first->Record(0).FileName, "/home/u/demo/main.c");
    EXPECT_EQ(first->Record(0).Action, "Add   ");
    TpjHistory* second = p->Histories(1);
    EXPECT_TRUE(second->Remark.empty());
    ASSERT_EQ(second->Count(), 3);
    // Report lines end in CR LF, one line per entry.
    EXPECT_EQ(second->Record(0).Action, "ChangeMdf,1,int x;\r\nDel,3,}\r\n");
    // A backup entry is the word Backup, a full path and a comma with the backup number, all
    // straight after the six-character kind.
    EXPECT_EQ(second->Record(1).Action, "ChangeBackup/opt/q/database/0/1,0");
    EXPECT_EQ(second->Record(2).Action, "Delete");
    EXPECT_EQ(p->Histories(2)->Count(), 0); // a check-in without entries stays
    // Saving must produce the same bytes that were loaded, so every field, including the empty
    // second remark line and the check-in with no entries, must be written back in its original
    // order and form.
    p->SaveHistory();
    EXPECT_EQ(ReadTestFile(p->HistoryPath()), fixture);
}

namespace {

// Encodes one string in the same item encoding the loader reads, so the failure cases can be built
// field by field.
std::string Item(const std::string& text)
{
    TMemoryStream s;
    WriteStr(s, text);
    return s.Data();
}

// One complete record of nine items. It starts with an identifier string, then the record version
// and date, and ends with a path and an Add action. Changing the version or the date argument is
// enough to make this one record fail.
std::string Record(const std::string& version, const std::string& date)
{
    return Item("{41200E7D-784D-4024-BFCD-F55ADF76B3B8}") + Item(version) + Item(date) +
           Item("1") + Item("comment") + Item("1") + Item("0") + Item("/w/a.c") + Item("Add   ");
}

// The file header is three items: signature, format version and the number of records that follow.
std::string Head(const std::string& sig, const std::string& version, const std::string& count)
{
    return Item(sig) + Item(version) + Item(count);
}

// The header signature the loader accepts. The "wrong signature" case puts a record's identifier
// string in its place.
const std::string kHis = "{382B4703-964C-4E47-9AA8-AA50AA9C1621}";

} // namespace

TEST(History, FailureRules)
{
    // r1 and r2 differ only in date, so a failure is always caused by the field a case changes.
    const std::string r1 = Record("10", "45000.5"), r2 = Record("10", "45001.5");
    struct Case {
        const char* name;
        std::optional<std::string> bytes;
        int loaded;
        bool whole;
    } cases[] = {
        {"no file", std::nullopt, 0, true},
        {"two records", Head(kHis, "10", "2") + r1 + r2, 2, true},
        {"wrong signature", Head("{41200E7D-784D-4024-BFCD-F55ADF76B3B8}", "10", "2") + r1 + r2, 0, false},
        {"version 11", Head(kHis, "11", "2") + r1 + r2, 0, false},
        {"record version 11", Head(kHis, "10", "2") + r1 + Record("11", "45001.5"), 1, false},
        {"bad date", Head(kHis, "10", "2") + r1 + Record("10", "yesterday"), 1, false},
        {"truncated record", Head(kHis, "10", "2") + r1 + r2.substr(0, r2.size() - 2), 1, false},
        {"fewer records than counted", Head(kHis, "10", "3") + r1 + r2, 2, false},
        {"empty file", std::string(), 0, false},
    };
    for (const Case& c : cases) {
        // A fresh sandbox for each case, so a file written for one case never reaches the next.
        TRepoSandbox box;
        TProject* p = box.OpenNewProject();
        ASSERT_TRUE(p);
        // For "no file" nothing is written. That case loads as an empty, whole history, while a
        // zero-byte file counts as damaged.
        if (c.bytes)
            WriteTestFile(p->HistoryPath(), *c.bytes);
        p->LoadHistory();
        // loaded counts the records read before the first failure. For "truncated record", r1
        // loads and r2 is missing two bytes, so loaded is 1, whole is false and RebuildableFrom is
        // 1.
        EXPECT_EQ(p->HistoryCount(), c.loaded) << c.name;
        EXPECT_EQ(p->HistoryReadWhole(), c.whole) << c.name;
        // What was read of a history that is not whole cannot be rebuilt from.
        EXPECT_EQ(p->RebuildableFrom(), c.whole ? 0 : c.loaded) << c.name;
    }
}

TEST(History, GetVersionWalksBackFromTheStoredCopy)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    ASSERT_TRUE(p);
    // A text file without a final line end, changed three times.
    const std::vector<std::string> versions = {"one\ntwo\nthree", "one\n2\nthree\nfour",
                                               "zero\none\n2\nthree\nfour", "zero\none\nthree"};
    auto ids = box.AddWorkFiles(p, {{"a.txt", versions[0]}});
    ASSERT_TRUE(p->CheckIn(ids, {"import"}, false));
    for (size_t v = 1; v < versions.size(); ++v) {
        ASSERT_TRUE(p->CheckOut(ids));
        WriteTestFile(box.WorkFile("a.txt"), versions[v]);
        ASSERT_TRUE(p->CheckIn(ids, {"change " + std::to_string(v)}, false));
    }
    ASSERT_EQ(p->HistoryCount(), 4);
    bool isText = false;
    // Asking for the before-side of the Add check-in gives nullopt, because the file had no
    // earlier version.
    EXPECT_EQ(p->GetVersion(p->Histories(0), ids[0], true, isText), std::nullopt); // Add
    for (int h = 0; h < 4; ++h) {
        isText = false;
        // With before false, check-in h gives versions[h]. With before true, it gives
        // versions[h-1]. Both must match exactly even though no version ends with a line end.
        EXPECT_EQ(p->GetVersion(p->Histories(h), ids[0], false, isText), versions[static_cast<size_t>(h)]) << h;
        EXPECT_TRUE(isText);
        if (h > 0) {
            EXPECT_EQ(p->GetVersion(p->Histories(h), ids[0], true, isText),
                      versions[static_cast<size_t>(h) - 1])
                << h;
        }
    }
    EXPECT_EQ(p->Histories(1)->Record(0).Action.substr(0, 6), "Change");
    // Text changes without a final line end are still stored as reports, not as backups.
    EXPECT_NE(p->Histories(1)->Record(0).Action.substr(6, 6), "Backup");

    // Progress ends with (HistoryCount, HistoryCount).
    std::vector<std::pair<int, int>> progress;
    // OnProgress receives (position reached, history count) while GetVersion walks back from the
    // newest check-in.
    p->OnProgress = [&](int32_t a, int32_t b) { progress.emplace_back(a, b); };
    p->GetVersion(p->Histories(1), ids[0], true, isText);
    ASSERT_FALSE(progress.empty());
    // Asking for check-in 1 of 4, the first report is (1, 4).
    EXPECT_EQ(progress.front(), std::make_pair(1, 4));
    EXPECT_EQ(progress.back(), std::make_pair(4, 4));
}

TEST(History, LineEndsOfEveryKindRebuildByteForByte)
{
    struct Case {
        const char* name;
        std::string before, after;
        bool report; // stored as a report (else as a backup)
    } cases[] = {
        {"CR LF", "a\r\nb\r\nc\r\n", "a\r\nx\r\nc\r\n", true},
        {"LF", "a\nb\nc\n", "a\nc\n", true},
        {"no final line end", "a\nb", "a\nb\nc", true},
        {"final line end added", "a\nb", "a\nb\n", false},
        {"empty lines", "\n\n", "\n\n\n", true},
        {"CR LF turned LF", "a\r\nb\r\n", "a\nb\n", false},
        {"emptied, LF without final end", "a\nb", "", true},
        {"emptied, CR LF", "a\r\nb\r\n", "", false},
        {"formerly empty", "", "x\ny\n", true},
        {"turned binary", "a\nb\n", std::string("a\0b\n", 4), false},
        {"lone LF added to CR LF", "a\r\nb\r\n", "a\r\nb\nc\r\n", false},
        {"binary turned text", std::string("\x01\x02", 2), "text\n", false},
    };
    for (const Case& c : cases) {
        TRepoSandbox box;
        TProject* p = box.OpenNewProject();
        ASSERT_TRUE(p);
        auto ids = box.AddWorkFiles(p, {{"f", c.before}});
        ASSERT_TRUE(p->CheckIn(ids, {}, false));
        ASSERT_TRUE(p->CheckOut(ids));
        WriteTestFile(box.WorkFile("f"), c.after);
        ASSERT_TRUE(p->CheckIn(ids, {}, false));
        const std::string action = p->Histories(1)->Record(0).Action;
        // The six characters after the kind are "Backup" only for a backup. The report column says
        // which form the code picks for each case, and both forms must rebuild the same bytes.
        EXPECT_EQ(action.compare(6, 6, "Backup") != 0, c.report) << c.name << ": " << action;
        bool isText = false;
        // The before-side and after-side of the single change must both come back byte for byte,
        // line ends and missing final line end included.
        EXPECT_EQ(p->GetVersion(p->Histories(1), ids[0], true, isText), c.before) << c.name;
        EXPECT_EQ(p->GetVersion(p->Histories(1), ids[0], false, isText), c.after) << c.name;
    }
}

TEST(History, EmptySidesGiveFullReports)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    auto ids = box.AddWorkFiles(p, {{"f", "a\nb"}, {"g", ""}});
    ASSERT_TRUE(p->CheckIn(ids, {}, false));
    ASSERT_TRUE(p->CheckOut(ids));
    WriteTestFile(box.WorkFile("f"), "");
    WriteTestFile(box.WorkFile("g"), "x\ny\n");
    ASSERT_TRUE(p->CheckIn(ids, {}, false));
    // Emptying "a\nb" gives one Del line per old line, numbered from 0. Each ends in CR LF
    // although the file used LF and had no final line end.
    EXPECT_EQ(p->Histories(1)->Record(0).Action, "ChangeDel,0,a\r\nDel,1,b\r\n");
    EXPECT_EQ(p->Histories(1)->Record(1).Action, "ChangeAdd,0,x\r\nAdd,1,y\r\n");
}

TEST(History, BinaryChangesMakeNumberedBackupsNamedByFullPath)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    const std::string b0("\x01\x02\x03", 3), b1("\x01\x02\x04", 3), b2("\x05", 1);
    const std::string c0("\x00x", 2), c1("\x00y", 2);
    auto ids = box.AddWorkFiles(p, {{"logo.bmp", b0}, {"icon.ico", c0}});
    ASSERT_TRUE(p->CheckIn(ids, {}, false));
    ASSERT_TRUE(p->CheckOut(ids));
    WriteTestFile(box.WorkFile("logo.bmp"), b1);
    WriteTestFile(box.WorkFile("icon.ico"), c1);
    // Identifier-list order decides the numbers.
    ASSERT_TRUE(p->CheckIn({ids[1], ids[0]}, {}, false));
    EXPECT_EQ(p->BackupCount, 2);
    // The backup name is the project folder, the file id and ",number". The number comes from the
    // project-wide BackupCount, not from a per-file counter.
    EXPECT_EQ(p->Histories(1)->Record(0).Action,
              "ChangeBackup" + p->ProjectFolder() + std::to_string(ids[1]) + ",0");
    EXPECT_EQ(p->Histories(1)->Record(1).Action,
              "ChangeBackup" + p->ProjectFolder() + std::to_string(ids[0]) + ",1");
    // A backup holds the content before the change, here b0.
    EXPECT_EQ(ReadTestFile(p->ProjectFolder() + std::to_string(ids[0]) + ",1"), b0);
    ASSERT_TRUE(p->CheckOut({ids[0]}));
    WriteTestFile(box.WorkFile("logo.bmp"), b2);
    ASSERT_TRUE(p->CheckIn({ids[0]}, {}, false));
    // One more binary change uses number 2 and raises BackupCount to 3.
    EXPECT_EQ(p->BackupCount, 3);
    bool isText = true;
    EXPECT_EQ(p->GetVersion(p->Histories(1), ids[0], true, isText), b0);
    // Rebuilding from a backup reports binary content through isText.
    EXPECT_FALSE(isText);
    EXPECT_EQ(p->GetVersion(p->Histories(1), ids[0], false, isText), b1);
    EXPECT_EQ(p->GetVersion(p->Histories(2), ids[0], false, isText), b2);
}

TEST(History, ABackupNameInUseIsNeverOverwritten)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    auto ids = box.AddWorkFiles(p, {{"bin", std::string("\x01", 1)}});
    ASSERT_TRUE(p->CheckIn(ids, {}, false));
    const std::string stray = p->ProjectFolder() + std::to_string(ids[0]) + ",0";
    // A file already sits where backup 0 of this id would go.
    WriteTestFile(stray, "somebody's file");
    ASSERT_TRUE(p->CheckOut(ids));
    WriteTestFile(box.WorkFile("bin"), std::string("\x02", 1));
    ASSERT_TRUE(p->CheckIn(ids, {}, false));
    EXPECT_EQ(ReadTestFile(stray), "somebody's file");
    // The change skips number 0 and takes number 1. Number 0 is still counted, so BackupCount ends
    // at 2.
    EXPECT_EQ(p->Histories(1)->Record(0).Action,
              "ChangeBackup" + p->ProjectFolder() + std::to_string(ids[0]) + ",1");
    EXPECT_EQ(p->BackupCount, 2);
    bool isText;
    EXPECT_EQ(p->GetVersion(p->Histories(1), ids[0], true, isText), std::string("\x01", 1));
}

TEST(History, BackupsAreFoundAfterTheProgramFolderMoved)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    auto ids = box.AddWorkFiles(p, {{"bin", std::string("\x01", 1)}});
    ASSERT_TRUE(p->CheckIn(ids, {}, false));
    ASSERT_TRUE(p->CheckOut(ids));
    WriteTestFile(box.WorkFile("bin"), std::string("\x02", 1));
    ASSERT_TRUE(p->CheckIn(ids, {}, false));
    // The old TProjects is released before its folder is renamed.
    box.Root.reset();
    const std::string moved = box.Tmp / "moved";
    ASSERT_EQ(std::rename(box.Program().c_str(), moved.c_str()), 0);
    // The catalogue is loaded from the new location. The recorded backup path still names the old
    // one, yet the version before the change must come back.
    TProjects root(moved, &box.Prompter);
    root.LoadCatalogue();
    ASSERT_TRUE(root.OpenProject("Demo"));
    bool isText;
    EXPECT_EQ(root.Current()->GetVersion(root.Current()->Histories(1), ids[0], true, isText),
              std::string("\x01", 1));
}

TEST(History, DeletedFileVersions)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    auto ids = box.AddWorkFiles(p, {{"gone.c", "last\n"}});
    ASSERT_TRUE(p->CheckIn(ids, {}, false));
    ASSERT_TRUE(p->DeleteFile(ids[0]));
    ASSERT_TRUE(p->CheckIn(ids, {}, false));
    EXPECT_EQ(p->FindFile(ids[0]), nullptr);
    EXPECT_EQ(p->Histories(1)->Record(0).Action, "Delete");
    // After a delete the work file is left writable.
    EXPECT_FALSE(platform::IsReadOnly(box.WorkFile("gone.c"))); // the user may delete it
    bool isText = false;
    // The after-side of a Delete check-in is nullopt, but its before-side and the earlier check-in
    // still give the last content.
    EXPECT_EQ(p->GetVersion(p->Histories(1), ids[0], false, isText), std::nullopt);
    EXPECT_EQ(p->GetVersion(p->Histories(1), ids[0], true, isText), "last\n");
    EXPECT_EQ(p->GetVersion(p->Histories(0), ids[0], false, isText), "last\n");
}

// One walk per file gives what GetVersion gives one version at a time, also where the chain
// breaks: a lost backup fails the version before its check-in and every older one, and the
// versions newer than the break still rebuild.
TEST(History, AWalkBreaksWhereTheChainBreaks)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    const std::vector<std::string> bins = {std::string("\x01", 1), std::string("\x02", 1), std::string("\x03", 1),
                                           std::string("\x04", 1)};
    auto ids = box.AddWorkFiles(p, {{"bin", bins[0]}});
    ASSERT_TRUE(p->CheckIn(ids, {}, false));
    for (size_t i = 1; i < bins.size(); ++i) {
        ASSERT_TRUE(p->CheckOut(ids));
        WriteTestFile(box.WorkFile("bin"), bins[i]);
        ASSERT_TRUE(p->CheckIn(ids, {}, false));
    }
    // Check-in 2 (of 0..3) changed bins[1] into bins[2]: its backup holds bins[1].
    const std::string backup = p->Histories(2)->Record(0).Action.substr(12);
    ASSERT_EQ(ReadTestFile(backup), bins[1]);
    // The backup is made writable before removing it.
    platform::SetReadOnly(backup, false);
    ASSERT_EQ(std::remove(backup.c_str()), 0);

    std::vector<std::string> walked;
    // WalkVersions goes from the newest check-in to the oldest and reports, for each check-in, the
    // after-side and then the before-side. The callback returns true to go on.
    p->WalkVersions(ids[0], true, [&](const TProject::TWalkedVersion& v) {
        walked.push_back(std::to_string(v.History) + (v.Before ? " before " : " after ") +
                         (v.Error ? "error" : v.Content ? *v.Content : "none"));
        return true;
    });
    // Check-in 3's backup still gives bins[2] for "3 before". "2 before" needs the removed backup,
    // and every side older than that fails too.
    const std::vector<std::string> expected = {
        "3 after " + bins[3], "3 before " + bins[2], "2 after " + bins[2], "2 before error",
        "1 after error",      "1 before error",      "0 after error",      "0 before error"};
    EXPECT_EQ(walked, expected);
    for (int h = 0; h < 4; ++h) {
        for (bool before : {false, true}) {
            bool isText = true;
            // Same break as the walk: check-ins 0 and 1 fail on both sides, and check-in 2 fails
            // only on its before-side.
            const bool broken = h < 2 || (h == 2 && before);
            if (broken)
                EXPECT_THROW(p->GetVersion(p->Histories(h), ids[0], before, isText), platform::EFileError) << h;
            else
                EXPECT_EQ(p->GetVersion(p->Histories(h), ids[0], before, isText), bins[before ? h - 1 : h]) << h;
        }
    }
}

TEST(History, AMissingStoredCopyRaisesTheOpenError)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    auto ids = box.AddWorkFiles(p, {{"a", "x\n"}});
    ASSERT_TRUE(p->CheckIn(ids, {}, false));
    platform::SetReadOnly(p->StoredPath(ids[0]), false);
    // Only the stored copy is removed. The history still lists the file.
    std::remove(p->StoredPath(ids[0]).c_str());
    bool isText;
    // A missing stored copy raises the file error, not ERepositoryError.
    EXPECT_THROW(p->GetVersion(p->Histories(0), ids[0], false, isText), platform::EFileError);
}

TEST(History, UnreadableHistoryIsKeptAsideBeforeACheckInRewritesIt)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    auto ids = box.AddWorkFiles(p, {{"a", "1\n"}});
    ASSERT_TRUE(p->CheckIn(ids, {}, false));
    ASSERT_TRUE(p->CheckOut(ids));
    WriteTestFile(box.WorkFile("a"), "2\n");
    ASSERT_TRUE(p->CheckIn(ids, {}, false));
    std::string damaged = ReadTestFile(p->HistoryPath());
    // Cutting 3 bytes damages the second record and leaves the first loadable.
    damaged.resize(damaged.size() - 3);
    WriteTestFile(p->HistoryPath(), damaged);

    box.Restart();
    ASSERT_TRUE(box.Root->OpenProject("Demo"));
    p = box.Root->Current();
    EXPECT_EQ(p->HistoryCount(), 1);
    EXPECT_FALSE(p->HistoryReadWhole());
    bool isText;
    // The second check-in is lost, so the first can no longer be rebuilt from the stored copy.
    EXPECT_THROW(p->GetVersion(p->Histories(0), ids[0], false, isText), ERepositoryError);

    ASSERT_TRUE(p->CheckOut(ids));
    WriteTestFile(box.WorkFile("a"), "3\n");
    ASSERT_TRUE(p->CheckIn(ids, {}, false));
    // Before the check-in rewrites History.bin, the damaged file is kept under a name with the
    // .unreadable- suffix.
    auto aside = NamesContaining(p->ProjectFolder(), "History.bin.unreadable-");
    ASSERT_EQ(aside.size(), 1u);
    // The kept copy holds exactly the damaged bytes.
    EXPECT_EQ(ReadTestFile(p->ProjectFolder() + aside[0]), damaged);
    // The new check-in rebuilds; the older one stays refused after a restart too.
    box.Restart();
    ASSERT_TRUE(box.Root->OpenProject("Demo"));
    p = box.Root->Current();
    ASSERT_EQ(p->HistoryCount(), 2);
    EXPECT_EQ(p->GetVersion(p->Histories(1), ids[0], true, isText), "2\n");
    EXPECT_EQ(p->GetVersion(p->Histories(1), ids[0], false, isText), "3\n");
    // The refusal lasts after a restart, so the point from which versions can be rebuilt is kept
    // on disk along with the history.
    EXPECT_THROW(p->GetVersion(p->Histories(0), ids[0], false, isText), ERepositoryError);
}

TEST(History, CheckInsWithoutCommentOrEntriesAreKept)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    // A check-in with no files and no comment still adds a history entry.
    ASSERT_TRUE(p->CheckIn({}, {}, false));
    ASSERT_EQ(p->HistoryCount(), 1);
    box.Restart();
    ASSERT_TRUE(box.Root->OpenProject("Demo"));
    // That entry survives a restart, still with no records and no remark.
    ASSERT_EQ(box.Root->Current()->HistoryCount(), 1);
    EXPECT_EQ(box.Root->Current()->Histories(0)->Count(), 0);
    EXPECT_TRUE(box.Root->Current()->Histories(0)->Remark.empty());
}
