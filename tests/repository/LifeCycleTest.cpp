// A long random life of a project: hundreds of check-ins of text files with LF, CR LF and
// no final line end, binary files, emptied files, files turned binary and back, deleted
// and re-added files. Afterwards, and after a restart, every version of every check-in
// rebuilds byte for byte.
#include "repository/RepoTestSupport.h"

#include "platform/IoLayer.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using TVersions = TExpectedVersions::TVersions;

class TRandomContent {
public:
    explicit TRandomContent(unsigned seed) : FRandom(seed) {}

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(FRandom); }

    std::string Line()
    {
        static const char* words[] = {"int", "x", "=", "return", "{", "}", "if", "(y)", "//",
                                      "\t", "caf\xc3\xa9", "a,b,c", "Add,1,z", ""};
        std::string line;
        for (int i = Pick(5); i > 0; --i)
            line += std::string(words[Pick(14)]) + " ";
        return line;
    }

    // A fresh content of some kind.
    std::string Fresh()
    {
        switch (Pick(6)) {
        case 0: return Text("\n", true);
        case 1: return Text("\r\n", true);
        case 2: return Text("\n", false);
        case 3: return std::string();
        case 4: return Binary();
        default: return Text("\r\n", false);
        }
    }

    // An edit of content: a few lines changed, inserted or deleted, keeping its kind; now
    // and then a change of kind (emptied, turned binary or back, line ends switched).
    std::string Edit(const std::string& content)
    {
        if (Pick(10) == 0)
            return Fresh();
        if (!platform::IsTextContent(content)) {
            std::string b = content;
            b += static_cast<char>(Pick(256));
            if (!b.empty())
                b[static_cast<size_t>(Pick(static_cast<int>(b.size())))] = static_cast<char>(Pick(256));
            return b;
        }
        const bool crlf = content.find("\r\n") != std::string::npos;
        const std::string eol = crlf ? "\r\n" : "\n";
        const bool finalEol = !content.empty() && content.back() == '\n';
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < content.size()) {
            size_t end = content.find('\n', start);
            if (end == std::string::npos)
                end = content.size();
            std::string line = content.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
            start = end + 1;
        }
        for (int edits = 1 + Pick(4); edits > 0; --edits) {
            size_t at = lines.empty() ? 0 : static_cast<size_t>(Pick(static_cast<int>(lines.size())));
            int kind = lines.empty() ? 0 : Pick(3);
            if (kind == 0)
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), Line());
            else if (kind == 1)
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
            else
                lines[at] = Line();
        }
        std::string result;
        for (size_t i = 0; i < lines.size(); ++i)
            result += lines[i] + (i + 1 < lines.size() || finalEol ? eol : "");
        return result;
    }

private:
    std::string Text(const std::string& eol, bool finalEol)
    {
        std::string text;
        int n = 1 + Pick(30);
        for (int i = 0; i < n; ++i)
            text += Line() + (i + 1 < n || finalEol ? eol : "");
        return text;
    }
    std::string Binary()
    {
        std::string b;
        for (int i = 1 + Pick(40); i > 0; --i)
            b += static_cast<char>(Pick(256));
        b += '\0';
        return b;
    }

    std::mt19937 FRandom;
};

} // namespace

TEST(LifeCycle, EveryVersionOfEveryCheckInRebuilds)
{
    // Nothing here stops the machine: the flushes only cost time.
    platform::io::SetFlushing(false);
    struct TFlushingBack {
        ~TFlushingBack() { platform::io::SetFlushing(true); }
    } flushingBack;
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    ASSERT_TRUE(p);
    TRandomContent random(20240307);
    TExpectedVersions expected;
    std::map<int32_t, std::string> stored;  // what each file's stored copy holds (after check-in)
    std::map<int32_t, std::string> working; // what each working file holds
    int nameCounter = 0;
    auto addFile = [&]() {
        std::string name = "f" + std::to_string(nameCounter++) + ".src";
        std::string content = random.Fresh();
        int32_t id = box.AddWorkFiles(p, {{name, content}})[0];
        working[id] = content;
    };
    for (int i = 0; i < 6; ++i)
        addFile();

    const int kCheckIns = 300;
    for (int round = 0; round < kCheckIns; ++round) {
        // Between check-ins: edit some checked-out files, check some out, add or delete.
        for (int i = 0; i < p->FileCount(); ++i) {
            TpjFile* f = p->Files(i);
            if (f->State == fsIn && random.Pick(3) == 0) {
                ASSERT_TRUE(p->CheckOut({f->Id}));
            }
            if ((f->State == fsOut || f->State == fsNew) && random.Pick(2) == 0) {
                working[f->Id] = random.Edit(working[f->Id]);
                WriteTestFile(f->FileName, working[f->Id]);
            }
        }
        if (random.Pick(8) == 0)
            addFile();
        if (p->FileCount() > 3 && random.Pick(10) == 0) {
            TpjFile* f = p->Files(random.Pick(p->FileCount()));
            if (f->State == fsIn)
                p->DeleteFile(f->Id);
        }
        if (random.Pick(25) == 0 && p->FileCount() > 0) {
            TpjFile* f = p->Files(random.Pick(p->FileCount()));
            if (f->State == fsOut) {
                p->UndoCheckOut({f->Id});
                working[f->Id] = stored[f->Id];
            }
        }

        // Check in a random selection; work out the entries it must record.
        std::vector<int32_t> ids;
        for (int i = 0; i < p->FileCount(); ++i)
            if (random.Pick(3) != 0)
                ids.push_back(p->Files(i)->Id);
        const bool keep = random.Pick(6) == 0;
        std::map<int32_t, TVersions> entries;
        for (int32_t id : ids) {
            TpjFile* f = p->FindFile(id);
            if (f->State == fsNew)
                entries[id] = {std::nullopt, working[id]};
            else if (f->State == fsOut && working[id] != stored[id])
                entries[id] = {stored[id], working[id]};
            else if (f->State == fsDelete)
                entries[id] = {stored[id], std::nullopt};
        }
        ASSERT_TRUE(p->CheckIn(ids, {"round " + std::to_string(round)}, keep)) << round;
        ASSERT_TRUE(box.Prompter.Log().empty()) << round;
        expected.CheckIn(entries);
        for (const auto& [id, v] : entries) {
            if (v.After)
                stored[id] = *v.After;
        }
        ASSERT_EQ(p->Histories(p->HistoryCount() - 1)->Count(), static_cast<int32_t>(entries.size()))
            << round;
    }
    EXPECT_EQ(expected.Verify(p), "");
    EXPECT_EQ(expected.VerifyByWalk(p), "");
    RecordProperty("Backups", p->BackupCount);

    box.Restart();
    ASSERT_TRUE(box.Root->OpenProject("Demo"));
    EXPECT_EQ(expected.Verify(box.Root->Current()), "");
}
