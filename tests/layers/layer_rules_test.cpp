#include "layer_rules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace layers {
namespace {
namespace fs = std::filesystem;

// A little tree of its own in a temporary folder, removed afterwards.
class Tree {
public:
    Tree()
    {
        // A name no other run holds: the folder is made here or another name is tried.
        std::random_device rd;
        do root_ = fs::temp_directory_path() / ("layer_rules_" + std::to_string(rd()) + std::to_string(rd()));
        while (!fs::create_directory(root_));
    }
    ~Tree() { fs::remove_all(root_); }
    void write(const std::string& path, const std::string& text)
    {
        fs::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path) << text;
    }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

const char* kTable = R"(
# top first
layer app
layer ui/app                 # ui/app/commands belongs to ui/app
layer ui/win ui/other
layer ui/core
layer engine/high
layer engine/low
)";

Table table(const std::string& extra = {})
{
    std::vector<std::string> errors;
    Table t = parseTable(kTable + extra, errors);
    EXPECT_TRUE(errors.empty());
    return t;
}

// The base tree keeps its layers: downward includes, includes within a folder, relative includes,
// angle-bracket includes and includes the build generates.
void baseTree(Tree& t)
{
    t.write("engine/low/a.h", "#pragma once\n#include <vector>\n");
    t.write("engine/high/b.h", "#include \"engine/low/a.h\"\n#include \"b_detail.h\"\n");
    t.write("engine/high/b_detail.h", "#pragma once\n");
    t.write("ui/core/w.h", "#include <QWidget>\n#include \"engine/high/b.h\"\n");
    t.write("ui/win/Form.cpp", "#include \"ui/core/w.h\"\n#include \"moc_Form.cpp\"\n");
    t.write("ui/app/commands/cmd.cpp", "  #  include \"ui/app/Main.h\"\n#include \"ui/win/Form.cpp\"\n");
    t.write("ui/app/Main.h", "#include \"ui/core/w.h\"\n");
    t.write("app/main.cpp", "#include \"ui/app/Main.h\"\n// #include \"app/nothing.h\"\n");
}

TEST(LayerRules, ATreeThatKeepsItsLayersHasNoProblem)
{
    Tree t;
    baseTree(t);
    const Report r = checkTree(t.root(), table());
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    EXPECT_EQ(r.files, 8);
    EXPECT_EQ((r.edges.at({"ui/app", "ui/win"})), 1);
    EXPECT_EQ((r.edges.at({"engine/high", "engine/low"})), 1);
    EXPECT_EQ(r.edges.count({"engine/high", "engine/high"}), 0u);
}

TEST(LayerRules, EveryBreakOfTheLayersIsReported)
{
    struct Case {
        const char* path;
        const char* text;
        const char* expected;  // part of the one problem reported
    } cases[] = {
        {"engine/low/up.cpp", "#include \"engine/high/b.h\"\n", "engine/low may not include engine/high (a higher layer)"},
        {"ui/win/up.cpp", "#include \"ui/app/Main.h\"\n", "ui/win may not include ui/app (a higher layer)"},
        {"ui/other/side.cpp", "#include \"ui/win/Form.cpp\"\n", "ui/other may not include ui/win (same layer)"},
        {"ui/core/top.cpp", "#include \"app/main.cpp\"\n", "ui/core may not include app (a higher layer)"},
        {"engine/high/qt.cpp", "#include <QString>\n", "the engine includes the Qt header <QString>"},
        {"engine/high/qt2.cpp", "#include \"QtCore/QPoint\"\n", "the engine includes the Qt header <QtCore/QPoint>"},
        {"engine/stray/x.cpp", "\n", "engine/stray/x.cpp: its folder is in no layer"},
        {"engine/low/out.cpp", "#include \"docs/x.h\"\n", "\"docs/x.h\", which is in no layer"},
    };
    for (const Case& c : cases) {
        Tree t;
        baseTree(t);
        t.write("docs/x.h", "\n");
        t.write(c.path, c.text);
        const Report r = checkTree(t.root(), table());
        ASSERT_EQ(r.problems.size(), 1u) << c.path;
        EXPECT_NE(r.problems[0].find(c.expected), std::string::npos) << r.problems[0];
    }
}

// An exception lets its edge through while it is needed; once the include is gone, or when it
// names an edge that is allowed anyway, the table is told to drop it.
TEST(LayerRules, ExceptionsAreUsedOrReported)
{
    Tree t;
    baseTree(t);
    t.write("engine/low/up.cpp", "#include \"engine/high/b.h\"\n");
    EXPECT_TRUE(checkTree(t.root(), table("except engine/low engine/high\n")).problems.empty());

    fs::remove(t.root() / "engine/low/up.cpp");
    const Report stale = checkTree(t.root(), table("except engine/low engine/high\nexcept ui/core engine/low\n"));
    ASSERT_EQ(stale.problems.size(), 2u);
    EXPECT_NE(stale.problems[0].find("exception engine/low -> engine/high is no longer needed"), std::string::npos);
    EXPECT_NE(stale.problems[1].find("exception ui/core -> engine/low is no longer needed"), std::string::npos);

    const Report unknown = checkTree(t.root(), table("except engine/nowhere engine/low\n"));
    ASSERT_FALSE(unknown.problems.empty());
    EXPECT_NE(unknown.problems[0].find("names a folder that is in no layer"), std::string::npos);
}

TEST(LayerRules, TableLinesAndFolders)
{
    std::vector<std::string> errors;
    const Table t = parseTable("layer a b\n\n  # note\nexcept a\nlayer c/d c\nlayers x\n", errors);
    ASSERT_EQ(t.layers.size(), 2u);
    EXPECT_EQ(t.layers[1], (std::vector<std::string>{"c/d", "c"}));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("line 4"), std::string::npos);
    EXPECT_NE(errors[1].find("line 6"), std::string::npos);

    EXPECT_EQ(folderOf(t, "c/d/e/f.h"), "c/d");  // the longest folder wins
    EXPECT_EQ(folderOf(t, "c/x.h"), "c");
    EXPECT_EQ(folderOf(t, "cd/x.h"), "");      // a folder is a whole path part
    EXPECT_EQ(folderOf(t, "a"), "");
}

}  // namespace
}  // namespace layers
