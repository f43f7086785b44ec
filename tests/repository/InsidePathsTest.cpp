// Stored names and backup paths come from files in the program folder: a name that leads out
// of the repository folder is damage, whatever form it takes.
#include "repository/InsidePaths.h"

#include <gtest/gtest.h>

TEST(InsidePaths, StoredNamesThatLeaveTheFolderAreRefused)
{
    struct Case {
        const char* name;
        bool inside;
    } cases[] = {
        {"7/123", true},        {"7\\123", true},         {"123", true},
        {"7/./123", true},      {"7/x/../123", true},     {"7//123", true},
        {"..", false},          {"../123", false},        {"7/../../123", false},
        {"..\\..\\etc", false}, {"/etc/passwd", false},   {"\\etc\\passwd", false},
        {"", false},            {".", false},             {"7/..", false},
        {"7/.", false},         {"./", false},            {"7/123/", false},
        {"...", true},          {"7/..123", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameStaysInside(c.name), c.inside) << c.name;
}
