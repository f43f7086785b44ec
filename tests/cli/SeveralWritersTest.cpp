// Several front ends on one repository: the desktop program's model (loaded once, as the
// window loads it, and then used for its own commands) beside quarvel-cli processes, and two
// quarvel-cli processes at the same time. Whatever the order of their writes, no check-in,
// file or folder of one may be lost by the other, and every version rebuilds to the bytes
// that were checked in.
#include "cli/CliRunner.h"
#include "repository/RepoTestSupport.h"
#include "repository/TFolderTreeText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <random>

namespace fs = std::filesystem;

namespace {

using TVersions = TExpectedVersions::TVersions;

// What the test knows to be true of one working file.
struct TFileTruth {
    // None means the file is not in the catalogue, and it is also the state a map lookup creates.
    // New means added but not yet checked in, Out checked out, In checked in, and Delete removed
    // and waiting for a check-in. They map one to one onto fsNew, fsOut, fsIn and fsDelete in the
    // final check.
    enum class TState { None, New, Out, In, Delete } State = TState::None;
    std::string Working; // the bytes in the working file
    std::string Stored;  // the bytes of the last check-in (or of the add)
};

// The repository as it must be: files by path, and each check-in's entries by comment.
struct TTruth {
    // Keyed by the full path of the working file.
    std::map<std::string, TFileTruth> Files;
    // Check-in comments are unique, since each holds a writer's prefix and a counter. Each maps to
    // the before and after bytes of every file in that check-in, with nullopt where the file did
    // not exist.
    std::map<std::string, std::map<std::string, TVersions>> CheckIns;
    std::vector<std::string> Folders;
};

// One front end: either the in-process model or quarvel-cli processes.
class TWriter {
public:
    virtual ~TWriter() = default;
    // Starts the operation; Finish returns whether it succeeded (and why not).
    virtual void Start(const std::vector<std::string>& cliArgs, const std::function<bool()>& modelOp,
                       const std::string& input = "") = 0;
    virtual bool Finish(std::string& why) = 0;
    virtual bool IsModel() const = 0;
};

class TCliWriter : public TWriter {
public:
    TCliWriter(const std::string& home, const std::string& work, const std::string& scratch)
        : FRunner(home, work, scratch)
    {
    }
    void Start(const std::vector<std::string>& cliArgs, const std::function<bool()>&, const std::string& input) override
    {
        FRunner.Start(cliArgs, input);
    }
    bool Finish(std::string& why) override
    {
        // Success means exit code 0, and the process's standard error becomes the reason.
        TCliResult r = FRunner.Wait();
        why = r.Err;
        return r.Code == 0;
    }
    bool IsModel() const override { return false; }

private:
    TCliRunner FRunner;
};

class TModelWriter : public TWriter {
public:
    explicit TModelWriter(const TScriptedPrompter& prompter) : FPrompter(prompter) {}
    void Start(const std::vector<std::string>& cliArgs, const std::function<bool()>& modelOp, const std::string&) override
    {
        FWhat.clear();
        for (const auto& a : cliArgs)
            FWhat += " " + a;
        FResult = modelOp();
    }
    bool Finish(std::string& why) override
    {
        // The reason is built on every call, and every message the model showed is appended to it.
        why = "the model's" + FWhat + " failed";
        for (const auto& entry : FPrompter.Log())
            why += "; it was told: " + entry.Text;
        return FResult;
    }
    bool IsModel() const override { return true; }

private:
    const TScriptedPrompter& FPrompter;
    std::string FWhat;
    bool FResult = false;
};

// One draw in ten gives a binary blob holding a NUL byte, one gives CRLF text, one gives text
// whose last line end is dropped, and the rest give LF text of 0 to 40 lines. Lines come from a
// small set (seven words, five endings), so successive versions share many lines.
std::string RandomContent(std::mt19937& rng)
{
    std::uniform_int_distribution<int> kind(0, 9), lines(0, 40), word(0, 99);
    const int k = kind(rng);
    if (k == 0)
        return std::string("BIN\0", 4) + std::to_string(word(rng)); // binary
    const char* end = k == 1 ? "\r\n" : "\n";
    std::string text;
    const int n = lines(rng);
    for (int i = 0; i < n; ++i)
        text += "line " + std::to_string(word(rng) % 7) + " of " + std::to_string(i % 5) + end;
    if (k == 2 && !text.empty())
        text.pop_back(); // no final line end
    return text;
}

class SeveralWriters : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each runner gets its own scratch folder (s1, s2, s3) for its redirected streams, so
        // processes running at once never overwrite each other's. Setup, on s3, creates the
        // project.
        Home = Box.Program();
        Work = Box.Work();
        fs::create_directories(Box.Tmp / "s1");
        fs::create_directories(Box.Tmp / "s2");
        fs::create_directories(Box.Tmp / "s3");
        Setup = std::make_unique<TCliRunner>(Home, Work, Box.Tmp / "s3");
        ASSERT_EQ(Setup->Run({"new", "Demo"}).Code, 0);
    }

    // The desktop program's model, loaded the way the window loads it.
    TProjects& Model()
    {
        // Built on first use, so a test can load it after processes have changed the repository,
        // as a window opened later would. Later calls return the same object.
        if (!FModel) {
            FModel = std::make_unique<TProjects>(Home, &ModelPrompter);
            FModel->LoadCatalogue();
            EXPECT_TRUE(FModel->OpenProject("Demo"));
        }
        return *FModel;
    }

    // The path must be in the model's catalogue, because the lookup's result is used without a
    // check.
    int32_t IdOf(const std::string& path) { return Model().Current()->FindFileByPath(path)->Id; }

    // Starts a random operation of one writer on its own files (prefix); `apply` then
    // records its effect in the truth once it succeeded.
    std::function<void()> StartRandomStep(TWriter& writer, const std::string& prefix, std::mt19937& rng)
    {
        std::uniform_int_distribution<int> pct(0, 99);
        std::vector<std::string> mine;
        for (int i = 0; i < 5; ++i)
            mine.push_back(Work + prefix + std::to_string(i) + ".c");
        std::vector<std::string> pending; // New, Out or Delete: what a check-in takes
        for (const auto& path : mine) {
            auto s = Truth.Files[path].State;
            if (s == TFileTruth::TState::New || s == TFileTruth::TState::Out || s == TFileTruth::TState::Delete)
                pending.push_back(path);
        }
        // roll picks the kind of step: under 6 a new folder, under 30 a check-in if any file is
        // pending, and otherwise a step that depends on the file's state. The file itself comes
        // from a second draw, taken modulo 5.
        const int roll = pct(rng);
        const std::string path = mine[static_cast<size_t>(pct(rng)) % mine.size()];
        // operator[] creates a None entry for a path never touched, and the final check then
        // expects that path to be absent from the catalogue.
        TFileTruth& file = Truth.Files[path];
        using S = TFileTruth::TState;

        if (roll < 6) { // a new virtual folder
            const std::string name = prefix + "f" + std::to_string(++FolderCount);
            // The model operation captures this and locals by reference. That holds because the
            // model writer calls it inside Start, before this function returns, and the process
            // writer never calls it.
            writer.Start({"mkdir", name}, [&, name] { return Model().Current()->AddFolder("Demo\\", name); });
            return [this, name] { Truth.Folders.push_back(name); };
        }
        // Each pending file is taken with a chance of 70 in 100, and the first one always, so at
        // least one is chosen: with p0 and p3 pending, p0 always goes in.
        if (roll < 30 && !pending.empty()) { // check in some of the pending files
            std::vector<std::string> chosen;
            for (const auto& p : pending)
                if (pct(rng) < 70 || chosen.empty())
                    chosen.push_back(p);
            const std::string comment = prefix + "-" + std::to_string(++CheckInCount);
            std::vector<std::string> args = {"checkin", "-m", comment};
            args.insert(args.end(), chosen.begin(), chosen.end());
            writer.Start(args, [&, chosen, comment] {
                std::vector<int32_t> ids;
                for (const auto& p : chosen)
                    ids.push_back(IdOf(p));
                return Model().Current()->CheckIn(ids, {comment}, false);
            });
            // A new file records no before, and a deleted one records no after and leaves the
            // catalogue. A checked-out file gets an entry only if its bytes changed, yet becomes
            // In either way, so a check-in's expected entries can be fewer than the files chosen.
            return [this, chosen, comment] {
                auto& entries = Truth.CheckIns[comment];
                for (const auto& p : chosen) {
                    TFileTruth& f = Truth.Files[p];
                    if (f.State == S::New) {
                        entries[p] = {std::nullopt, f.Working};
                    } else if (f.State == S::Out && f.Working != f.Stored) {
                        entries[p] = {f.Stored, f.Working};
                    } else if (f.State == S::Delete) {
                        entries[p] = {f.Stored, std::nullopt};
                        f.State = S::None;
                        continue;
                    }
                    f.Stored = f.Working;
                    f.State = S::In;
                }
            };
        }
        switch (file.State) {
        case S::None: {
            const std::string content = RandomContent(rng);
            WriteTestFile(path, content);
            writer.Start({"add", path}, [&, path] { return Model().Current()->AddFiles({path}, "Demo\\") == 1; });
            return [this, path, content] {
                Truth.Files[path] = {S::New, content, content};
            };
        }
        case S::In:
            // roll is at least 6 here; below 45 the file is removed, otherwise it is checked out.
            if (roll < 45) {
                writer.Start({"remove", path}, [&, path] { return Model().Current()->DeleteFile(IdOf(path)); });
                return [this, path] { Truth.Files[path].State = S::Delete; };
            }
            writer.Start({"checkout", path}, [&, path] { return Model().Current()->CheckOut({IdOf(path)}); });
            return [this, path] { Truth.Files[path].State = S::Out; };
        case S::Out:
            // Undo puts the stored bytes back, and the model's side counts the step done only if
            // the file is In afterwards.
            if (roll < 45) {
                writer.Start({"--yes", "undo", path}, [&, path] {
                    Model().Current()->UndoCheckOut({IdOf(path)});
                    return Model().Current()->FindFileByPath(path)->State == fsIn;
                });
                return [this, path] {
                    TFileTruth& f = Truth.Files[path];
                    f.Working = f.Stored;
                    f.State = S::In;
                };
            }
            [[fallthrough]];
        case S::New: {
            // An edit: no process, the working file is written as an editor would.
            file.Working = RandomContent(rng);
            WriteTestFile(path, file.Working);
            // A harmless status run keeps every step a Start and Finish pair; on the model's side
            // the step just returns true.
            writer.Start({"status"}, [] { return true; });
            return [] {};
        }
        case S::Delete:
            // Undoing a removal returns the file to In; the model's side does not check the
            // outcome.
            writer.Start({"--yes", "undo", path}, [&, path] {
                Model().Current()->UndoCheckOut({IdOf(path)});
                return true;
            });
            return [this, path] { Truth.Files[path].State = S::In; };
        }
        return [] {};
    }

    // Reads the repository afresh and checks it against the truth.
    void ExpectRepositoryIsTheTruth()
    {
        TScriptedPrompter prompter;
        // A separate TProjects with its own prompter reads the repository from disk, apart from
        // anything the model holds in memory.
        TProjects fresh(Home, &prompter);
        fresh.LoadCatalogue();
        ASSERT_TRUE(fresh.OpenProject("Demo"));
        TProject* p = fresh.Current();
        EXPECT_EQ(p->HistoryCount(), static_cast<int32_t>(Truth.CheckIns.size())) << "a check-in was lost";
        for (int32_t h = 0; h < p->HistoryCount(); ++h) {
            TpjHistory* history = p->Histories(h);
            ASSERT_EQ(history->Remark.size(), 1u);
            const std::string comment = history->Remark[0];
            ASSERT_TRUE(Truth.CheckIns.count(comment)) << comment;
            const auto& expected = Truth.CheckIns[comment];
            // Files checked out and checked in again unchanged have no entry in the truth, so this
            // count also requires that no record was made for them.
            EXPECT_EQ(history->Count(), static_cast<int32_t>(expected.size())) << comment;
            for (const TpjHisRec& rec : history->Records()) {
                auto want = expected.find(rec.FileName);
                ASSERT_NE(want, expected.end()) << comment << " " << rec.FileName;
                // Both sides of every record are rebuilt. An exception is reported and the other
                // side is still checked, and nullopt is expected before an add and after a
                // removal.
                for (bool before : {true, false}) {
                    bool isText = true;
                    std::optional<std::string> got;
                    try {
                        got = p->GetVersion(history, rec.FileId, before, isText);
                    } catch (const std::exception& e) {
                        ADD_FAILURE() << comment << " " << rec.FileName << ": " << e.what();
                        continue;
                    }
                    EXPECT_EQ(got, before ? want->second.Before : want->second.After)
                        << comment << " " << rec.FileName << (before ? " before" : " after");
                }
            }
        }
        using S = TFileTruth::TState;
        for (const auto& [path, truth] : Truth.Files) {
            const TpjFile* f = p->FindFileByPath(path);
            if (truth.State == S::None) {
                EXPECT_EQ(f, nullptr) << path;
                continue;
            }
            ASSERT_NE(f, nullptr) << path << " was lost from the catalogue";
            const TpjFileState want = truth.State == S::New   ? fsNew
                                      : truth.State == S::Out ? fsOut
                                      : truth.State == S::In  ? fsIn
                                                              : fsDelete;
            EXPECT_EQ(f->State, want) << path;
            // The other writer's steps must have left this file's working bytes as they were.
            EXPECT_EQ(ReadTestFile(path), truth.Working) << path << " lost its working content";
        }
        for (const std::string& name : Truth.Folders)
            EXPECT_GE(TFolderTreeText::FindPath(p->Folders, "Demo\\" + name), 0) << "folder " << name << " was lost";
        for (const auto& entry : prompter.Log())
            ADD_FAILURE() << "unexpected box: " << entry.Text;
        TCliResult verify = Setup->Run({"verify"});
        EXPECT_EQ(verify.Code, 0) << verify.Out << verify.Err;
        // "P projects, F files, C check-ins, V versions rebuilt, V proved, 0 problems"
        int projects = 0, files = 0, checkIns = 0, rebuilt = -1, proved = -2, problems = -1;
        // The verify summary is parsed in its field order. All six numbers must be read, with no
        // problems found and every rebuilt version proved.
        ASSERT_EQ(std::sscanf(verify.Out.c_str(),
                              "%d projects, %d files, %d check-ins, %d versions rebuilt, %d proved, %d problems",
                              &projects, &files, &checkIns, &rebuilt, &proved, &problems),
                  6)
            << verify.Out;
        EXPECT_EQ(problems, 0) << verify.Out;
        EXPECT_GT(rebuilt, 0);
        EXPECT_EQ(proved, rebuilt) << "every version is proved by its checksum: " << verify.Out;
    }

    TRepoSandbox Box;
    std::string Home, Work;
    std::unique_ptr<TCliRunner> Setup;
    TScriptedPrompter ModelPrompter;
    TTruth Truth;
    // Shared by all writers, so folder names and check-in comments never repeat within a test.
    int CheckInCount = 0;
    int FolderCount = 0;

private:
    std::unique_ptr<TProjects> FModel;
};

} // namespace

TEST_F(SeveralWriters, ACheckInOfTheCliSurvivesTheDesktopModelsNextCheckIn)
{
    const std::string a = Work + "a.c", b = Work + "b.c";
    WriteTestFile(a, "a1\n");
    WriteTestFile(b, "b1\n");
    ASSERT_EQ(Setup->Run({"add", a, b}).Code, 0);
    ASSERT_EQ(Setup->Run({"checkin", "-m", "first", "--all"}).Code, 0);

    // This first call loads the model, before the changes that follow.
    TProject* model = Model().Current(); // loaded now, as the window loads it
    const int32_t idB = model->FindFileByPath(b)->Id;

    // quarvel-cli changes a.c, adds c.c and a folder, and leaves d.c checked out and edited.
    const std::string c = Work + "c.c", d = Work + "d.c";
    WriteTestFile(c, "c1\n");
    WriteTestFile(d, "d1\n");
    ASSERT_EQ(Setup->Run({"checkout", a}).Code, 0);
    WriteTestFile(a, "a2\n");
    ASSERT_EQ(Setup->Run({"checkin", "-m", "cli", a}).Code, 0);
    ASSERT_EQ(Setup->Run({"mkdir", "lib"}).Code, 0);
    ASSERT_EQ(Setup->Run({"add", "--folder", "lib", c, d}).Code, 0);
    ASSERT_EQ(Setup->Run({"checkin", "-m", "more", c, d}).Code, 0);
    ASSERT_EQ(Setup->Run({"checkout", d}).Code, 0);
    WriteTestFile(d, "d2, edited after a check-out by quarvel-cli\n");

    // The model, loaded before all that, checks out and in another file.
    ASSERT_TRUE(model->CheckOut({idB}));
    WriteTestFile(b, "b2\n");
    ASSERT_TRUE(model->CheckIn({idB}, {"model"}, false));
    EXPECT_TRUE(ModelPrompter.Log().empty()) << ModelPrompter.Log().front().Text;

    // No random steps here, so the truth is written out by hand.
    Truth.Files[a] = {TFileTruth::TState::In, "a2\n", "a2\n"};
    Truth.Files[b] = {TFileTruth::TState::In, "b2\n", "b2\n"};
    Truth.Files[c] = {TFileTruth::TState::In, "c1\n", "c1\n"};
    Truth.Files[d] = {TFileTruth::TState::Out, "d2, edited after a check-out by quarvel-cli\n", "d1\n"};
    Truth.CheckIns["first"] = {{a, {std::nullopt, "a1\n"}}, {b, {std::nullopt, "b1\n"}}};
    Truth.CheckIns["cli"] = {{a, {"a1\n", "a2\n"}}};
    Truth.CheckIns["more"] = {{c, {std::nullopt, "c1\n"}}, {d, {std::nullopt, "d1\n"}}};
    Truth.CheckIns["model"] = {{b, {"b1\n", "b2\n"}}};
    Truth.Folders = {"lib"};
    ExpectRepositoryIsTheTruth();
    // The model knows it all too, in the objects it had.
    EXPECT_EQ(Model().Current(), model);
    EXPECT_EQ(model->HistoryCount(), 4);
    EXPECT_EQ(model->FindFileByPath(c)->Folder, "Demo\\lib\\");
}

TEST_F(SeveralWriters, AFileTheOtherWriterCheckedInMeanwhileIsReportedAndLeftAlone)
{
    const std::string a = Work + "a.c";
    WriteTestFile(a, "a1\n");
    ASSERT_EQ(Setup->Run({"add", a}).Code, 0);
    ASSERT_EQ(Setup->Run({"checkin", "-m", "first", "--all"}).Code, 0);
    ASSERT_EQ(Setup->Run({"checkout", a}).Code, 0);
    TProject* model = Model().Current(); // sees a.c checked out
    const int32_t id = model->FindFileByPath(a)->Id;
    ASSERT_EQ(model->FindFile(id)->State, fsOut);
    ASSERT_EQ(Setup->Run({"--yes", "undo", a}).Code, 0);
    // The model's undo would restore a file that is no longer checked out.
    model->UndoCheckOut({id});
    // Exactly one message, naming the file the model left alone and its state now.
    ASSERT_EQ(ModelPrompter.Log().size(), 1u);
    EXPECT_EQ(ModelPrompter.Log()[0].Text, "Project [Demo] was changed by another Quarvel process meanwhile. "
                                           "These files were left as they are:\r" + a + ": now In");
    EXPECT_EQ(model->FindFile(id)->State, fsIn);

    // The same for a check-in, whose outside-change check reads the repository first.
    ASSERT_TRUE(model->CheckOut({id}));
    // The process checks in a file the model has checked out. The model's own check-in then leaves
    // that file alone and records a check-in that holds no files.
    ASSERT_EQ(Setup->Run({"checkin", "-m", "by the cli", a}).Code, 0);
    ModelPrompter.ClearLog();
    ASSERT_TRUE(model->CheckIn({id}, {"by the model"}, false));
    ASSERT_EQ(ModelPrompter.Log().size(), 1u);
    EXPECT_EQ(ModelPrompter.Log()[0].Text, "Project [Demo] was changed by another Quarvel process meanwhile. "
                                           "These files were left as they are:\r" + a + ": now In");
    ASSERT_EQ(model->HistoryCount(), 3);
    EXPECT_EQ(model->Histories(2)->Count(), 0);
}

TEST_F(SeveralWriters, TheDesktopModelAndTheCliTakeTurnsAtRandom)
{
    // A fixed seed makes the same sequence of steps on every run, and the loop stops at the first
    // failure.
    std::mt19937 rng(20261212);
    TModelWriter model(ModelPrompter);
    TCliWriter cli(Home, Work, Box.Tmp / "s1");
    std::uniform_int_distribution<int> who(0, 1);
    for (int step = 0; step < 240 && !HasFailure(); ++step) {
        const bool byModel = who(rng) == 0;
        TWriter& writer = byModel ? static_cast<TWriter&>(model) : cli;
        auto apply = StartRandomStep(writer, byModel ? "m" : "c", rng);
        std::string why;
        ASSERT_TRUE(writer.Finish(why)) << "step " << step << ": " << why;
        // The truth changes only after the step has succeeded.
        apply();
    }
    for (const auto& entry : ModelPrompter.Log())
        ADD_FAILURE() << "the model was asked or told: " << entry.Text;
    ExpectRepositoryIsTheTruth();
}

TEST_F(SeveralWriters, TwoCliProcessesAtTheSameTime)
{
    std::mt19937 rng(4242);
    TCliWriter first(Home, Work, Box.Tmp / "s1");
    TCliWriter second(Home, Work, Box.Tmp / "s2");
    for (int step = 0; step < 120 && !HasFailure(); ++step) {
        // Both processes are started before either is waited for, so they run at the same time,
        // each on its own files and scratch folder. The truths are applied only after both have
        // finished.
        auto applyFirst = StartRandomStep(first, "p", rng);
        auto applySecond = StartRandomStep(second, "q", rng);
        std::string why;
        ASSERT_TRUE(first.Finish(why)) << "step " << step << ": " << why;
        ASSERT_TRUE(second.Finish(why)) << "step " << step << ": " << why;
        applyFirst();
        applySecond();
    }
    ExpectRepositoryIsTheTruth();
}
