// Presets on the command line: a preset saved from the options renames real files exactly as the
// options do; --presets lists them; a broken preset and the combinations the options refuse are
// usage errors that say why.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/cli/cli_runner.h"
#include "tests/platform/temp_folder.h"

namespace qm {
namespace {

// Returns every path under folder, at any depth, with the folder's own path cut off, so each keeps
// its leading slash (for example "/sub/notes.TXT"). The list is sorted, so two folders that hold
// the same tree compare equal whatever their names and whatever order the directory iterator
// gives.
std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
        names.push_back(item.path().string().substr(folder.size()));
    std::sort(names.begin(), names.end());
    return names;
}

// Creates the same six empty files under folder. They mix upper- and lower-case extensions, a
// non-ASCII name with a space, a subfolder, and a name holding the byte 0xFF, which is not valid
// UTF-8, so each rule meets all these cases.
void MakeFiles(const test::TempFolder& temp, const std::string& folder) {
    for (const char* name : {"IMG_0001.JPG", "IMG_0002.jpg", "Café 旅行.txt", "sub/IMG_0003.jpg",
                             "sub/notes.TXT", "bad\xFF name.txt"})
        temp.file(folder + "/" + name);
}

// Each test gets its own temporary folder. It is the working folder for every run and also,
// through XDG_CONFIG_HOME, the place where saved presets go, so no test sees another's presets.
class CliPresetTest : public ::testing::Test {
protected:
    // Every run sets XDG_CONFIG_HOME to the fixture's "config" folder, so presets are written and
    // read under the temporary folder.
    test::CliResult Run(const std::vector<std::string>& args) {
        return test::RunCli(args, m_temp.path(), {}, {},
                            {"XDG_CONFIG_HOME=" + m_temp.at("config")});
    }
    // Builds the file path expected for a preset called name. Tests look for it in the output
    // after a save and in the messages about a broken preset.
    std::string PresetFile(const std::string& name) const {
        return m_temp.at("config/Quillmark/presets/" + name + ".ini");
    }

    test::TempFolder m_temp;
};

TEST_F(CliPresetTest, SavedPresetRenamesAsTheOptionsDo) {
    // The rules cover a template with numbering, padding and a case change, an extension change, a
    // regex with a case escape, finding a lone 0xFF byte, inserts with --convert, and a case
    // change limited to the extension.
    const std::vector<std::vector<std::string>> rules = {
        {"-p", "A ", "-m", "{name}", "-d", "3", "--start", "7", "--step", "2", "--per-folder", "-s",
         " b_x", "-c", "lower"},
        {"-p", "n", "-e", "tmp"},
        {"-e", "done"},
        {"-f", "^IMG_(\\d+)", "-r", "\\L${1}_photo", "--regex", "--in", "both", "-c", "title"},
        {"-f", "\xFF", "-r", "ÿ", "--in", "name"},
        {"-i", "新 ", "--at", "3", "--convert", "traditional"},
        {"-i", "[end]", "--at", "tail", "--convert", "ascii", "-c", "upper"},
        {"-c", "first-upper", "--in", "ext"},
    };
    // Each rule gets fresh folders "p<i>" and "o<i>". Renames made for an earlier rule therefore
    // never affect a later comparison.
    for (size_t i = 0; i < rules.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string byPreset = "p" + std::to_string(i);
        const std::string byOptions = "o" + std::to_string(i);
        MakeFiles(m_temp, byPreset);
        MakeFiles(m_temp, byOptions);
        // The preset name holds non-ASCII characters and a space, so saving, naming the .ini file
        // and finding it again must all handle such names.
        const std::string name = "规则 " + std::to_string(i);

        std::vector<std::string> save = {"--save-preset", name};
        save.insert(save.end(), rules[i].begin(), rules[i].end());
        const test::CliResult saved = Run(save);
        ASSERT_EQ(saved.status, 0) << saved.err;
        // A save reports the path of the .ini file it wrote. The test checks that this matches
        // PresetFile(name).
        EXPECT_NE(saved.out.find(PresetFile(name)), std::string::npos) << saved.out;
        // Saving renamed nothing.
        EXPECT_EQ(Listing(m_temp.at(byPreset)), Listing(m_temp.at(byOptions)));

        const test::CliResult withPreset = Run({"-x", "--preset", name, byPreset});
        ASSERT_EQ(withPreset.status, 0) << withPreset.err;
        // The same rule options, followed by -x and the twin folder, give the run the preset must
        // match.
        std::vector<std::string> direct = rules[i];
        direct.insert(direct.end(), {"-x", byOptions});
        const test::CliResult withOptions = Run(direct);
        ASSERT_EQ(withOptions.status, 0) << withOptions.err;
        // The listings are relative to each folder, so they are equal only if the preset and the
        // options produced identical names in both trees.
        EXPECT_EQ(Listing(m_temp.at(byPreset)), Listing(m_temp.at(byOptions)));
    }
}

// With no preset saved, --presets prints nothing and still exits 0.
TEST_F(CliPresetTest, ListsSavedPresetsOnePerLine) {
    test::CliResult listed = Run({"--presets"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, "");
    for (const char* name : {"trip 10", "trip 9", "照片"})
        ASSERT_EQ(Run({"--save-preset", name, "-c", "upper"}).status, 0);
    // A file without the .ini ending in the presets folder must not appear in the list.
    m_temp.file("config/Quillmark/presets/readme.txt");
    listed = Run({"--presets"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    // "trip 9" comes before "trip 10", so the list is in natural number order, not byte order,
    // which would put "trip 10" first.
    EXPECT_EQ(listed.out, "trip 9\ntrip 10\n照片\n");
}

TEST_F(CliPresetTest, BrokenPresetNamesItsFileAndLineAndRenamesNothing) {
    MakeFiles(m_temp, "files");
    const std::vector<std::string> before = Listing(m_temp.at("files"));
    m_temp.file("config/Quillmark/presets/Trip.ini",
                "quillmark-preset = 1\n[panel]\noperation = name-template\n"
                "main-name = x\n\ncase = loud\n");
    test::CliResult result = Run({"-x", "--preset", "Trip", "files"});
    // Status 2 marks a usage error. The message in the default language names the preset file and
    // the line.
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(PresetFile("Trip") + " 第 6 行：“case”的值无效"), std::string::npos)
        << result.err;
    // Even with -x, a preset that fails to load renames nothing.
    EXPECT_EQ(Listing(m_temp.at("files")), before);

    // The same preset loaded with QM_LANGUAGE=en and without -x must give the English form of the
    // same message.
    result = test::RunCli({"--preset", "Trip", "files"}, m_temp.path(), {}, {},
                          {"XDG_CONFIG_HOME=" + m_temp.at("config"), "QM_LANGUAGE=en"});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(PresetFile("Trip") + " line 6: invalid value of 'case'"),
              std::string::npos)
        << result.err;
}

TEST_F(CliPresetTest, CombinationsTheOptionsRefuse) {
    // Preset "p" exists before the cases run, so "--preset p" resolves while "absent" does not.
    ASSERT_EQ(Run({"--save-preset", "p", "-c", "upper"}).status, 0);
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--preset", "p", "-c", "lower", "."}, "--preset 不能与规则选项同时使用"},
        {{"--presets", "."}, "--presets 不接受其他选项或路径"},
        {{"--presets", "--preset", "p"}, "--presets 不接受其他选项或路径"},
        {{"--save-preset", "q", "-c", "upper", "."}, "--save-preset 只保存规则"},
        {{"--save-preset", "q", "-c", "upper", "-x"}, "--save-preset 只保存规则"},
        {{"--save-preset", "a/b", "-c", "upper"}, "预设名称“a/b”无效：名称不能含有 /"},
        {{"--save-preset", "..", "-c", "upper"}, "名称不能是 . 或 .."},
        {{"--save-preset", "", "-c", "upper"}, "名称为空"},
        {{"--save-preset", "q"}, "没有给出规则"},
        {{"--preset", "absent", "."}, "没有名为“absent”的预设"},
        {{"--undo", "--preset", "p"}, "--undo 不接受重命名规则"},
    };
    for (const Case& c : cases) {
        const test::CliResult result = Run(c.args);
        // Every case has at least two arguments, so printing the first two is enough to tell which
        // case failed.
        EXPECT_EQ(result.status, 2) << c.args[0] << " " << c.args[1];
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    }
    // Nothing but the first preset was saved.
    EXPECT_EQ(Run({"--presets"}).out, "p\n");
}

}  // namespace
}  // namespace qm
