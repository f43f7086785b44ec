/*
 * Tests reading and writing projects.bin, the catalogue of projects in the program folder.
 * Hand-made fixtures must survive a load and a save byte for byte. The helpers below build
 * catalogues item by item with WriteStr, so each failure rule can be fed exact bytes. FailureRules
 * fixes which damage keeps the projects read so far, which resets the current index, and which
 * marks the catalogue unreadable. The later tests check that an unreadable file is kept aside
 * once, at the next save, and that open and write errors come out as EFileError.
 */
#include "repository/ItemEncoding.h"
#include "repository/RepoTestSupport.h"

#include "platform/EFileError.h"
#include "platform/IoLayer.h"

#include <gtest/gtest.h>

namespace {

// The catalogue of the sandbox after copying a fixture (or any bytes) into it.
void PutCatalogue(TRepoSandbox& box, const std::string& bytes)
{
    // Writes the bytes straight to the catalogue path; LoadCatalogue must then be called to read
    // them.
    WriteTestFile(box.Program() + "projects.bin", bytes);
}

// Every text is written with WriteStr in order, and the buffer's bytes are returned.
std::string Encoded(std::initializer_list<std::pair<bool, std::string>> items)
{
    // (true, text) a string item, (false, text) a number item holding text.
    TMemoryStream stream;
    for (const auto& [isString, text] : items)
        WriteStr(stream, text);
    return stream.Data();
}

const std::string kSig = "{D11C374C-1C83-4EFF-BA08-4076386DB2A8}";

} // namespace

TEST(Catalogue, HandMadeFixtureReadsAndWritesBackByteForByte)
{
    TRepoSandbox box;
    const std::string fixture = ReadTestFile(FixturePath("catalogue-two-projects.bin"));
    PutCatalogue(box, fixture);
    box.Root->LoadCatalogue();
    TProjects& root = *box.Root;
    ASSERT_EQ(root.Count(), 2);
    EXPECT_EQ(root.CurrentIndex, 0);
    EXPECT_FALSE(root.CatalogueUnreadable());

    TProject* demo = root.Projects(0);
    // Times are doubles, written in the catalogue as text items.
    EXPECT_DOUBLE_EQ(demo->LastCheckIn, 45358.5);
    EXPECT_DOUBLE_EQ(demo->CreateTime, 45000.25);
    EXPECT_EQ(demo->Folders, (std::vector<std::string>{"Demo", "\tsrc", "\t\tlib", "\tdoc"}));
    EXPECT_EQ(demo->Id, 0);
    EXPECT_EQ(demo->Name, "Demo");
    EXPECT_EQ(demo->NextFileId, 3);
    EXPECT_EQ(demo->BackupCount, 1);
    ASSERT_EQ(demo->FileCount(), 2);
    TpjFile* main = demo->Files(0);
    EXPECT_EQ(main->Id, 0);
    EXPECT_EQ(main->Size, 120);
    EXPECT_EQ(main->Folder, "Demo\\src\\");
    EXPECT_EQ(main->FileName, "/home/u/demo/main.c");
    // StoredName uses backslashes; StoredPath turns 0\0 into database/0/0 under the program
    // folder.
    EXPECT_EQ(main->StoredName, "0\\0");
    EXPECT_EQ(main->State, fsIn);
    EXPECT_EQ(main->StoredPath(), box.Program() + "database/0/0");
    EXPECT_EQ(demo->Files(1)->FileName, "/home/u/demo/read me.txt");
    EXPECT_EQ(demo->Files(1)->State, fsNew);

    TProject* empty = root.Projects(1);
    EXPECT_DOUBLE_EQ(empty->LastCheckIn, -1.0);
    EXPECT_EQ(empty->FileCount(), 0);
    EXPECT_EQ(empty->NextFileId, 7); // kept without files, so identifiers are not reused

    root.SaveCatalogue();
    // Saving must reproduce the hand-made fixture exactly, so any change to item order or number
    // formatting fails here.
    EXPECT_EQ(ReadTestFile(box.Program() + "projects.bin"), fixture);
}

TEST(Catalogue, CommaDecimalSeparatorsAreRead)
{
    TRepoSandbox box;
    PutCatalogue(box, ReadTestFile(FixturePath("catalogue-comma.bin")));
    box.Root->LoadCatalogue();
    ASSERT_EQ(box.Root->Count(), 2);
    EXPECT_DOUBLE_EQ(box.Root->Projects(0)->LastCheckIn, 45358.5);
    EXPECT_DOUBLE_EQ(box.Root->Projects(1)->CreateTime, 45001.125);
    EXPECT_EQ(box.Root->CurrentIndex, 1);
    // Written back with '.': the other fixture, except for the current index.
    box.Root->CurrentIndex = 0;
    box.Root->SaveCatalogue();
    EXPECT_EQ(ReadTestFile(box.Program() + "projects.bin"),
              ReadTestFile(FixturePath("catalogue-two-projects.bin")));
}

TEST(Catalogue, FirstStartWritesAnEmptyCatalogue)
{
    TRepoSandbox box;
    box.Root->LoadCatalogue();
    EXPECT_EQ(box.Root->Count(), 0);
    EXPECT_EQ(box.Root->CurrentIndex, -1);
    // An empty catalogue is four items: the signature, version 11, project count 0 and current
    // index -1.
    EXPECT_EQ(ReadTestFile(box.Program() + "projects.bin"),
              Encoded({{true, kSig}, {false, "11"}, {false, "0"}, {false, "-1"}}));
}

TEST(Catalogue, EmptyProjectNameIsFourZeroBytes)
{
    TRepoSandbox box;
    box.Root->LoadCatalogue();
    ASSERT_TRUE(box.Root->AddProject(""));
    const std::string bytes = ReadTestFile(box.Program() + "projects.bin");
    // Folder line and name: two empty string items in the record.
    TMemoryStream empty;
    WriteStr(empty, "");
    // The encoding of an empty string must appear in the saved bytes.
    EXPECT_NE(bytes.find(empty.Data()), std::string::npos);
    box.Restart();
    ASSERT_EQ(box.Root->Count(), 1);
    EXPECT_EQ(box.Root->Projects(0)->Name, "");
}

namespace {

// Pieces of a catalogue to build the failure cases from.
std::string ProjectRecord(const std::string& name, const std::string& version = "10",
                          const std::string& id = "0")
{
    TMemoryStream s;
    // A project record: its own signature and record version, then fixed items. The name is
    // written twice, as the folder line and as the name. The id can be any text, so a non-number
    // such as x1 can be fed.
    WriteStr(s, "{B5F26C6D-8E6E-442D-BDD0-E5F4FB36FF27}");
    WriteStr(s, version);
    WriteStr(s, "-1");
    WriteStr(s, "45000.5");
    WriteStr(s, "1");
    WriteStr(s, name);
    WriteStr(s, id);
    WriteStr(s, name);
    WriteStr(s, "0");
    WriteStr(s, "0");
    WriteStr(s, "0");
    return s.Data();
}

std::string Head(const std::string& version, const std::string& count)
{
    // Catalogue head: signature, catalogue version and project count, the count given as text so
    // that counts disagreeing with the records can be built.
    TMemoryStream s;
    WriteStr(s, kSig);
    WriteStr(s, version);
    WriteStr(s, count);
    return s.Data();
}

std::string Num(const std::string& text)
{
    TMemoryStream s;
    WriteStr(s, text);
    return s.Data();
}

} // namespace

TEST(Catalogue, FailureRules)
{
    const std::string a = ProjectRecord("A", "10", "0");
    const std::string b = ProjectRecord("B", "10", "1");
    // A whole catalogue: the head for two projects, both records, and current index 1.
    const std::string whole = Head("11", "2") + a + b + Num("1");
    std::string badNumber = ProjectRecord("B", "10", "x1");
    // Each case gives the projects kept, the current index and whether the file is marked
    // unreadable. A damaged head keeps nothing. A damaged record keeps the records before it, with
    // index -1, and marks the file unreadable. A bad current index (2 with two projects, below -1,
    // not a number, cut or missing) keeps both projects, resets the index to -1 and is not
    // unreadable. A count of 5 over two records keeps them but marks the file unreadable.
    struct Case {
        const char* name;
        std::string bytes;
        int projects;
        int current;
        bool unreadable;
    } cases[] = {
        {"whole", whole, 2, 1, false},
        {"wrong signature", Num("{00000000-0000-0000-0000-000000000000}") + Num("11") + Num("2") + a + b + Num("1"), 0, -1, true},
        {"version 12", Head("12", "2") + a + b + Num("1"), 0, -1, true},
        {"older version 10 is read", Head("10", "2") + a + b + Num("1"), 2, 1, false},
        {"project record version 11", Head("11", "2") + a + ProjectRecord("B", "11", "1") + Num("1"), 1, -1, true},
        {"bad number item", Head("11", "2") + a + badNumber + Num("1"), 1, -1, true},
        {"empty number item", Head("11", "2") + a + ProjectRecord("B", "", "1") + Num("1"), 1, -1, true},
        {"truncated in the second project", whole.substr(0, Head("11", "2").size() + a.size() + 30), 1, -1, true},
        {"truncated in the current index", whole.substr(0, whole.size() - 1), 2, -1, false},
        {"current index missing", Head("11", "2") + a + b, 2, -1, false},
        {"current index = N", Head("11", "2") + a + b + Num("2"), 2, -1, false},
        {"current index below -1", Head("11", "2") + a + b + Num("-2"), 2, -1, false},
        {"current index not a number", Head("11", "2") + a + b + Num("?"), 2, -1, false},
        {"N larger than the records", Head("11", "5") + a + b + Num("1"), 2, -1, true},
        {"empty file", "", 0, -1, true},
    };
    // Each case gets a fresh sandbox, so no catalogue or aside file carries over.
    for (const Case& c : cases) {
        TRepoSandbox box;
        PutCatalogue(box, c.bytes);
        box.Root->LoadCatalogue();
        EXPECT_EQ(box.Root->Count(), c.projects) << c.name;
        EXPECT_EQ(box.Root->CurrentIndex, c.current) << c.name;
        EXPECT_EQ(box.Root->CatalogueUnreadable(), c.unreadable) << c.name;
    }
}

TEST(Catalogue, UnreadableCatalogueIsKeptAsideBeforeTheFirstSave)
{
    TRepoSandbox box;
    // A record version of 11 is refused, as in FailureRules, so only A loads.
    const std::string bytes = Head("11", "2") + ProjectRecord("A") + ProjectRecord("B", "11", "1") + Num("0");
    PutCatalogue(box, bytes);
    box.Root->LoadCatalogue();
    ASSERT_EQ(box.Root->Count(), 1); // the projects read stay loaded
    // Loading alone changes nothing on disk.
    EXPECT_EQ(ReadTestFile(box.Program() + "projects.bin"), bytes);
    EXPECT_TRUE(NamesContaining(box.Program(), "unreadable").empty());

    // The first save after an unreadable load keeps the old bytes in a projects.bin.unreadable-
    // file before writing; Restart then sees A and C.
    ASSERT_TRUE(box.Root->AddProject("C"));
    auto aside = NamesContaining(box.Program(), "projects.bin.unreadable-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadTestFile(box.Program() + aside[0]), bytes);
    box.Restart();
    EXPECT_EQ(box.Root->Count(), 2);

    // Kept only once: later saves replace the file as usual.
    box.Root->SaveCatalogue();
    EXPECT_EQ(NamesContaining(box.Program(), "projects.bin.unreadable-").size(), 1u);
}

TEST(Catalogue, AsideNamesAreNeverReused)
{
    TRepoSandbox box;
    for (int round = 0; round < 3; ++round) {
        // Different garbage each round: each load marks it unreadable and each save keeps it aside
        // under a new name, which gives three files.
        PutCatalogue(box, "garbage " + std::to_string(round));
        box.Root->LoadCatalogue();
        box.Root->SaveCatalogue();
    }
    auto aside = NamesContaining(box.Program(), "projects.bin.unreadable-");
    EXPECT_EQ(aside.size(), 3u);
}

TEST(Catalogue, UnreadableFileRaisesTheOpenError)
{
    TRepoSandbox box;
    // A folder at the catalogue path cannot be opened as a file; the error is thrown instead of
    // being taken as an empty catalogue.
    ASSERT_TRUE(platform::CreateFolder(box.Program() + "projects.bin")); // a folder, not a file
    EXPECT_THROW(box.Root->LoadCatalogue(), platform::EFileError);
}

TEST(Catalogue, AFailedWriteRaisesTheCreateErrorAndKeepsTheOldFile)
{
    TRepoSandbox box;
    box.Root->LoadCatalogue();
    ASSERT_TRUE(box.Root->AddProject("A"));
    const std::string before = ReadTestFile(box.Program() + "projects.bin");
    {
        // The hook fails the first write to a path containing projects.bin with ENOSPC, until the
        // guard leaves scope.
        platform::io::TIoHookGuard hook(
            platform::io::FailNth(platform::io::TIoKind::Write, 1, ENOSPC, "projects.bin"));
        try {
            box.Root->AddProject("B");
            ADD_FAILURE() << "no error";
        } catch (const platform::EFileError& e) {
            // The error names the catalogue path and carries the system message for ENOSPC.
            EXPECT_EQ(e.Path(), box.Program() + "projects.bin");
            EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos);
        }
    }
    EXPECT_EQ(box.Root->Count(), 2); // the model keeps the change
    // The file on disk still holds only A, although the model holds B.
    EXPECT_EQ(ReadTestFile(box.Program() + "projects.bin"), before);
}
